#pragma once

#include <QImage>

#include <functional>

namespace orvane {

class Principal;

// The pictures of ticks `from` to `to` as the program shows them: the window after the load
// step is tick 0, and each timer event shows the next. Ticks before `from` run unseen.
struct TickRange {
    int from = 0;
    int to = 0;
    int count() const { return to - from + 1; }
};

// What one tick shows: the whole window, or the drawing surface alone. A copy the next
// tick's drawing cannot reach, so another thread may read it.
QImage tickPicture(Principal &window, bool surfaceOnly);

// Runs the load step and the timer events up to `range.to`, handing each picture in the
// range to `take` in order. Stops early, returning false, when `take` does or a handler ends
// the program.
bool runTicks(Principal &window, TickRange range, bool surfaceOnly, const std::function<bool(int tick, QImage)> &take);

} // namespace orvane
