#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace orvane {

// The window's and the application's own interfaces for screen readers; before the
// application object exists, so that the first interface asked for is already ours.
void installAccessibleInterfaces();

// What a screen reader is told of the window's controls: captions are labels that read as
// their text, the surface is a canvas, and the buttons and pictures have names and
// descriptions in words. Call once a control has its object name.
void describeForScreenReaders(QWidget *control);

// The surface's name follows the clock, "tempo model, tick N of 0 to 652", changing at most once
// a second so that a screen reader is not flooded; a tick shown sooner is named by the first
// tick after the second is up, or, if none comes, soon after it. Paused, it says so at once:
// "paused at tick N".
class TickAnnouncer : public QObject {
public:
    explicit TickAnnouncer(QWidget *surface);
    void show(int tick, bool paused);

private:
    void publish();

    QWidget *surface_;
    int tick_ = 0;
    bool paused_ = false;
    QElapsedTimer sincePublished_;
    QTimer pending_;
};

} // namespace orvane
