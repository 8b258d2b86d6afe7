#pragma once

#include "core/keys.h"
#include "model/procedimientos.h"
#include "surface/surface.h"

#include <cstdint>
#include <optional>

namespace orvane {

// How the cycle on the surface began. Load and the wrap draw tick 0 (the black mark at
// x = 0); Reset clears the surface and leaves tick 0 undrawn until the next wrap.
enum class CycleStart { Load, Wrap, Reset };

// The window's background and the scrolling captions' left edges, as the timer event of a
// tick sets them.
struct WindowLook {
    std::uint32_t background = 0;     // 0x00BBGGRR: pure red
    std::int16_t leadingCaption = 0;  // twips: the leading copy of each credit line
    std::int16_t trailingCaption = 0; // twips: the trailing copy, one pair offset behind
    bool operator==(const WindowLook &) const = default;
};

// What a step does to the sound.
enum class SoundCue {
    None,
    Recording,            // the recording, from its start
    Silence,              // the silencer, which cuts the recording off
    SilenceThenRecording, // the silencer, then the recording from its start
    Pause,                // the recording holds where it is
    Resume,               // and goes on from there
    RecordingFrom,        // the recording, from Step::soundFromMs on
    PausedAt,             // the recording, held at Step::soundFromMs until resumed
};

// What a step draws on the picture after any clear.
enum class Drawing {
    None,
    Tick,  // what falls due at the current tick
    Cycle, // every tick of the cycle up to the current one, as a running cycle leaves it
};

// Hold and Continue pause and resume the clock within a tick: Hold stops it, keeping what
// is left of the tick's period; Continue starts it with what was left, then whole periods,
// so that a paused recording and the picture go on in step.
enum class ClockChange { None, Start, Stop, Hold, Continue };

// Where the presentation starts at load: a tick, playing or paused there.
struct StartAt {
    std::int16_t tick = 0;
    bool paused = false;
};

// The answer to one event: what the front end does, in this order. The clock stops first,
// so nothing of the step runs with the clock on that should not; then the surface is
// cleared, the sound started, the look applied, the picture drawn (draw()), and last the
// clock started.
struct Step {
    ClockChange clock = ClockChange::None;
    bool clear = false;
    SoundCue sound = SoundCue::None;
    int soundFromMs = 0;
    std::optional<bool> muted;      // set: the sound is now off (true) or on
    std::optional<WindowLook> look; // unset: the window keeps what it shows
    Drawing draw = Drawing::None;
    bool end = false; // last: the program ends, its clock with it, and handles no further event
    bool operator==(const Step &) const = default;
};

// The presentation as a plain value: the clock's events advance or wrap the tick, and each
// answers what the window shows. The model draws on the surface it is given, and only when
// the front end calls draw(), so that the front end keeps the order of the steps.
class Presentation {
public:
    enum class State { Unloaded, Running, Paused, Stopped, Ended };

    explicit Presentation(Surface &picture) : modulo_(picture) {}

    // The window's load: the model's tables, tick 0 drawn, the clock started. Started at a
    // later tick, the picture is the cycle up to it and the recording plays from there;
    // started paused, the clock waits and the recording is held there.
    Step load(StartAt start = {});
    // One timer event: the next tick, or tick 0 again after the last.
    Step timer();
    // Reset: tick 0, the surface cleared and the recording restarted; nothing drawn, the
    // look left to the next timer event.
    Step reset();
    // A document command: the clock stops and the recording is cut off.
    Step document();
    // Unload: the recording is cut off and the program ends.
    Step unload();
    // A key or a media control. Moves keep playing or paused as they were; stopped by a
    // document command, what plays acts as Reset and nothing moves.
    Step command(Command command);
    // Goes to `tick`, 0 to the last, as a running cycle shows it; the recording from there.
    Step moveTo(std::int16_t tick);

    // What a step draws, on the picture.
    void draw(Drawing drawing) const;

    std::int16_t tick() const { return modulo_.Contador; }
    State state() const { return state_; }
    bool muted() const { return muted_; }
    CycleStart cycleStart() const { return cycleStart_; }

    // What a timer event shows at `tick`, whatever came before it: tick 0 as the wrap shows it.
    static WindowLook lookAt(std::int16_t tick);
    // What stands on the picture at `tick` of a cycle begun by `start`: a clear, then the
    // drawing of every tick of the cycle up to `tick`, on `surface` alone.
    void drawCycle(Surface &surface, std::int16_t tick, CycleStart start) const;

    // The model's state, for what reads it: the tick, the tables.
    const Procedimientos &modulo() const { return modulo_; }
    Procedimientos &modulo() { return modulo_; }

private:
    Step at(std::int16_t tick);
    Step pause();
    Step resume();
    // The tick a moving command goes to from the current one.
    std::int16_t target(Command command) const;

    Procedimientos modulo_;
    bool muted_ = false;
    State state_ = State::Unloaded;
    CycleStart cycleStart_ = CycleStart::Load;
};

} // namespace orvane
