#pragma once

#include <QObject>

#include <optional>

namespace orvane {

// Asks the desktop not to blank the screen (org.freedesktop.ScreenSaver) while wanted, and
// lets go when no longer. Every call is asynchronous: the GUI thread never waits on the bus.
// Without a bus or a screen saver on it, nothing happens.
class ScreenSaverInhibit : public QObject {
public:
    explicit ScreenSaverInhibit(QObject *parent = nullptr);
    ~ScreenSaverInhibit() override; // lets go, waiting a moment for the bus at most
    void setWanted(bool wanted);

private:
    void inhibit();
    void release(bool wait);

    bool wanted_ = false;
    bool asking_ = false;        // an Inhibit's answer is on its way
    std::optional<uint> cookie_; // what the screen saver handed back
    bool released_ = false;      // an UnInhibit went out without waiting
};

} // namespace orvane
