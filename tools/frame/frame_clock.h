#pragma once

#include "media/video_encoder.h"
#include "tools/frame/frame_sequence.h"

namespace orvane {

// Which frames of an export show which tick. At its own rate, a frame a tick; at `fps`
// frames a second, frame i at i / fps s shows the tick due then, the range's first tick plus
// ⌊i × 1000 / (fps × 189)⌋, held until the next one is due, and the export lasts its ticks'
// time to the nearest frame.
class FrameClock {
public:
    FrameClock(TickRange range, int fps); // fps 0: a frame a tick

    int frames() const;
    media::FrameRate rate() const;
    // The frames that show `tick`, from `first` up to but not including `end`: none for a
    // tick that falls between two frames.
    struct Frames {
        int first = 0;
        int end = 0;
    };
    Frames framesOf(int tick) const;

private:
    // The first frame at or after the start of tick `from` + `ticks`.
    int firstFrameAfter(int ticks) const;

    TickRange range_;
    int fps_;
};

} // namespace orvane
