// The encoder's files, read back with the ffprobe and ffmpeg commands: streams, sizes, exact
// lengths, the lossless kind's pixels and samples, and nothing at the path until finished.

#include "media/video_encoder.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::media {
namespace {

namespace fs = std::filesystem;

// Odd on both sides, so the lossy kinds pad; frames of the presentation's length.
constexpr int kWidth = 33;
constexpr int kHeight = 21;
constexpr int kFrameMs = 189;
constexpr FrameRate kRate{1000, kFrameMs};
constexpr int kFrames = 6;
constexpr PcmFormat kStereo{44100, 2};

std::string output(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

std::string probe(const std::string &path, const std::string &entries, const std::string &streams)
{
    return output("ffprobe -v error -select_streams " + streams + " -show_entries " + entries +
                  " -of default=nw=1:nk=1 '" + path + "'");
}

// Pixel (x, y) of frame `frame`: distinct in every channel, 0xffRRGGBB.
std::uint32_t pixelAt(int frame, int x, int y)
{
    return 0xff000000u | std::uint32_t((x * 7 + frame * 20) & 0xff) << 16 | std::uint32_t((y * 11) & 0xff) << 8 |
           std::uint32_t((x * y + frame) & 0xff);
}

std::vector<std::uint32_t> picture(int frame)
{
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = pixelAt(frame, x, y);
    return pixels;
}

// A stereo tone, a different one on each side, long enough for every case.
std::vector<std::int16_t> tone()
{
    std::vector<std::int16_t> samples(std::size_t(kStereo.sampleRate) * 2 * kStereo.channels);
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        for (int c = 0; c < 2; ++c)
            samples[2 * i + c] = std::int16_t(std::lround(
                12000 * std::sin(2 * std::numbers::pi * (440.0 + 220.0 * c) * double(i) / kStereo.sampleRate)));
    return samples;
}

// Interleaved samples in `format` as a pull source that starts `skipFrames` pictures in.
AudioSource pcmSource(const std::vector<std::int16_t> &samples, PcmFormat format, int skipFrames = 0)
{
    auto position = std::make_shared<std::size_t>(0);
    const auto channels = std::size_t(format.channels);
    return {format,
            [&samples, position, channels](std::int16_t *out, std::size_t frames) {
                const std::size_t n = std::min(frames, samples.size() / channels - *position);
                std::copy_n(samples.begin() + std::ptrdiff_t(*position * channels), n * channels, out);
                *position += n;
                return n;
            },
            std::int64_t(skipFrames) * kFrameMs};
}

AudioSource toneSource(const std::vector<std::int16_t> &samples, int skipFrames = 0)
{
    return pcmSource(samples, kStereo, skipFrames);
}

// The settings of most cases: the kind the name asks for, the pictures' size and rate.
VideoEncoder::Settings settingsFor(const std::string &path, std::optional<AudioSource> audio)
{
    return {*videoFormatFor(path), kWidth, kHeight, kRate, std::move(audio), false, {}};
}

std::unique_ptr<VideoEncoder> encoder(const std::string &path, VideoEncoder::Settings settings)
{
    std::string reason;
    auto e = VideoEncoder::create(path, std::move(settings), reason);
    EXPECT_TRUE(e) << path << ": " << reason;
    return e;
}

void encodeWith(const std::string &path, VideoEncoder::Settings settings, int frames = kFrames)
{
    auto e = encoder(path, std::move(settings));
    ASSERT_TRUE(e);
    for (int f = 0; f < frames; ++f) {
        const auto pixels = picture(f);
        ASSERT_TRUE(e->writeFrame(reinterpret_cast<const std::uint8_t *>(pixels.data()), kWidth * 4)) << e->error();
    }
    ASSERT_TRUE(e->finish()) << e->error();
}

void encode(const std::string &path, std::optional<AudioSource> audio, int frames = kFrames)
{
    encodeWith(path, settingsFor(path, std::move(audio)), frames);
}

std::string bytes(const std::vector<std::int16_t> &samples, std::size_t from, std::size_t count)
{
    return std::string(reinterpret_cast<const char *>(samples.data() + from * 2), count * 2 * sizeof(std::int16_t));
}

struct Kind {
    const char *extension;
    const char *video;
    const char *pixels;
    const char *size; // "width\nheight\n"
    const char *audio;
};

TEST(VideoEncoder, EachKindHasItsCodecsSizesAndLengths)
{
    const Kind kinds[] = {
        {".mp4", "h264", "yuv420p", "34\n22\n", "aac"},
        {".webm", "vp9", "yuv420p", "34\n22\n", "opus"},
        {".mkv", "ffv1", "bgr0", "33\n21\n", "flac"},
    };
    const auto samples = tone();
    Scratch scratch;
    for (const Kind &kind : kinds) {
        const std::string path = scratch.path(std::string("v") + kind.extension);
        encode(path, toneSource(samples));
        EXPECT_EQ(probe(path, "stream=codec_name,pix_fmt", "v"), std::string(kind.video) + "\n" + kind.pixels + "\n");
        EXPECT_EQ(probe(path, "stream=width,height", "v"), kind.size) << path;
        EXPECT_EQ(probe(path, "stream=codec_name,channels", "a"), std::string(kind.audio) + "\n2\n");
        EXPECT_EQ(
            output(
                "ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                path + "'"),
            std::to_string(kFrames) + "\n");
        EXPECT_EQ(probe(path, "stream=avg_frame_rate", "v"), "1000/189\n");
        // The decoded sound lasts the pictures' 1.134 s, give or take the padding of the
        // codec's last packet, which a reader may keep (AAC: up to 1024 samples).
        const std::string pcm = output("ffmpeg -v error -i '" + path + "' -map 0:a -ar 44100 -f s16le -");
        const double seconds = double(pcm.size()) / (2 * sizeof(std::int16_t)) / kStereo.sampleRate;
        EXPECT_NEAR(seconds, kFrames * kFrameMs / 1000.0, 1024.0 / kStereo.sampleRate) << path;
    }
}

TEST(VideoEncoder, LosslessKeepsEveryPixelAndSample)
{
    const auto samples = tone();
    Scratch scratch;
    // Two frames in: the track starts at sample 2 x 189 ms x 44.1 kHz = 16669.8, rounded.
    encode(scratch.path("v.mkv"), toneSource(samples, 2));
    std::string expected;
    for (int f = 0; f < kFrames; ++f) {
        for (std::uint32_t p : picture(f)) {
            expected += char(p >> 16);
            expected += char(p >> 8);
            expected += char(p);
        }
    }
    EXPECT_TRUE(output("ffmpeg -v error -i '" + scratch.path("v.mkv") + "' -f rawvideo -pix_fmt rgb24 -") == expected);
    // From there to 8 x 189 ms = 66679.2 samples: 50009 of them.
    EXPECT_TRUE(output("ffmpeg -v error -i '" + scratch.path("v.mkv") + "' -map 0:a -f s16le -") ==
                bytes(samples, 16670, 66679 - 16670));
}

TEST(VideoEncoder, SoundThatEndsEarlyGoesOnAsSilence)
{
    const std::vector<std::int16_t> samples(1000 * 2, 5000); // 23 ms
    Scratch scratch;
    encode(scratch.path("v.mkv"), toneSource(samples));
    const std::string pcm = output("ffmpeg -v error -i '" + scratch.path("v.mkv") + "' -map 0:a -f s16le -");
    ASSERT_EQ(pcm.size(), std::size_t(50009) * 4); // 6 x 189 ms x 44.1 kHz = 50009.4
    EXPECT_EQ(pcm.substr(0, 4000), bytes(samples, 0, 1000));
    EXPECT_EQ(pcm.find_first_not_of('\0', 4000), std::string::npos);
}

TEST(VideoEncoder, EvenSizesRepeatTheLastColumnAndRow)
{
    Scratch scratch;
    encode(scratch.path("v.mp4"), std::nullopt, 1);
    const std::string rgb = output("ffmpeg -v error -i '" + scratch.path("v.mp4") + "' -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.size(), std::size_t(34 * 22 * 3));
    const auto at = [&rgb](int x, int y, int c) { return int(std::uint8_t(rgb[(y * 34 + x) * 3 + c])); };
    // Lossy, so near: the padding is a copy of its neighbour, not black.
    for (int c = 0; c < 3; ++c) {
        for (int x = 0; x < 33; x += 4)
            EXPECT_NEAR(at(x, 21, c), at(x, 20, c), 24) << "x " << x << " channel " << c;
        for (int y = 0; y < 21; y += 4)
            EXPECT_NEAR(at(33, y, c), at(32, y, c), 24) << "y " << y << " channel " << c;
    }
}

// More channels than AVFrame::data has slots (8): planar codecs carry the rest in
// extended_data, and every channel has to arrive with its own level.
TEST(VideoEncoder, EveryChannelOfAWideRecordingArrives)
{
    constexpr int kChannels = 16;
    constexpr PcmFormat kWide{48000, kChannels};
    // Channel c holds the constant 1000 * (c + 1): easy to find again after a lossy codec.
    std::vector<std::int16_t> samples(std::size_t(kWide.sampleRate) * 2 * kChannels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(1000 * (i % kChannels + 1));
    Scratch scratch;
    const std::string path = scratch.path("v.mp4");
    encode(path, pcmSource(samples, kWide));
    ASSERT_EQ(probe(path, "stream=channels", "a"), std::to_string(kChannels) + "\n");
    // The middle of the decoded track, away from the codec's ramp in and out; AAC keeps each
    // level within a few per cent, well inside the 1000 between neighbours.
    const std::string pcm = output("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -");
    const std::size_t frames = pcm.size() / (kChannels * sizeof(std::int16_t));
    ASSERT_GT(frames, 4096u);
    const auto *decoded = reinterpret_cast<const std::int16_t *>(pcm.data());
    for (int c = 0; c < kChannels; ++c)
        EXPECT_NEAR(decoded[(frames / 2) * kChannels + c], 1000 * (c + 1), 400) << "channel " << c;
}

// A recording may state places for its channels that a codec does not take (AAC refuses a
// mono front left or a stereo pair at the back; Opus and FLAC keep them): the video then has
// the usual places for the count, and in every kind each channel's sound arrives on the
// channel it came in.
TEST(VideoEncoder, PlacesACodecDoesNotTakeBecomeTheUsualOnesForTheCount)
{
    const struct {
        std::uint32_t mask;
        int channels;
        const char *layout;
    } cases[] = {{0x1, 1, "mono"},   {0x2, 1, "mono"},     {0x100, 1, "mono"},   {0x30, 2, "stereo"},
                 {0x5, 2, "stereo"}, {0x101, 2, "stereo"}, {0x300, 2, "stereo"}, {0x600, 2, "stereo"}};
    for (const char *extension : {".mp4", ".webm", ".mkv"})
        for (const auto &c : cases) {
            const PcmFormat format{48000, c.channels};
            // Channel k holds a tone of amplitude 4000 * (k + 1) (Opus takes out a constant).
            std::vector<std::int16_t> samples(std::size_t(format.sampleRate) * 2 * c.channels);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = std::int16_t(
                    std::lround(4000.0 * double(i % c.channels + 1) *
                                std::sin(2 * std::numbers::pi * 440.0 * double(i / c.channels) / format.sampleRate)));
            AudioSource source = pcmSource(samples, format);
            source.speakerMask = c.mask;
            Scratch scratch;
            const std::string path = scratch.path(std::string("v") + extension);
            SCOPED_TRACE(path + " mask " + std::to_string(c.mask));
            encode(path, std::move(source));
            EXPECT_EQ(probe(path, "stream=channels", "a"), std::to_string(c.channels) + "\n");
            if (std::string(extension) == ".mp4") {
                EXPECT_EQ(probe(path, "stream=channel_layout", "a"), std::string(c.layout) + "\n");
            }
            const std::string pcm = output("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -");
            const std::size_t frames = pcm.size() / (std::size_t(c.channels) * sizeof(std::int16_t));
            ASSERT_GT(frames, 4096u);
            const auto *decoded = reinterpret_cast<const std::int16_t *>(pcm.data());
            // Each channel's level over the middle tenth, away from the codec's ramps; a tone of
            // amplitude A has the level A / sqrt(2).
            for (int k = 0; k < c.channels; ++k) {
                double sum = 0;
                const std::size_t from = frames * 9 / 20, to = frames * 11 / 20;
                for (std::size_t f = from; f < to; ++f)
                    sum += std::pow(decoded[f * std::size_t(c.channels) + std::size_t(k)], 2);
                EXPECT_NEAR(std::sqrt(sum / double(to - from)), 4000 * (k + 1) / std::numbers::sqrt2, 400)
                    << "channel " << k;
            }
        }
}

// FLAC's frame headers state a rate below 65535 Hz to the hertz and one below 655350 Hz to
// ten; a recording at any other rate is resampled to 48 kHz, never left without sound.
TEST(VideoEncoder, TheLosslessKindKeepsEveryRateFlacStatesAndResamplesTheRest)
{
    const struct {
        int source;
        int stored;
    } cases[] = {{8000, 8000},    {44100, 44100},   {65534, 65534},  {65535, 48000}, {100001, 48000},
                 {147487, 48000}, {655340, 655340}, {655350, 48000}, {768000, 48000}};
    for (const auto &c : cases) {
        const PcmFormat format{c.source, 1};
        const std::vector<std::int16_t> samples(std::size_t(c.source) * 2, 3000);
        Scratch scratch;
        const std::string path = scratch.path("v.mkv");
        encode(path, pcmSource(samples, format));
        EXPECT_EQ(probe(path, "stream=sample_rate", "a"), std::to_string(c.stored) + "\n") << c.source;
        const std::string pcm = output("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -");
        EXPECT_NEAR(double(pcm.size()) / sizeof(std::int16_t) / c.stored, kFrames * kFrameMs / 1000.0, 0.01)
            << c.source;
    }
}

TEST(VideoEncoder, TheFileAppearsWholeOnlyWhenFinished)
{
    Scratch scratch;
    const std::string path = scratch.path("v.mkv");
    std::ofstream(path) << "old";
    {
        auto e = encoder(path, settingsFor(path, std::nullopt));
        ASSERT_TRUE(e);
        const auto pixels = picture(0);
        ASSERT_TRUE(e->writeFrame(reinterpret_cast<const std::uint8_t *>(pixels.data()), kWidth * 4));
        // Written where no name shows it: nothing for a kill to leave behind.
        EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
        EXPECT_EQ(contents(path), "old");
        // Given up: the old file stays, the temporary goes.
    }
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
    EXPECT_EQ(contents(path), "old");
    encode(path, std::nullopt, 1);
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
    EXPECT_EQ(probe(path, "stream=codec_name", "v"), "ffv1\n");
}

TEST(VideoEncoder, AFolderThatIsNotThereIsRefusedWithItsReason)
{
    Scratch scratch;
    std::string reason;
    EXPECT_FALSE(VideoEncoder::create(scratch.path("missing/v.mp4"),
                                      {VideoFormat::Mp4, kWidth, kHeight, kRate, {}, false, {}}, reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_TRUE(scratch.listing().empty());
}

TEST(VideoEncoder, AFolderAtThePathIsRefusedBeforeAnyFrame)
{
    Scratch scratch;
    fs::create_directory(scratch.path("v.mkv"));
    std::string reason;
    EXPECT_FALSE(VideoEncoder::create(scratch.path("v.mkv"),
                                      {VideoFormat::Matroska, kWidth, kHeight, kRate, {}, false, {}}, reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
}

TEST(VideoEncoder, TheKindFollowsTheExtension)
{
    EXPECT_EQ(videoFormatFor("a/b.mp4"), VideoFormat::Mp4);
    EXPECT_EQ(videoFormatFor("b.webm"), VideoFormat::WebM);
    EXPECT_EQ(videoFormatFor("b.mkv"), VideoFormat::Matroska);
    EXPECT_EQ(videoFormatFor("B.MP4"), VideoFormat::Mp4);
    EXPECT_EQ(videoFormatFor("b.WebM"), VideoFormat::WebM);
    EXPECT_EQ(videoFormatFor("b.mKv"), VideoFormat::Matroska);
    EXPECT_EQ(videoFormatFor("b.avi"), std::nullopt);
    EXPECT_EQ(videoFormatFor(".mp4x"), std::nullopt);
    EXPECT_EQ(videoFormatFor("mp4"), std::nullopt);
}

TEST(VideoEncoder, AnyFrameRateKeepsTheSoundToThePicturesLength)
{
    const auto samples = tone();
    Scratch scratch;
    for (const std::string name : {"v.mkv", "v.mp4", "v.webm"}) {
        const std::string path = scratch.path(name);
        auto settings = settingsFor(path, toneSource(samples));
        settings.rate = {30, 1};
        encodeWith(path, std::move(settings), 45);
        EXPECT_EQ(probe(path, "stream=avg_frame_rate", "v"), "30/1\n") << name;
        // 45 frames of a thirtieth: 1.5 s, give or take the codec's last packet.
        const std::string pcm = output("ffmpeg -v error -i '" + path + "' -map 0:a -ar 44100 -f s16le -");
        EXPECT_NEAR(double(pcm.size()) / (2 * sizeof(std::int16_t)) / kStereo.sampleRate, 1.5,
                    1024.0 / kStereo.sampleRate)
            << name;
    }
}

// The animated pictures' frames, on clocks of hundredths and thousandths: each run from the
// first lasts its frames' time to within one unit of the clock (10 ms for a GIF).
TEST(VideoEncoder, AnimatedPicturesKeepTheirFramesTime)
{
    const struct {
        const char *name;
        FrameRate rate;
        int frames;
        double unitMs;
    } cases[] = {
        {"v.gif", {1000, 189}, 12, 10}, {"v.gif", {30, 1}, 20, 10}, {"v.gif", {7, 1}, 9, 10},
        {"v.webp", {1000, 189}, 12, 1}, {"v.webp", {30, 1}, 20, 1},
    };
    Scratch scratch;
    const auto samples = tone();
    for (const auto &c : cases) {
        const std::string path = scratch.path(c.name);
        auto settings = settingsFor(path, toneSource(samples));
        settings.rate = c.rate;
        encodeWith(path, std::move(settings), c.frames);
        const bool gif = std::string(c.name) == "v.gif";
        // GIF delays as ffprobe reads them, in hundredths; WebP's from webpmux, in milliseconds.
        const std::string listing =
            gif ? output("ffprobe -v error -show_entries packet=duration -of csv=p=0 '" + path + "'")
                : output("webpmux -info '" + path + "' | awk 'NR > 5 { print $7 }'");
        std::vector<double> ms;
        std::istringstream lines(listing);
        for (double d; lines >> d;)
            ms.push_back(d * c.unitMs);
        ASSERT_EQ(ms.size(), std::size_t(c.frames)) << c.name << " at " << c.rate.frames << "/" << c.rate.seconds;
        double sum = 0;
        for (int i = 0; i < c.frames; ++i) {
            sum += ms[i];
            EXPECT_LE(std::abs(sum - (i + 1) * 1000.0 * c.rate.seconds / c.rate.frames), c.unitMs)
                << c.name << " frames 0.." << i << " at " << c.rate.frames << "/" << c.rate.seconds;
        }
        // No sound, whatever the settings hold.
        EXPECT_EQ(probe(path, "stream=codec_type", "a"), "") << c.name;
    }
}

TEST(VideoEncoder, TheVideosCarryTheirChaptersTimesAndTitles)
{
    Scratch scratch;
    for (const std::string name : {"v.mkv", "v.webm", "v.mp4"}) {
        const std::string path = scratch.path(name);
        auto settings = settingsFor(path, std::nullopt);
        settings.chapters = {{0, 378, "The grid"}, {378, 1134, "Section 1"}};
        encodeWith(path, std::move(settings));
        EXPECT_EQ(output("ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0 '" +
                         path + "'"),
                  "0.000000,0.378000,The grid\n0.378000,1.134000,Section 1\n")
            << name;
    }
}

TEST(VideoEncoder, FullColourKeepsEveryPixelsColourInTheLossyKinds)
{
    const Kind kinds[] = {
        {".mp4", "h264", "yuv444p", "33\n21\n", ""},
        {".webm", "vp9", "yuv444p", "33\n21\n", ""},
        {".mkv", "ffv1", "bgr0", "33\n21\n", ""}, // as it is anyway
    };
    Scratch scratch;
    for (const Kind &kind : kinds) {
        const std::string path = scratch.path(std::string("v") + kind.extension);
        auto settings = settingsFor(path, std::nullopt);
        settings.fullColour = true;
        encodeWith(path, std::move(settings));
        EXPECT_EQ(probe(path, "stream=codec_name,pix_fmt", "v"), std::string(kind.video) + "\n" + kind.pixels + "\n");
        // 4:4:4 needs no even size.
        EXPECT_EQ(probe(path, "stream=width,height", "v"), kind.size) << path;
    }
}

} // namespace
} // namespace orvane::media
