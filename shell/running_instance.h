#pragma once

#include <QString>

#include <optional>

namespace orvane {

// What a second launch asks of the window already running.
struct HandOver {
    std::optional<int> tick;
    bool paused = false;
    // Options the running window cannot take on, as written ("--recording"); empty if none.
    QString untakeable;
};

// When a window already offers the media player interface on the session bus: raises it,
// hands it the tick and the pause, and returns the status to end with (or says in one line
// on stderr that it cannot take `untakeable` on). Nothing when no window runs or no bus is
// there: this launch opens the window.
std::optional<int> handOverToRunning(const HandOver &request);

} // namespace orvane
