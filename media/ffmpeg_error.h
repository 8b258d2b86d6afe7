#pragma once

#include <string>

namespace orvane::media {

// FFmpeg's own words for one of its error codes (a negative AVERROR), as a reason to pass on.
std::string ffmpegErrorText(int code);

} // namespace orvane::media
