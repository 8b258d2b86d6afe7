#pragma once

#include "model/cycle.h"

#include <cstdint>
#include <optional>

namespace orvane {

// Microseconds of a monotonic clock: the time every event carries. Each front end converts its
// own clock once, where it hands an event to the core.
using Micros = std::int64_t;

inline constexpr Micros kTickMicros = Micros(kTickMilliseconds) * 1000;
inline constexpr Micros kMicrosPerSecond = 1'000'000;

// The slowest and the fastest the clock runs.
inline constexpr double kSlowestRate = 0.25;
inline constexpr double kFastestRate = 2;
// The rates the keys step through, slowest first.
inline constexpr double kRateSteps[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2};

// The next step from `rate` towards faster or slower: a rate between two steps goes to the
// nearer one that way; past the last, `rate` itself.
constexpr double steppedRate(double rate, bool faster)
{
    double found = rate;
    for (const double step : kRateSteps) {
        if (faster && step > rate)
            return step;
        if (!faster && step < rate)
            found = step;
    }
    return found;
}

// Where the presentation is in time. Its place runs from the start of tick 0 in microseconds
// of the recording, at its rate, on a time base fixed when it starts, so that the ticks fall
// due on that base however late each event is handled; a hold keeps the place, and the tick's
// rest is due after the resume. Moving the place back (the wrap, a loop) keeps the time base.
class Clock {
public:
    // Running from the start of `tick` at `now`.
    void start(Micros now, std::int16_t tick);
    // Nothing falls due until it starts again.
    void stop() { mode_ = Mode::Stopped; }
    // Stands still where it is at `now`, inside `tick`: an event come late leaves the tick's
    // last millisecond to run after the resume.
    void hold(Micros now, std::int16_t tick);
    // Runs again from where it holds.
    void resume(Micros now);
    // The place moves back by `span`, as the cycle or a loop begins again.
    void rewind(Micros span) { base_.place -= span; }
    // At `now`, from then on.
    void setRate(Micros now, double rate);

    bool running() const { return mode_ == Mode::Running; }
    double rate() const { return rate_; }
    // The place at `now`: it runs on past the last tick until rewound.
    Micros placeAt(Micros now) const;
    // The tick whose period holds the place at `now`.
    std::int64_t tickAt(Micros now) const;
    // When the place reaches the start of `tick`; unset unless running.
    std::optional<Micros> when(std::int64_t tick) const;

private:
    enum class Mode { Stopped, Running, Held };
    struct Base {
        Micros time = 0;
        Micros place = 0;
    };

    Mode mode_ = Mode::Stopped;
    Base base_;
    double rate_ = 1;
};

} // namespace orvane
