#pragma once

#include "media/audio_decoder.h"
#include "media/video_format.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::media {

// Frames a second, as the fraction frames / seconds: {1000, 189} is one frame every 189 ms.
struct FrameRate {
    int frames = 1000;
    int seconds = 189;
};

// A named stretch of the video, in milliseconds from its start.
struct Chapter {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::string title;
};

// The sound that goes with the pictures, pulled by the encoder as it needs it: interleaved
// signed 16-bit samples in `format`. `read` writes up to `frames` frames and returns how
// many; 0 means the sound has ended, and the rest of the track is silence. The track starts
// `skipMs` milliseconds into the source.
struct AudioSource {
    PcmFormat format;
    std::function<std::size_t(std::int16_t *out, std::size_t frames)> read;
    std::int64_t skipMs = 0;
    // Where the channels sound, as AudioDecoder::speakerMask() gives it; 0: the codec's
    // usual places for the count.
    std::uint32_t speakerMask = 0;
};

// Writes a video of equally long frames, with an optional audio track cut to the same length.
// The file appears at `path` only when finish() succeeds: until then everything goes to a
// PendingFile, which has no name (a kill leaves nothing) or, where the file system cannot do
// that, one beside the target that a failure or the destructor removes; an existing file
// there is replaced only by a whole new one.
class VideoEncoder {
public:
    struct Settings {
        VideoFormat format = VideoFormat::Mp4;
        int width = 0;                    // of the pictures handed in; codecs that need even sizes get the last
        int height = 0;                   // column and row repeated
        FrameRate rate;                   // every frame lasts exactly as long; an animated picture's frames last
                                          // as near as its clock keeps them, never drifting
        std::optional<AudioSource> audio; // ignored by the formats without sound
        bool fullColour = false;          // 4:4:4 where choosesColourDetail(), else 4:2:0
        std::vector<Chapter> chapters;    // where holdsChapters()
    };

    // On failure returns nullptr and sets `reason` to a short phrase naming why. Built into
    // the codecs' module: a program that links no FFmpeg reaches it through Codecs.
    static std::unique_ptr<VideoEncoder> create(const std::string &path, Settings settings, std::string &reason);
    VideoEncoder() = default;
    virtual ~VideoEncoder() = default;
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // Encodes the next `count` frames, each this picture: width × height pixels of 32 bits,
    // 0xffRRGGBB in native byte order (a QImage in Format_RGB32), rows `stride` bytes apart.
    // The audio up to their end goes with them.
    virtual bool writeFrame(const std::uint8_t *pixels, std::ptrdiff_t stride, int count = 1) = 0;
    // Drains the codecs, writes the index and moves the file to its path.
    virtual bool finish() = 0;
    // Why the last call failed.
    virtual const std::string &error() const = 0;
};

} // namespace orvane::media
