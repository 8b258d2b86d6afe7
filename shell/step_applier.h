#pragma once

#include "core/announcement.h"
#include "core/presentation.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace orvane {

class PictureBox;
class SoundService;
class TeeSurface;

// What a step changes in the window around the surface.
class StepView {
public:
    virtual void showLook(const WindowLook &look) = 0;
    // The mark of a paused presentation: shown, changed or gone.
    virtual void showPauseMark() = 0;
    // The recording's offset from the picture, changed: shown for a moment and kept.
    virtual void showOffset(Micros offset) = 0;
    // The program ends.
    virtual void end() = 0;

protected:
    ~StepView() = default;
};

// Carries out what the presentation answers to an event, in the order the answer gives: the
// clock's one timer, the clear, the sound, the look, the drawing, the surface's name, the
// end. It computes nothing of the tick itself, and the clock is the core's: the timer is only
// set for when the answer says the next tick is due.
class StepApplier : public QObject {
    Q_OBJECT
public:
    struct Sound {
        SoundService *service = nullptr;
        QString recording;
        // Found only when a silence plays: most steps play nothing.
        std::function<QString()> silencer;
    };

    // `clock` is the time events carry: the monotonic clock's, or a caller's.
    StepApplier(Presentation &presentation, TeeSurface &tee, PictureBox &picture, Sound sound, StepView &view,
                std::function<Micros()> clock);

    // The clock's timer, Timer1: single-shot, set where each step says.
    QTimer &timer() { return timer_; }
    void apply(const Step &step);
    // The monotonic clock, in the core's microseconds.
    static Micros now();

signals:
    // The presentation paused, played, stopped or ended: what the desktop is told.
    void stateChanged();
    // The tick jumped, by a key, a media control or Reset, rather than by the clock.
    void moved();

private:
    void play(const Step &step);
    void announce(bool paused);

    Presentation &presentation_;
    TeeSurface &tee_;
    PictureBox &picture_;
    Sound sound_;
    StepView &view_;
    std::function<Micros()> clock_;
    QTimer timer_;
    QTimer pendingName_;
    TickAnnouncer announcer_;
    // The state the window last showed, which the core's answer may already have left.
    Presentation::State shownState_ = Presentation::State::Unloaded;
};

} // namespace orvane
