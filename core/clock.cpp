/*
 * Computes the place as a line through base_ with slope rate_; hold(), resume() and setRate()
 * rebase that line, and tickAt() and when() read ticks off it.
 */
#include "core/clock.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// What a hold keeps of a tick that is already over.
constexpr Micros kLeastRest = 1000;

std::int64_t floorDiv(Micros value, Micros by)
{
    const std::int64_t quotient = value / by;
    // Division truncates towards zero, so a place of -1 would land in tick 0; the negative
    // remainder moves it to -1.
    return value % by < 0 ? quotient - 1 : quotient;
}

} // namespace

void Clock::start(Micros now, std::int16_t tick)
{
    mode_ = Mode::Running;
    base_ = {now, tick * kTickMicros};
}

void Clock::hold(Micros now, std::int16_t tick)
{
    if (mode_ != Mode::Running)
        return;
    // Read before the mode changes: once Held, placeAt() would return the old base place.
    base_ = {now, std::clamp(placeAt(now), tick * kTickMicros, (tick + 1) * kTickMicros - kLeastRest)};
    mode_ = Mode::Held;
}

void Clock::resume(Micros now)
{
    if (mode_ != Mode::Held)
        return;
    base_.time = now;
    mode_ = Mode::Running;
}

void Clock::setRate(Micros now, double rate)
{
    // Fixes the place under the old rate first, or time already elapsed would be rescaled.
    base_ = {now, placeAt(now)};
    rate_ = std::clamp(rate, kSlowestRate, kFastestRate);
}

Micros Clock::placeAt(Micros now) const
{
    if (mode_ != Mode::Running)
        return base_.place;
    return base_.place + static_cast<Micros>(std::floor(static_cast<double>(now - base_.time) * rate_));
}

std::int64_t Clock::tickAt(Micros now) const
{
    return floorDiv(placeAt(now), kTickMicros);
}

std::optional<Micros> Clock::when(std::int64_t tick) const
{
    if (mode_ != Mode::Running)
        return std::nullopt;
    // The first microsecond at which the place has reached the tick's start.
    const double wait = static_cast<double>(tick * kTickMicros - base_.place) / rate_;
    return base_.time + static_cast<Micros>(std::ceil(wait));
}

} // namespace orvane
