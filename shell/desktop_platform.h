#pragma once

#include <QByteArray>

namespace orvane {

// Reaching the desktop without Qt's abort when there is none. Qt ends the process when no
// platform it tries can start, so the window system's platforms are tried first and the
// offscreen platform last; landing on that one means that no desktop could be reached.
class DesktopPlatform {
public:
    // Before the application object: chooses the platforms to try. Returns false when there
    // is plainly no desktop to reach (neither DISPLAY nor WAYLAND_DISPLAY set).
    bool prepare();
    // Right after the application object exists: puts the environment back, so that programs
    // started from here (the document viewer) choose their own platform, and tells whether a
    // desktop was reached.
    bool reached();

private:
    bool fallback_ = false; // the offscreen platform was added as the last resort
    bool hadSetting_ = false;
    QByteArray setting_;
};

// The id the desktop knows the program by: its desktop entry's name and its metadata's id.
inline constexpr const char *kDesktopId = "org.example.orvane";

// The one line that says so, for the program and its launcher.
inline constexpr const char *kNoDesktopMessage =
    "orvane needs a graphical desktop and none was found (through DISPLAY or WAYLAND_DISPLAY); "
    "orvane-frame makes stills and videos without one (see orvane-frame --help)";

} // namespace orvane
