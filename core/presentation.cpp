#include "core/presentation.h"

#include "model/cycle.h"
#include "model/numeric.h"
#include "model/runtime_error.h"

#include <algorithm>
#include <string>

namespace orvane {

namespace {

// The background's red is the tick divided by this, to the nearest integer: 0 at tick 0,
// 217 at the last.
constexpr double kBackgroundDivisor = 3;
// The credit captions move right this many twips a tick.
constexpr std::int16_t kCaptionStep = 23;
// The trailing copy of each credit line lies this many twips left of the leading one: the
// window's width, so that one copy enters as the other leaves.
constexpr std::int16_t kCaptionPairOffset = 15000;

// Every tick of a cycle begun by `start` up to `last`, drawn by a copy of the model.
void drawTicks(Procedimientos model, std::int16_t last, CycleStart start)
{
    for (model.Contador = start == CycleStart::Reset ? 1 : 0; model.Contador <= last; ++model.Contador)
        model.Dibujar();
}

// A step that changes the clock and the sound and nothing else yet.
Step change(ClockChange clock, SoundCue sound)
{
    Step step;
    step.clock = clock;
    step.sound = sound;
    return step;
}

void checkTick(std::int16_t tick)
{
    if (tick < 0 || tick > kLastTick)
        throw RuntimeError::internal("no tick " + std::to_string(tick) + " in the cycle");
}

} // namespace

WindowLook Presentation::lookAt(std::int16_t tick)
{
    const std::int16_t red = toInteger(Real(tick) / Real(kBackgroundDivisor));
    const std::int16_t leading = mul16(kCaptionStep, tick);
    return {static_cast<std::uint16_t>(red), leading, sub16(leading, kCaptionPairOffset)};
}

Step Presentation::load(StartAt start)
{
    checkTick(start.tick);
    modulo_.load();
    state_ = start.paused ? State::Paused : State::Running;
    cycleStart_ = CycleStart::Load;
    if (start.tick != 0 || start.paused) {
        modulo_.Contador = start.tick;
        Step step = at(start.tick);
        // Tick 0 keeps the layout's look until the first timer event, as a plain load does.
        if (start.tick == 0)
            step.look.reset();
        return step;
    }
    // The background and the captions keep the layout's values until the first timer event.
    Step step = change(ClockChange::Start, SoundCue::Recording);
    step.clear = true;
    step.draw = Drawing::Tick;
    return step;
}

Step Presentation::timer()
{
    Step step;
    step.draw = Drawing::Tick;
    if (modulo_.Contador == kLastTick) {
        modulo_.Contador = 0;
        cycleStart_ = CycleStart::Wrap;
        step.clear = true;
        step.sound = SoundCue::Recording;
    } else {
        modulo_.Contador = add16(modulo_.Contador, 1);
    }
    step.look = lookAt(modulo_.Contador);
    return step;
}

Step Presentation::reset()
{
    modulo_.Contador = 0;
    state_ = State::Running;
    cycleStart_ = CycleStart::Reset;
    Step step = change(ClockChange::Start, SoundCue::SilenceThenRecording);
    step.clear = true;
    return step;
}

Step Presentation::document()
{
    state_ = State::Stopped;
    return change(ClockChange::Stop, SoundCue::Silence);
}

Step Presentation::unload()
{
    state_ = State::Ended;
    // Ending stops the clock with everything else, after the silencer has started.
    Step step = change(ClockChange::None, SoundCue::Silence);
    step.end = true;
    return step;
}

Step Presentation::command(Command command)
{
    switch (command) {
    case Command::PlayPause:
        if (state_ == State::Stopped)
            return reset();
        return state_ == State::Running ? pause() : state_ == State::Paused ? resume() : Step{};
    case Command::Play:
        if (state_ == State::Stopped)
            return reset();
        return state_ == State::Paused ? resume() : Step{};
    case Command::Pause:
        return state_ == State::Running ? pause() : Step{};
    case Command::Mute: {
        if (state_ == State::Unloaded || state_ == State::Ended)
            return {};
        muted_ = !muted_;
        Step step;
        step.muted = muted_;
        return step;
    }
    case Command::StepBack:
    case Command::StepForward:
    case Command::SectionBack:
    case Command::SectionForward:
    case Command::First:
    case Command::Last:
        if (state_ != State::Running && state_ != State::Paused)
            return {};
        if (const std::int16_t to = target(command); to != tick())
            return moveTo(to);
        return {};
    }
    return {};
}

std::int16_t Presentation::target(Command command) const
{
    const std::int16_t now = tick();
    switch (command) {
    case Command::StepBack:
        return std::max<std::int16_t>(0, now - 1);
    case Command::StepForward:
        return std::min<std::int16_t>(kLastTick, now + 1);
    case Command::SectionBack: {
        // The last start before the tick, or at it unless the tick is that start.
        const std::vector<std::int16_t> starts = modulo_.sectionStarts();
        const auto after = std::upper_bound(starts.begin(), starts.end(), now);
        const auto at = std::prev(after);
        return *at < now || at == starts.begin() ? *at : *std::prev(at);
    }
    case Command::SectionForward: {
        const std::vector<std::int16_t> starts = modulo_.sectionStarts();
        const auto next = std::upper_bound(starts.begin(), starts.end(), now);
        return next == starts.end() ? kLastTick : *next;
    }
    case Command::First:
        return 0;
    case Command::Last:
        return kLastTick;
    default:
        return now;
    }
}

Step Presentation::moveTo(std::int16_t tick)
{
    checkTick(tick);
    if (state_ != State::Running && state_ != State::Paused)
        return {};
    modulo_.Contador = tick;
    // A cycle as the wrap begins it: every mark from tick 0 on, and the wrap's look there.
    cycleStart_ = CycleStart::Wrap;
    return at(tick);
}

Step Presentation::at(std::int16_t tick)
{
    Step step;
    step.clear = true;
    step.draw = Drawing::Cycle;
    step.look = lookAt(tick);
    step.soundFromMs = tick * kTickMilliseconds;
    if (state_ == State::Paused) {
        step.sound = SoundCue::PausedAt;
    } else {
        // The next tick a whole period after the recording starts from this one.
        step.clock = ClockChange::Start;
        step.sound = SoundCue::RecordingFrom;
    }
    return step;
}

Step Presentation::pause()
{
    state_ = State::Paused;
    return change(ClockChange::Hold, SoundCue::Pause);
}

Step Presentation::resume()
{
    state_ = State::Running;
    return change(ClockChange::Continue, SoundCue::Resume);
}

void Presentation::draw(Drawing drawing) const
{
    switch (drawing) {
    case Drawing::None:
        break;
    case Drawing::Tick:
        modulo_.Dibujar();
        break;
    case Drawing::Cycle:
        drawTicks(modulo_, tick(), cycleStart_);
        break;
    }
}

void Presentation::drawCycle(Surface &surface, std::int16_t tick, CycleStart start) const
{
    surface.clear();
    drawTicks(modulo_.drawingOn(surface), tick, start);
}

} // namespace orvane
