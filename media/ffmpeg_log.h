#pragma once

namespace orvane::media {

// Turns FFmpeg's own messages off for the whole process: the media layer hands its failures
// back as reasons, and a tool prints those in its own one line.
void silenceFfmpegLog();

} // namespace orvane::media
