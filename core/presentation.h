#pragma once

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

// Which sound a step starts.
enum class SoundCue {
    None,
    Recording,            // the recording, from its start
    Silence,              // the silencer, which cuts the recording off
    SilenceThenRecording, // the silencer, then the recording from its start
};

enum class ClockChange { None, Start, Stop };

// The answer to one event: what the front end does, in this order. The clock stops first,
// so nothing of the step runs with the clock on that should not; then the surface is
// cleared, the sound started, the look applied, the tick drawn (draw()), and last the clock
// started.
struct Step {
    ClockChange clock = ClockChange::None;
    bool clear = false;
    SoundCue sound = SoundCue::None;
    std::optional<WindowLook> look; // unset: the window keeps what it shows
    bool draw = false;
    bool end = false; // last: the program ends, its clock with it, and handles no further event
    bool operator==(const Step &) const = default;
};

// The presentation as a plain value: the clock's events advance or wrap the tick, and each
// answers what the window shows. The model draws on the surface it is given, and only when
// the front end calls draw(), so that the front end keeps the order of the steps.
class Presentation {
public:
    enum class State { Unloaded, Running, Stopped, Ended };

    explicit Presentation(Surface &picture) : modulo_(picture) {}

    // The window's load: the model's tables, tick 0 drawn, the clock started.
    Step load();
    // One timer event: the next tick, or tick 0 again after the last.
    Step timer();
    // Reset: tick 0, the surface cleared and the recording restarted; nothing drawn, the
    // look left to the next timer event.
    Step reset();
    // A document command: the clock stops and the recording is cut off.
    Step document();
    // Unload: the recording is cut off and the program ends.
    Step unload();

    // The drawing calls Dibujar makes at the current tick, on the picture.
    void draw() const { modulo_.Dibujar(); }

    std::int16_t tick() const { return modulo_.Contador; }
    State state() const { return state_; }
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
    Procedimientos modulo_;
    State state_ = State::Unloaded;
    CycleStart cycleStart_ = CycleStart::Load;
};

} // namespace orvane
