#include "core/presentation.h"

#include "model/cycle.h"
#include "model/numeric.h"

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

} // namespace

WindowLook Presentation::lookAt(std::int16_t tick)
{
    const std::int16_t red = toInteger(Real(tick) / Real(kBackgroundDivisor));
    const std::int16_t leading = mul16(kCaptionStep, tick);
    return {static_cast<std::uint16_t>(red), leading, sub16(leading, kCaptionPairOffset)};
}

Step Presentation::load()
{
    modulo_.load();
    state_ = State::Running;
    cycleStart_ = CycleStart::Load;
    // The background and the captions keep the layout's values until the first timer event.
    Step step;
    step.clock = ClockChange::Start;
    step.clear = true;
    step.sound = SoundCue::Recording;
    step.draw = true;
    return step;
}

Step Presentation::timer()
{
    Step step;
    step.draw = true;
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
    Step step;
    step.clock = ClockChange::Start;
    step.clear = true;
    step.sound = SoundCue::SilenceThenRecording;
    return step;
}

Step Presentation::document()
{
    state_ = State::Stopped;
    Step step;
    step.clock = ClockChange::Stop;
    step.sound = SoundCue::Silence;
    return step;
}

Step Presentation::unload()
{
    state_ = State::Ended;
    // Ending stops the clock with everything else, after the silencer has started.
    Step step;
    step.sound = SoundCue::Silence;
    step.end = true;
    return step;
}

void Presentation::drawCycle(Surface &surface, std::int16_t tick, CycleStart start) const
{
    Procedimientos again = modulo_.drawingOn(surface);
    surface.clear();
    for (again.Contador = start == CycleStart::Reset ? 1 : 0; again.Contador <= tick; ++again.Contador)
        again.Dibujar();
}

} // namespace orvane
