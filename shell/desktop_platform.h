#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// Reaching the desktop without Qt's abort when there is none. Qt ends the process when no
// platform it tries can start, so the window system's platforms are tried first and the
// offscreen platform last; landing on that one means that no desktop could be reached.
class DesktopPlatform {
public:
    // Before the application object: chooses the platforms to try, from -platform on the
    // command line (rewritten in argv to the list to try) or QT_QPA_PLATFORM. Leaves out the
    // ones that plainly cannot connect: X11 without a display, Wayland without a socket to
    // look for (libwayland would print its own complaint). Returns false when none is left.
    bool prepare(int argc, char **argv);
    // Right after the application object exists: puts the environment back, so that programs
    // started from here (the document viewer) choose their own platform, and tells whether a
    // desktop was reached.
    bool reached();
    // When none was: the one line that says why, the program's name first.
    QString failure() const;

private:
    bool fallback_ = false; // the offscreen platform was added as the last resort
    bool hadSetting_ = false;
    bool waylandTried_ = false;         // a Wayland socket was named, so Wayland was tried
    bool waylandPluginMissing_ = false; // and Qt had no plugin for it
    QByteArray setting_;
    QByteArray argument_; // the -platform value handed to Qt, when the command line gave one
};

// The id the desktop knows the program by: its desktop entry's name and its metadata's id.
inline constexpr const char *kDesktopId = "org.example.orvane";

} // namespace orvane
