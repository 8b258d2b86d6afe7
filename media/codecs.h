#pragma once

#include "media/video_encoder.h"

#include <memory>
#include <string>

namespace orvane::media {

// What only FFmpeg does for the frame tool: the videos and the web page's sound. It is built
// into a module of its own beside the program (kCodecsModule), loaded when first asked for,
// so that a still never loads FFmpeg's libraries (about 90 of them, half a still's time).
class Codecs {
public:
    virtual ~Codecs() = default;
    // VideoEncoder::create.
    virtual std::unique_ptr<VideoEncoder> videoEncoder(const std::string &path, VideoEncoder::Settings settings,
                                                       std::string &reason) const = 0;
    // encodeWebSound (web_sound.h).
    virtual bool encodeWebSound(const std::string &source, const std::string &target, std::string &reason) const = 0;
    // silenceFfmpegLog (ffmpeg_log.h).
    virtual void silenceLog() const = 0;
};

// The module's file name, and the one function it exports, which gives its Codecs.
inline constexpr char kCodecsModule[] = "orvane-codecs.so";
inline constexpr char kCodecsEntry[] = "orvane_codecs";

// The codecs of the module in `folder`, loaded on the first call; nullptr, with `reason`
// the loader's words, when it cannot be.
const Codecs *loadCodecs(const std::string &folder, std::string &reason);

} // namespace orvane::media
