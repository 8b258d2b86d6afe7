/*
 * Maps ticks to export frames by integer arithmetic in thousandths of a frame, so no
 * floating-point error creeps in; fps 0 bypasses it with one frame a tick.
 */
#include "tools/frame/frame_clock.h"

#include "model/cycle.h"

#include <algorithm>

namespace orvane {

FrameClock::FrameClock(TickRange range, int fps) : range_(range), fps_(fps) {}

int FrameClock::frames() const
{
    if (fps_ == 0)
        return range_.count();
    const std::int64_t milliFrames = std::int64_t(range_.count()) * kTickMilliseconds * fps_;
    return std::max(1, int((milliFrames + 500) / 1000));
}

media::FrameRate FrameClock::rate() const
{
    return fps_ == 0 ? media::FrameRate{1000, kTickMilliseconds} : media::FrameRate{fps_, 1};
}

int FrameClock::firstFrameAfter(int ticks) const
{
    const std::int64_t milliFrames = std::int64_t(ticks) * kTickMilliseconds * fps_;
    return int((milliFrames + 999) / 1000);
}

FrameClock::Frames FrameClock::framesOf(int tick) const
{
    const int ticks = tick - range_.from;
    if (fps_ == 0)
        return {ticks, ticks + 1};
    // At 2 frames a second, the range's second tick spans 378 to 756 thousandths; both round up to
    // frame 1, leaving it the empty range 1 to 1.
    const int last = frames();
    return {std::min(firstFrameAfter(ticks), last), std::min(firstFrameAfter(ticks + 1), last)};
}

} // namespace orvane
