// libFuzzer target: any bytes, as a recording, through the export's sound: decoded and mixed
// down to what the format's codec takes, then resampled, queued and encoded with a few
// hundred tiny pictures. Every recording the decoder opens has to make a whole video.
#include "fuzzed_recording.h"
#include "media/ffmpeg_log.h"
#include "media/video_encoder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orvane::media;

constexpr std::array kFormats{VideoFormat::Mp4, VideoFormat::WebM, VideoFormat::Matroska};
// The tick's length, and a short one that reaches more of a recording for the same work.
constexpr std::array kFrameMs{189, 23};
// From the start, and from a later tick, as --from asks.
constexpr std::array kSkipFrames{0, 13};
constexpr int kFrames = 240;
// Odd, so the codecs that need even sizes get their padding too.
constexpr int kWidth = 9;
constexpr int kHeight = 7;

// Where the videos go, one of each kind, each replacing the last; gone when the run ends.
// (Kept past the statics' destructors, for the removal at exit.)
const std::string &scratchFolder()
{
    static const std::string *folder = [] {
        const char *tmp = std::getenv("TMPDIR");
        auto *made = new std::string((tmp ? tmp : "/tmp") + std::string("/orvane-fuzz.XXXXXX"));
        if (!::mkdtemp(made->data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

[[noreturn]] void fault(const char *what, const std::string &reason)
{
    std::fprintf(stderr, "a recording the decoder opens %s: %s\n", what, reason.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &folder = scratchFolder();
    // A fault is reported by its own line; the codecs' chatter would bury it.
    static const bool quiet = (silenceFfmpegLog(), true);
    (void)quiet;
    if (size == 0)
        return 0;
    // The last byte picks the export, so the seeds stay whole files.
    const unsigned pick = data[size - 1];
    const VideoFormat format = kFormats[pick % kFormats.size()];
    const int frameMs = kFrameMs[pick / kFormats.size() % kFrameMs.size()];
    const int skipFrames = kSkipFrames[pick / (kFormats.size() * kFrameMs.size()) % kSkipFrames.size()];

    auto decoder = openFuzzedRecording(data, size, mostAudioChannels(format));
    if (!decoder)
        return 0;

    VideoEncoder::Settings settings;
    settings.format = format;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.rate = {1000, frameMs};
    settings.audio = AudioSource{
        .format = decoder->output(),
        .read = [&decoder](std::int16_t *out, std::size_t frames) { return decoder->read(out, frames); },
        .skipMs = std::int64_t(skipFrames) * frameMs,
        .speakerMask = decoder->speakerMask(),
    };
    static const std::string names[] = {folder + "/out.mp4", folder + "/out.webm", folder + "/out.mkv"};
    std::string reason;
    const auto encoder = VideoEncoder::create(names[pick % kFormats.size()], std::move(settings), reason);
    if (!encoder)
        fault("makes no video", reason);
    std::vector<std::uint32_t> picture(std::size_t(kWidth) * kHeight);
    for (int frame = 0; frame < kFrames; ++frame) {
        std::fill(picture.begin(), picture.end(), 0xff000000u | std::uint32_t(frame) * 0x010203u);
        if (!encoder->writeFrame(reinterpret_cast<const std::uint8_t *>(picture.data()),
                                 kWidth * std::ptrdiff_t(sizeof(std::uint32_t))))
            fault("stops the video", encoder->error());
    }
    if (!encoder->finish())
        fault("leaves the video unfinished", encoder->error());
    return 0;
}
