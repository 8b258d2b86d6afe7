#include "core/presentation.h"

#include "core/timeline.h"
#include "model/numeric.h"
#include "model/runtime_error.h"

#include <algorithm>
#include <iterator>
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
// A timer event this close before its tick's time is taken as on time: timers keep whole
// milliseconds.
constexpr Micros kOnTime = 1000;
// How far the recording heard may be from where the clock is: left alone, brought back by a
// nudge of its rate until it is close again, or moved.
constexpr Micros kInStep = 15'000;
constexpr Micros kBack = 5'000;
constexpr Micros kMostNudged = 100'000;
constexpr double kNudge = 0.02;
// After moving the recording, what is heard says little for a while: it is taken again after
// this long.
constexpr Micros kSettle = kMicrosPerSecond;

// A cue that starts the recording, or goes on with it, at the clock's rate.
bool startsSound(SoundCue cue)
{
    return cue == SoundCue::Recording || cue == SoundCue::SilenceThenRecording || cue == SoundCue::Resume ||
           cue == SoundCue::RecordingFrom || cue == SoundCue::PausedAt;
}

// What the ticks `from` to `last` of a cycle leave on the surface, drawn by a copy of the
// model the short way: each tick's marks in order, then the last tick's drawing. Every tick
// draws its figure whole, and each tick's figure holds the one before it, call for call, so
// the last one drawn over the marks leaves every pixel as drawing each tick in full does.
void drawTicks(Procedimientos model, std::int16_t from, std::int16_t last)
{
    if (last < from)
        return;
    for (model.Contador = from; model.Contador < last; ++model.Contador)
        model.drawGridMarks();
    model.Dibujar();
}

std::int16_t firstDrawn(CycleStart start)
{
    return start == CycleStart::Reset ? 1 : 0;
}

// A step that changes the sound and nothing else yet.
Step cue(SoundCue sound)
{
    Step step;
    step.sound = sound;
    return step;
}

void checkTick(std::int16_t tick)
{
    if (tick < 0 || tick > kLastTick)
        throw RuntimeError::internal("no tick " + std::to_string(tick) + " in the cycle");
}

std::int16_t inCycle(int tick)
{
    return static_cast<std::int16_t>(std::clamp<int>(tick, 0, kLastTick));
}

// A loop's ends kept inside the cycle and in order.
TickSpan ordered(TickSpan range)
{
    return {inCycle(std::min(range.first, range.last)), inCycle(std::max(range.first, range.last))};
}

} // namespace

int captionLeft(const ControlRow &caption, const WindowLook &look)
{
    if (!look.scrolled)
        return std::get<TwipsRect>(caption.shape).left;
    return caption.role == ControlRole::LeadingCredit ? look.leadingCaption : look.trailingCaption;
}

WindowLook Presentation::lookAt(std::int16_t tick)
{
    const std::int16_t red = toInteger(Real(tick) / Real(kBackgroundDivisor));
    const std::int16_t leading = mul16(kCaptionStep, tick);
    return {static_cast<std::uint16_t>(red), leading, sub16(leading, kCaptionPairOffset)};
}

WindowLook Presentation::loadLook()
{
    WindowLook look;
    look.background = kLoadBackground;
    look.scrolled = false;
    return look;
}

std::optional<Micros> Presentation::due() const
{
    return clock_.when(std::int64_t(tick()) + 1);
}

Step Presentation::timed(Step step)
{
    step.due = state_ == State::Ended ? std::nullopt : due();
    if (startsSound(step.sound)) {
        step.soundRate = rate();
        nudging_ = 0;
    }
    return step;
}

Step Presentation::load(Micros now, StartAt start)
{
    checkTick(start.tick);
    offset_ = std::clamp(start.offset, -kMostOffset, kMostOffset);
    clock_.setRate(now, start.rate);
    loop_ = start.loop;
    if (loop_) {
        loop_ = ordered(*loop_);
        if (start.tick < loop_->first || start.tick > loop_->last)
            start.tick = loop_->first;
    }
    muted_ = start.muted;
    modulo_.load();
    state_ = start.paused ? State::Paused : State::Running;
    cycleStart_ = CycleStart::Load;
    Step step;
    if (start.tick != 0 || start.paused) {
        modulo_.Contador = start.tick;
        step = at(now, start.tick);
        // Tick 0 keeps the layout's look until the first timer event, as a plain load does.
        if (start.tick == 0)
            step.look = loadLook();
    } else {
        clock_.start(now, 0);
        step = cue(SoundCue::Recording);
        step.soundFrom = -offset_;
        step.clear = true;
        step.look = loadLook();
        step.draw = Drawing::Tick;
    }
    if (muted_)
        step.muted = true;
    return timed(step);
}

Step Presentation::timer(Micros now, std::optional<HeardSound> heard)
{
    if (!clock_.running() || state_ != State::Running)
        return timed({});
    Step step = advance(now);
    if (heard && !startsSound(step.sound))
        hear(step, now, *heard);
    return timed(step);
}

Step Presentation::advance(Micros now)
{
    const TickSpan range = round();
    // The counter is the model's 16-bit integer, which a tick past its end overflows.
    const std::int16_t next = tick() == range.last ? range.first : add16(tick(), 1);
    std::int64_t due = clock_.tickAt(now + kOnTime);
    if (due <= tick())
        return {}; // early: the tick is still to come
    Step step;
    if (due > range.last) {
        // Round again, on the same time base, as often as the time since asks.
        const std::int64_t span = range.last - range.first + 1;
        const std::int64_t rounds = (due - range.last - 1) / span + 1;
        clock_.rewind(rounds * span * kTickMicros);
        due -= rounds * span;
        step.clear = true;
        modulo_.Contador = static_cast<std::int16_t>(due);
        cycleStart_ = CycleStart::Wrap;
        if (range == TickSpan{} && due == 0) {
            step.sound = SoundCue::Recording;
            step.soundFrom = -offset_;
            step.draw = Drawing::Tick;
        } else {
            // Begun again inside the cycle, or caught up past its start: as a move shows it.
            step.sound = SoundCue::RecordingFrom;
            step.soundFrom = soundAt(now);
            step.draw = Drawing::Cycle;
        }
    } else {
        catchUpFrom_ = next;
        modulo_.Contador = static_cast<std::int16_t>(due);
        step.draw = due == catchUpFrom_ ? Drawing::Tick : Drawing::CatchUp;
    }
    step.look = lookAt(modulo_.Contador);
    return step;
}

Step Presentation::reset(Micros now)
{
    modulo_.Contador = 0;
    state_ = State::Running;
    cycleStart_ = CycleStart::Reset;
    clock_.start(now, 0);
    Step step = cue(SoundCue::SilenceThenRecording);
    step.soundFrom = -offset_;
    step.clear = true;
    return timed(step);
}

Step Presentation::document(Micros)
{
    state_ = State::Stopped;
    clock_.stop();
    return timed(cue(SoundCue::Silence));
}

Step Presentation::unload(Micros)
{
    state_ = State::Ended;
    clock_.stop();
    // Ending stops the clock with everything else, after the silencer has started.
    Step step = cue(SoundCue::Silence);
    step.end = true;
    return timed(step);
}

Step Presentation::command(Micros now, Command command)
{
    switch (command) {
    case Command::PlayPause:
        if (state_ == State::Stopped)
            return reset(now);
        return state_ == State::Running ? pause(now) : state_ == State::Paused ? resume(now) : timed({});
    case Command::Play:
        if (state_ == State::Stopped)
            return reset(now);
        return state_ == State::Paused ? resume(now) : timed({});
    case Command::Pause:
        return state_ == State::Running ? pause(now) : timed({});
    case Command::Reset:
        return state_ == State::Unloaded || state_ == State::Ended ? timed({}) : reset(now);
    case Command::Exit:
        return state_ == State::Unloaded || state_ == State::Ended ? timed({}) : unload(now);
    case Command::SoundLater:
    case Command::SoundEarlier:
        if (state_ == State::Unloaded || state_ == State::Ended)
            return timed({});
        return moveOffset(now, command == Command::SoundLater ? kOffsetStep : -kOffsetStep);
    case Command::Mute: {
        if (state_ == State::Unloaded || state_ == State::Ended)
            return {};
        muted_ = !muted_;
        Step step;
        step.muted = muted_;
        return timed(step);
    }
    case Command::StepBack:
    case Command::StepForward:
    case Command::SectionBack:
    case Command::SectionForward:
    case Command::First:
    case Command::Last:
        if (const std::optional<std::int16_t> to = moveTarget(command, tick()))
            return moveTo(now, *to);
        return timed({});
    case Command::Slower:
    case Command::Faster:
        if (state_ == State::Unloaded || state_ == State::Ended)
            return timed({});
        return setRate(now, steppedRate(rate(), command == Command::Faster));
    case Command::LoopSection:
        if (state_ == State::Unloaded || state_ == State::Ended)
            return timed({});
        return setLoop(now,
                       loop_ ? std::nullopt : std::optional(TickSpan{sectionOf(tick()).start, sectionEnd(tick())}));
    case Command::Help:
    case Command::FullScreen:
        // What the front end shows around the presentation, which goes on as it was.
        return timed({});
    }
    return timed({});
}

std::optional<std::int16_t> Presentation::moveTarget(Command command, int from) const
{
    if (!movesTheTick(command) || (state_ != State::Running && state_ != State::Paused))
        return std::nullopt;
    const std::int16_t to = target(command, inCycle(from));
    return to == from ? std::nullopt : std::optional(to);
}

std::int16_t Presentation::target(Command command, std::int16_t from)
{
    switch (command) {
    case Command::StepBack:
        return std::max<std::int16_t>(0, from - 1);
    case Command::StepForward:
        return std::min<std::int16_t>(kLastTick, from + 1);
    case Command::SectionBack: {
        // The last start before the tick, or at it unless the tick is that start.
        const Section &at = sectionOf(from);
        return at.start < from || &at == std::begin(kSections) ? at.start : (&at - 1)->start;
    }
    case Command::SectionForward: {
        const Section *next = &sectionOf(from) + 1;
        return next == std::end(kSections) ? kLastTick : next->start;
    }
    case Command::First:
        return 0;
    case Command::Last:
        return kLastTick;
    default:
        return from;
    }
}

Step Presentation::moveTo(Micros now, int tick)
{
    if (state_ != State::Running && state_ != State::Paused)
        return timed({});
    const std::int16_t to = inCycle(tick);
    modulo_.Contador = to;
    // A cycle as the wrap begins it: every mark from tick 0 on, and the wrap's look there.
    cycleStart_ = CycleStart::Wrap;
    return timed(at(now, to));
}

Step Presentation::at(Micros now, std::int16_t tick)
{
    Step step;
    step.clear = true;
    step.draw = Drawing::Cycle;
    step.look = lookAt(tick);
    step.soundFrom = tick * kTickMicros - offset_;
    clock_.start(now, tick);
    if (state_ == State::Paused) {
        clock_.hold(now, tick);
        step.sound = SoundCue::PausedAt;
    } else {
        // The next tick a whole period after the recording starts from this one.
        step.sound = SoundCue::RecordingFrom;
    }
    return step;
}

Step Presentation::pause(Micros now)
{
    state_ = State::Paused;
    clock_.hold(now, tick());
    Step step = cue(SoundCue::Pause);
    step.soundFrom = soundAt(now);
    return timed(step);
}

Step Presentation::moveOffset(Micros now, Micros by)
{
    offset_ = std::clamp(offset_ + by, -kMostOffset, kMostOffset);
    Step step;
    step.offset = offset_;
    // Stopped, the recording is silent until it starts again, with the new offset.
    if (state_ == State::Running)
        step.sound = SoundCue::RecordingFrom;
    else if (state_ == State::Paused)
        step.sound = SoundCue::PausedAt;
    step.soundFrom = soundAt(now);
    return timed(step);
}

Step Presentation::resume(Micros now)
{
    state_ = State::Running;
    Step step = cue(SoundCue::Resume);
    step.soundFrom = soundAt(now);
    clock_.resume(now);
    return timed(step);
}

Step Presentation::setRate(Micros now, double rate)
{
    clock_.setRate(now, rate);
    nudging_ = 0;
    Step step;
    step.soundRate = this->rate();
    return timed(step);
}

void Presentation::hear(Step &step, Micros now, HeardSound heard)
{
    if (heard.when < settledAt_)
        return;
    const Micros off = heard.place - soundAt(heard.when);
    const Micros distance = off < 0 ? -off : off;
    const int side = off < 0 ? 1 : -1;
    if (distance > kMostNudged) {
        step.sound = SoundCue::RecordingFrom;
        step.soundFrom = soundAt(now);
        settledAt_ = now + kSettle;
    } else if (distance >= kInStep && nudging_ != side) {
        nudging_ = side;
        step.soundRate = rate() * (1 + side * kNudge);
    } else if (nudging_ != 0 && (distance < kBack || nudging_ != side)) {
        nudging_ = 0;
        step.soundRate = rate();
    }
}

Step Presentation::setLoop(Micros now, std::optional<TickSpan> range)
{
    loop_ = range;
    if (loop_)
        loop_ = ordered(*loop_);
    const TickSpan round = this->round();
    if ((state_ == State::Running || state_ == State::Paused) && (tick() < round.first || tick() > round.last))
        return moveTo(now, round.first);
    return timed({});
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
        drawTicks(modulo_, firstDrawn(cycleStart_), tick());
        break;
    case Drawing::CatchUp:
        drawTicks(modulo_, catchUpFrom_, tick());
        break;
    }
}

void Presentation::drawCycle(Surface &surface, std::int16_t tick, CycleStart start) const
{
    surface.clear();
    drawTicks(modulo_.drawingOn(surface), firstDrawn(start), tick);
}

} // namespace orvane
