#pragma once

#include <cstdint>

namespace orvane {

// One cycle of the clock: ticks 0 to kLastTick, one every kTickMilliseconds; after the last
// tick the clock wraps to 0.
inline constexpr std::int16_t kLastTick = 652;
inline constexpr int kCycleTicks = kLastTick + 1;
inline constexpr int kTickMilliseconds = 189;
inline constexpr int kCycleMilliseconds = kCycleTicks * kTickMilliseconds;

} // namespace orvane
