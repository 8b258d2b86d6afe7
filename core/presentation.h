#pragma once

#include "core/clock.h"
#include "core/keys.h"
#include "core/layout.h"
#include "model/procedimientos.h"
#include "surface/surface.h"

#include <cstdint>
#include <optional>

namespace orvane {

// How the cycle on the surface began. Load and the wrap draw tick 0 (the black mark at
// x = 0); Reset clears the surface and leaves tick 0 undrawn until the next wrap.
enum class CycleStart { Load, Wrap, Reset };

// The window's background and the scrolling captions' left edges. The load shows the layout's
// own: its background, each caption where the layout places it; a timer event, the tick's.
struct WindowLook {
    std::uint32_t background = 0;     // 0x00BBGGRR: pure red
    std::int16_t leadingCaption = 0;  // twips: the leading copy of each credit line
    std::int16_t trailingCaption = 0; // twips: the trailing copy, one pair offset behind
    bool scrolled = true;             // false: the captions stand where the layout places them
    bool operator==(const WindowLook &) const = default;
};

// Where a credit caption's left edge stands in `look`, in twips.
int captionLeft(const ControlRow &caption, const WindowLook &look);

// What a step does to the sound.
enum class SoundCue {
    None,
    Recording,            // the recording, from its start
    Silence,              // the silencer, which cuts the recording off
    SilenceThenRecording, // the silencer, then the recording from its start
    Pause,                // the recording holds where it is: at Step::soundFrom
    Resume,               // and goes on from there
    RecordingFrom,        // the recording, from Step::soundFrom on
    PausedAt,             // the recording, held at Step::soundFrom until resumed
};

// What a step draws on the picture after any clear.
enum class Drawing {
    None,
    Tick,    // what falls due at the current tick
    Cycle,   // every tick of the cycle up to the current one, as a running cycle leaves it
    CatchUp, // every tick after the one shown up to the current one: the clock was held up
};

// How much later than the picture the recording is heard, for an output or a recording of
// one's own: below 0 it is heard earlier, from that far into it at the start. Kept within a
// minute either way; a key moves it by a step.
inline constexpr Micros kMostOffset = 60 * kMicrosPerSecond;
inline constexpr Micros kOffsetStep = 10'000;

// Ticks the clock goes round, both included.
struct TickSpan {
    std::int16_t first = 0;
    std::int16_t last = kLastTick;
    bool operator==(const TickSpan &) const = default;
};

// Where the front end's output says the recording is heard: microseconds into it, at a time of
// the clock events carry.
struct HeardSound {
    Micros place = 0;
    Micros when = 0;
};

// Where the presentation starts at load: a tick, playing or paused there, the offset of its
// recording, at a rate, round a loop (a tick outside it starts at its first), the sound off.
struct StartAt {
    std::int16_t tick = 0;
    bool paused = false;
    Micros offset = 0;
    double rate = 1;
    std::optional<TickSpan> loop = std::nullopt;
    bool muted = false;
};

// The answer to one event: what the front end does, in this order. When no tick is due the
// clock stops first, so nothing of the step runs with the clock on that should not; then the
// surface is cleared, the sound started, the look applied, the picture drawn (draw()), and
// last the clock's one timer set for when the next tick is due; then the end.
struct Step {
    // When the next timer event is due; unset: none is, the clock stands still.
    std::optional<Micros> due;
    bool clear = false;
    SoundCue sound = SoundCue::None;
    // Microseconds into the recording; below 0 (an offset heard later) the recording's first
    // sample is that far off, silence until then.
    Micros soundFrom = 0;
    // Set: the rate the recording plays at from now on, its pitch kept: the clock's, or a
    // little off it while a recording heard off its place is brought back.
    std::optional<double> soundRate;
    std::optional<bool> muted;      // set: the sound is now off (true) or on
    std::optional<WindowLook> look; // unset: the window keeps what it shows
    Drawing draw = Drawing::None;
    // Set: the offset is now this, shown for a moment and kept for the next run.
    std::optional<Micros> offset;
    bool end = false; // last: the program ends, its clock with it, and handles no further event
    bool operator==(const Step &) const = default;
};

// The presentation as a plain value: every event carries the time it came at, the clock's
// events advance or wrap the tick, and each answers what the window shows and when the next
// tick is due. The model draws on the surface it is given, and only when the front end calls
// draw(), so that the front end keeps the order of the steps.
class Presentation {
public:
    enum class State { Unloaded, Running, Paused, Stopped, Ended };

    explicit Presentation(Surface &picture) : modulo_(picture) {}

    // The window's load: the model's tables, tick 0 drawn, the clock started. Started at a
    // later tick, the picture is the cycle up to it and the recording plays from there;
    // started paused, the clock waits and the recording is held there.
    Step load(Micros now, StartAt start = {});
    // One timer event: the tick due now, the next one or tick 0 again after the last, or, when
    // the clock was held up, every tick missed drawn at once; early, nothing but the time due.
    // With it, what the output says it plays of the sound begun before (`heard`): within 15 ms
    // of where the clock was then, nothing; up to 100 ms, the recording's rate nudged by 2 %
    // until it is back within 5 ms; further, the recording from where it should be now. A tick
    // that begins the recording anew has nothing of the old one to judge.
    Step timer(Micros now, std::optional<HeardSound> heard = std::nullopt);
    // Reset: tick 0, the surface cleared and the recording restarted; nothing drawn, the
    // look left to the next timer event.
    Step reset(Micros now);
    // A document command: the clock stops and the recording is cut off.
    Step document(Micros now);
    // Unload: the recording is cut off and the program ends.
    Step unload(Micros now);
    // A key or a media control. Moves keep playing or paused as they were; stopped by a
    // document command, what plays acts as Reset and nothing moves.
    Step command(Micros now, Command command);
    // Where a moving command goes from `from` (a move still to be drawn, or the tick shown);
    // unset for any other command, a move that stays, or a presentation that does not move.
    std::optional<std::int16_t> moveTarget(Command command, int from) const;
    // Goes to `tick` (outside the cycle: its nearest end), as a running cycle shows it; the
    // recording from there.
    Step moveTo(Micros now, int tick);
    // The clock's rate from now on, 0.25 to 2 (kept within them).
    Step setRate(Micros now, double rate);
    // The clock goes round `range` alone (its ends kept inside the cycle and in order), or the
    // whole cycle again; a tick outside it moves to its first.
    Step setLoop(Micros now, std::optional<TickSpan> range);

    // What a step draws, on the picture.
    void draw(Drawing drawing) const;

    std::int16_t tick() const { return modulo_.Contador; }
    State state() const { return state_; }
    bool muted() const { return muted_; }
    CycleStart cycleStart() const { return cycleStart_; }
    Micros offset() const { return offset_; }
    double rate() const { return clock_.rate(); }
    // How long a tick lasts at the clock's rate.
    Micros period() const { return static_cast<Micros>(static_cast<double>(kTickMicros) / clock_.rate()); }
    std::optional<TickSpan> loop() const { return loop_; }
    // When the next tick is due; unset while the clock stands still.
    std::optional<Micros> due() const;
    // Where the recording should be at `now`, in microseconds into it (the clock's place less
    // the offset): a step's sound started later than the step (after a long drawing) starts
    // from here.
    Micros soundAt(Micros now) const { return clock_.placeAt(now) - offset_; }

    // What a timer event shows at `tick`, whatever came before it: tick 0 as the wrap shows it.
    static WindowLook lookAt(std::int16_t tick);
    // What the load shows: the layout's background, the captions where it places them.
    static WindowLook loadLook();
    // What stands on the picture at `tick` of a cycle begun by `start`: a clear, then the
    // drawing of every tick of the cycle up to `tick`, on `surface` alone.
    void drawCycle(Surface &surface, std::int16_t tick, CycleStart start) const;

    // The model's state, for what reads it: the tick, the tables.
    const Procedimientos &modulo() const { return modulo_; }
    Procedimientos &modulo() { return modulo_; }

private:
    Step at(Micros now, std::int16_t tick);
    Step pause(Micros now);
    // The offset moved by `by`, the recording heard from its new place.
    Step moveOffset(Micros now, Micros by);
    Step resume(Micros now);
    // The timer event's tick: the next, the ticks missed, the cycle again, or none yet.
    Step advance(Micros now);
    // The tick's step, with what the sound heard at `heard` asks added to it.
    void hear(Step &step, Micros now, HeardSound heard);
    // The tick a moving command goes to from `from`.
    static std::int16_t target(Command command, std::int16_t from);
    // The ticks the clock goes round now.
    TickSpan round() const { return loop_.value_or(TickSpan{}); }
    // Every answer says when the next tick is due, and a recording started plays at the
    // clock's rate.
    Step timed(Step step);

    Procedimientos modulo_;
    Clock clock_;
    std::optional<TickSpan> loop_;
    bool muted_ = false;
    Micros offset_ = 0;
    State state_ = State::Unloaded;
    CycleStart cycleStart_ = CycleStart::Load;
    // The tick after the last one drawn, where a catching up starts.
    std::int16_t catchUpFrom_ = 0;
    // The recording is nudged off the clock's rate, ahead (-1) or behind (1); 0: it is not.
    int nudging_ = 0;
    // Moved by what was heard, the recording is heard again from then.
    Micros settledAt_ = 0;
};

} // namespace orvane
