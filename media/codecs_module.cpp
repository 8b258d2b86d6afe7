// The codecs' module: FFmpeg's part of the media layer behind the one function the loader
// looks up (codecs.h).

#include "media/codecs.h"
#include "media/ffmpeg_log.h"
#include "media/web_sound.h"

namespace orvane::media {
namespace {

class FfmpegCodecs final : public Codecs {
public:
    std::unique_ptr<VideoEncoder> videoEncoder(const std::string &path, VideoEncoder::Settings settings,
                                               std::string &reason) const override
    {
        return VideoEncoder::create(path, std::move(settings), reason);
    }
    bool encodeWebSound(const std::string &source, const std::string &target, std::string &reason) const override
    {
        return media::encodeWebSound(source, target, reason);
    }
    void silenceLog() const override { silenceFfmpegLog(); }
};

} // namespace
} // namespace orvane::media

extern "C" __attribute__((visibility("default"))) const orvane::media::Codecs *orvane_codecs()
{
    static const orvane::media::FfmpegCodecs codecs;
    return &codecs;
}
