#pragma once

#include <optional>
#include <string>

namespace orvane::media {

// The kinds of file the encoder writes, each with the codecs a user would pick for it.
enum class VideoFormat {
    Mp4,      // H.264 yuv420p and AAC, index at the front: plays everywhere
    WebM,     // VP9 and Opus
    Matroska, // FFV1 with the exact RGB pixels and FLAC: lossless, for editing
    Gif,      // an animated GIF, a palette made for each picture, no sound
    WebP,     // an animated WebP, lossless, no sound
};

// The format a file name asks for by its extension (".mp4", ".webm", ".mkv", ".gif",
// ".webp", in any case), if any.
std::optional<VideoFormat> videoFormatFor(const std::string &path);

// The most channels the format's sound codec is given: AAC and Opus stereo, FLAC up to 8.
// A recording of more is mixed down to stereo by its decoder. 0: the format has no sound.
int mostAudioChannels(VideoFormat format);

// Whether the format holds chapters: the videos do, the animated pictures do not.
bool holdsChapters(VideoFormat format);

// Whether the format can keep every pixel's colour (4:4:4) instead of sharing it between
// four: the lossy videos. The others keep it anyway.
bool choosesColourDetail(VideoFormat format);

} // namespace orvane::media
