#include "shell/step_applier.h"

#include "shell/picture_box.h"
#include "shell/sound_service.h"
#include "surface/recording_surface.h"

#include <algorithm>
#include <chrono>

namespace orvane {

StepApplier::StepApplier(Presentation &presentation, TeeSurface &tee, PictureBox &picture, Sound sound, StepView &view,
                         std::function<Micros()> clock)
    : presentation_(presentation)
    , tee_(tee)
    , picture_(picture)
    , sound_(std::move(sound))
    , view_(view)
    , clock_(std::move(clock))
{
    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    pendingName_.setSingleShot(true);
    connect(&pendingName_, &QTimer::timeout, this,
            [this] { picture_.setAccessibleName(QString::fromStdString(announcer_.publish(now()))); });
}

Micros StepApplier::now()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void StepApplier::apply(const Step &step)
{
    // Ending stops the clock with everything else, after the silencer has started.
    if (!step.due && !step.end)
        timer_.stop();
    if (step.clear)
        tee_.clear();
    // A move draws the cycle up to its tick, which may take a while: its sound starts after
    // it, with the clock. Otherwise the sound starts before the drawing, as the load does.
    const bool soundAfterDrawing = step.draw == Drawing::Cycle;
    if (!soundAfterDrawing)
        play(step);
    if (step.look)
        view_.showLook(*step.look);
    presentation_.draw(step.draw);
    if (step.clear || step.draw != Drawing::None)
        picture_.present();
    const Presentation::State state = presentation_.state();
    const bool paused = state == Presentation::State::Paused;
    const bool pauseChanged = paused != (shownState_ == Presentation::State::Paused);
    // A screen reader's pace is the listener's: the announcer keeps to the wall clock, whoever
    // drives the presentation's.
    if (step.draw != Drawing::None || pauseChanged)
        announce(paused);
    if (paused || pauseChanged)
        view_.showPauseMark();
    if (step.offset)
        view_.showOffset(*step.offset);
    // From where the clock has got to by now, and the timer from now: the drawing took a while.
    const Micros now = clock_();
    if (soundAfterDrawing)
        play(step);
    if (step.due) {
        // Whole milliseconds, never early: the core takes a timer up to a millisecond early
        // as on time.
        const Micros wait = std::max<Micros>(*step.due - now, 0);
        timer_.start(static_cast<int>((wait + 999) / 1000));
    }
    if (step.end) {
        timer_.stop();
        view_.end();
    }
    if (state != shownState_) {
        shownState_ = state;
        emit stateChanged();
    }
    if (step.clear)
        emit moved();
}

void StepApplier::announce(bool paused)
{
    const Micros now = StepApplier::now();
    const TickAnnouncer::Answer answer = announcer_.show(now, presentation_.tick(), paused, presentation_.period());
    if (answer.name) {
        pendingName_.stop();
        picture_.setAccessibleName(QString::fromStdString(*answer.name));
    } else if (answer.later) {
        pendingName_.start(static_cast<int>((*answer.later - now + 999) / 1000));
    }
}

void StepApplier::play(const Step &step)
{
    SoundService &sound = *sound_.service;
    // From where the clock has got to as the sound is asked for, to the microsecond: the
    // drawing or the step before it took a while, and a place rounded at every resume would
    // add up.
    const Micros soundFrom = step.sound == SoundCue::RecordingFrom || step.sound == SoundCue::Resume
                                 ? presentation_.soundAt(clock_())
                                 : step.soundFrom;
    switch (step.sound) {
    case SoundCue::None:
        break;
    case SoundCue::Recording:
        sound.play(sound_.recording, step.soundFrom, false);
        break;
    case SoundCue::Silence:
        sound.play(sound_.silencer(), 0, false);
        break;
    case SoundCue::SilenceThenRecording:
        sound.play(sound_.silencer(), 0, false);
        sound.play(sound_.recording, step.soundFrom, false);
        break;
    case SoundCue::Pause:
        sound.pause(soundFrom);
        break;
    case SoundCue::Resume:
        sound.resume(soundFrom);
        break;
    case SoundCue::RecordingFrom:
        sound.play(sound_.recording, soundFrom, false);
        break;
    case SoundCue::PausedAt:
        sound.play(sound_.recording, soundFrom, true);
        break;
    }
    if (step.soundRate)
        sound.setRate(*step.soundRate);
    if (step.muted)
        sound.setMuted(*step.muted);
}

} // namespace orvane
