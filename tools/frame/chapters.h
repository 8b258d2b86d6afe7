#pragma once

#include "media/video_encoder.h"
#include "tools/frame/frame_sequence.h"

#include <vector>

namespace orvane {

// The chapters of an export of `range`: one at each section's start within it, timed from
// the range's first tick, each lasting until the next or the export's end. `fromStart` also
// gives the section under way at the range's start a chapter from 0, for a file whose
// chapters cannot leave the start out (an .mp4's chapter track starts where the video does).
std::vector<media::Chapter> chaptersWithin(TickRange range, bool fromStart);

} // namespace orvane
