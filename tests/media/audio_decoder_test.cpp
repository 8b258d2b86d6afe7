/*
 * Checks an audio decoder from outside, by making recordings, decoding them and measuring what
 * comes out. Small helpers build WAV files byte by byte, while sox and ffmpeg make the formats
 * that are not worth writing by hand. Each table case holds a closure that writes its file, so the
 * loops first make the file, then open it, and then compare format, length, pitch, level or
 * refusal reason. Pitch and level stand in for a comparison sample by sample, which lossy codecs
 * would fail. The hand-built header has a fixed layout that several cases patch at byte offsets.
 */
#include "media/audio_decoder.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace orvane::media {
namespace {

namespace fs = std::filesystem;

// The sox and ffmpeg command lines below spell out 440 themselves, so a change here has to be made
// there too.
constexpr double kTone = 440.0;

void writeFile(const std::string &path, const std::string &bytes)
{
    // The string is written by its length, so zero bytes in it survive. The temporary stream
    // closes at the end of the statement, so the file is complete when this returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Little- or big-endian fields of a RIFF (RIFX) file.
struct Endian {
    bool big = false;
    // The lowest `bytes` bytes of the value, in this byte order: 0x1234 in two bytes gives 34 12
    // when little-endian and 12 34 when big-endian. Higher bits are dropped.
    std::string field(std::uint32_t value, int bytes) const
    {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            // The shift picks which byte goes out next. For four bytes it runs 0, 8, 16, 24 when
            // little-endian and 24, 16, 8, 0 when big-endian.
            const int shift = 8 * (big ? bytes - 1 - i : i);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
        return out;
    }
};

struct Chunk {
    std::string id;
    std::string body;
};

// The 16-byte body of a format chunk. The block size and the byte rate are derived, so they agree
// with the other fields: 2 channels of 16 bits at 22,050 Hz give a block of 4 bytes and 88,200
// bytes a second.
std::string fmtBody(Endian e, std::uint16_t tag, int channels, std::uint32_t rate, int bits)
{
    const int block = channels * bits / 8;
    return e.field(tag, 2) + e.field(channels, 2) + e.field(rate, 4) + e.field(rate * block, 4) + e.field(block, 2) +
           e.field(bits, 2);
}

// `frames` frames of the tone as 16-bit samples, the same on every channel.
std::string toneSamples(Endian e, int channels, std::uint32_t rate, int frames)
{
    std::string out;
    for (int i = 0; i < frames; ++i) {
        // A peak of 12000 out of 32768 gives an RMS of about 0.26, well over the 0.05 that the
        // layout test asks for.
        const auto sample =
            static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * kTone * i / rate)));
        for (int c = 0; c < channels; ++c)
            out += e.field(static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

// A RIFF file of these chunks, each padded to an even length as the format asks.
std::string riff(const std::vector<Chunk> &chunks, Endian e = {})
{
    std::string body = "WAVE";
    for (const Chunk &chunk : chunks) {
        // The size field holds the length without the pad byte: a 3-byte body is written as size 3
        // followed by 4 bytes. A reader that forgets the pad looks for the next chunk one byte too
        // early.
        body += chunk.id + e.field(static_cast<std::uint32_t>(chunk.body.size()), 4) + chunk.body;
        if (chunk.body.size() % 2)
            body += '\0';
    }
    // The outer size is taken after the loop, so it counts "WAVE", the chunk headers and the pad
    // bytes, but not the 8 bytes of the file's own identifier and size.
    return (e.big ? "RIFX" : "RIFF") + e.field(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// A 16-bit PCM file with extra chunks before the format or between it and the data. Without extra
// chunks the header is 44 bytes long, with the format chunk's size at offset 16 and the data size
// at offset 40. Other cases overwrite those two fields by offset, so this order has to stay.
std::string toneWave(int channels, std::uint32_t rate, int frames, std::vector<Chunk> before = {},
                     std::vector<Chunk> after = {})
{
    std::vector<Chunk> chunks = std::move(before);
    chunks.push_back({"fmt ", fmtBody({}, 1, channels, rate, 16)});
    chunks.insert(chunks.end(), after.begin(), after.end());
    chunks.push_back({"data", toneSamples({}, channels, rate, frames)});
    return riff(chunks);
}

// What one decoding gave, with the samples interleaved by output channel. When the file did not
// open, the rest keeps its default values.
struct Decoded {
    PcmFormat source;
    PcmFormat output;
    std::uint32_t speakerMask = 0;
    std::vector<std::int16_t> samples;
    std::string error;
    // Divides by the channel count, so it must not be called on the result of a file that failed
    // to open.
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(output.channels); }
};

// Decodes the whole file in reads of an awkward size, as a player's periods would be.
Decoded decodeAll(const std::string &path, int mostChannels = 0)
{
    std::string reason;
    // The layout test relies on a limit of 0 leaving the source's channels as they are.
    auto decoder = AudioDecoder::open(path, mostChannels, reason);
    EXPECT_TRUE(decoder) << path << ": " << reason;
    Decoded result;
    if (!decoder)
        return result;
    result.source = decoder->source();
    result.output = decoder->output();
    result.speakerMask = decoder->speakerMask();
    // read() counts frames, not samples, so the buffer needs 777 times the channel count: 1554
    // samples for stereo.
    std::vector<std::int16_t> block(777 * static_cast<std::size_t>(result.output.channels));
    // A read of 0 ends the loop at the end of the audio and on a failure alike, so the error is
    // fetched afterwards to tell the two apart.
    while (const std::size_t got = decoder->read(block.data(), 777))
        result.samples.insert(result.samples.end(), block.begin(),
                              block.begin() + static_cast<std::ptrdiff_t>(got * result.output.channels));
    result.error = decoder->error();
    return result;
}

// The recording `make` writes in `scratch`, decoded for at most `mostChannels`.
Decoded madeAndDecoded(Scratch &scratch, const std::function<void(const std::string &)> &make, int mostChannels)
{
    // The name has no extension, so the format has to be told from the content. It is the same for
    // each case in a test, and the next maker overwrites the file.
    const std::string path = scratch.path("recording");
    make(path);
    return decodeAll(path, mostChannels);
}

// The RMS of toneOn()'s tone on a voiced channel.
const double kVoicedRms = 0.5 / std::numbers::sqrt2;

// The tone's frequency on one channel: whole periods between its first and last rising zero
// crossings.
double frequencyOf(const Decoded &d, int channel)
{
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    for (std::size_t i = 1; i < d.frames(); ++i) {
        const auto previous = d.samples[(i - 1) * d.output.channels + channel];
        const auto current = d.samples[i * d.output.channels + channel];
        if (previous < 0 && current >= 0) {
            // The counter is still 0 at the first crossing, so `first` is set there and kept from
            // then on, while `last` moves along. For 2205 frames at 22,050 Hz the crossings run
            // from frame 51 to frame 2155, 43 of them, which gives 42 * 22050 / 2104 = 440.16 Hz.
            first = crossings++ ? first : i;
            last = i;
        }
    }
    // One crossing spans no whole period and would divide by zero. Silence and such short input
    // give 0, which fails the check against the tone.
    return crossings > 1
               ? (crossings - 1) * static_cast<double>(d.output.sampleRate) / static_cast<double>(last - first)
               : 0;
}

// The level as a fraction of full scale: a sine of amplitude 0.5 over whole periods gives 0.354.
// No frames give 0.
double rmsOf(const Decoded &d, int channel)
{
    double sum = 0;
    const std::size_t n = d.frames();
    for (std::size_t i = 0; i < n; ++i) {
        const double s = d.samples[i * d.output.channels + channel] / 32768.0;
        sum += s * s;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

struct DecodeCase {
    const char *name;
    // Makes the file at the path it is given.
    std::function<void(const std::string &)> make;
    // Expected of the decoder's source and output alike, since these cases are decoded without a
    // channel limit.
    PcmFormat source;
    std::size_t frames;
    // How far the decoded length may stray: lossy codecs pad and trim by a frame or so.
    std::size_t slack = 0;
};

std::function<void(const std::string &)> bytes(std::string content)
{
    // The closure keeps its own copy of the content, because it runs long after the argument is
    // gone.
    return [content](const std::string &path) { writeFile(path, content); };
}

// A one-second tone made by sox with these options (rate, channels, encoding).
std::function<void(const std::string &)> sox(const std::string &options)
{
    // The options stand before the output name, so they describe the file being written. There is
    // no input file; the tone comes from the synth effect at half of full scale.
    return
        [options](const std::string &path) { run("sox -n " + options + " '" + path + "' synth 1 sine 440 vol 0.5"); };
}

// A one-second tone encoded by ffmpeg with this codec into this container.
std::function<void(const std::string &)> ffmpeg(const std::string &options, int rate, int channels)
{
    // With -y ffmpeg overwrites without asking, and with -nostdin it does not wait on the
    // terminal. Its sine source has an amplitude of an eighth, so the RMS is at most about 0.088,
    // and the level threshold in the layout test has to stay below that.
    return [=](const std::string &path) {
        run("ffmpeg -nostdin -y -f lavfi -i 'sine=frequency=440:sample_rate=" + std::to_string(rate) +
            ":duration=1' -ac " + std::to_string(channels) + " " + options + " '" + path + "'");
    };
}

TEST(AudioDecoder, DecodesEveryCommonLayoutToItsLengthAndTone)
{
    const std::string odd(3, 'x');
    const Endian big{true};
    const std::string stereoTone = toneSamples({}, 2, 22050, 2205);
    // Some expectations follow from the bytes. "abc" after the stereo tone is 3 bytes of a 4-byte
    // frame, so it is dropped and 2205 frames remain. The 0xFFFFFFFF case overwrites the data size
    // at offset 40, so the length has to come from the file's real end. FLAC is lossless and has
    // no slack, like the PCM cases.
    const DecodeCase cases[] = {
        {"PCM 8-bit", sox("-r 44100 -c 1 -b 8 -e unsigned -t wav"), {44100, 1}, 44100},
        {"PCM 16-bit", sox("-r 44100 -c 1 -b 16 -t wav"), {44100, 1}, 44100},
        {"PCM 24-bit (extensible)", sox("-r 48000 -c 2 -b 24 -t wav"), {48000, 2}, 48000},
        {"PCM 32-bit (extensible)", sox("-r 48000 -c 2 -b 32 -t wav"), {48000, 2}, 48000},
        {"float 32-bit", sox("-r 44100 -c 2 -b 32 -e floating-point -t wav"), {44100, 2}, 44100},
        {"float 64-bit", sox("-r 44100 -c 1 -b 64 -e floating-point -t wav"), {44100, 1}, 44100},
        {"6 channels (extensible)", sox("-r 48000 -c 6 -b 16 -t wav"), {48000, 6}, 48000},
        {"8 kHz", sox("-r 8000 -c 1 -b 16 -t wav"), {8000, 1}, 8000},
        {"192 kHz", sox("-r 192000 -c 2 -b 24 -t wav"), {192000, 2}, 192000},
        {"odd chunk with its pad byte before the format",
         bytes(toneWave(1, 22050, 2205, {{"JUNK", odd}})),
         {22050, 1},
         2205},
        {"odd chunk with its pad byte after the format",
         bytes(toneWave(1, 22050, 2205, {}, {{"iXML", odd}})),
         {22050, 1},
         2205},
        {"bext and iXML as field recorders write them",
         bytes(toneWave(2, 22050, 2205, {{"bext", std::string(603, 'b')}}, {{"iXML", "<BWFXML/>"}})),
         {22050, 2},
         2205},
        {"trailing garbage after the data",
         bytes(toneWave(1, 22050, 2205) + "garbage that is no chunk at all"),
         {22050, 1},
         2205},
        {"data not a whole number of frames",
         bytes(riff({{"fmt ", fmtBody({}, 1, 2, 22050, 16)}, {"data", stereoTone + "abc"}})),
         {22050, 2},
         2205},
        {"data size 0xFFFFFFFF, as a streaming writer leaves it",
         bytes(toneWave(1, 22050, 2205).replace(40, 4, std::string(4, '\xFF'))),
         {22050, 1},
         2205},
        {"FLAC", ffmpeg("-c:a flac -f flac", 44100, 2), {44100, 2}, 44100},
        {"Ogg Vorbis", ffmpeg("-c:a libvorbis -f ogg", 44100, 2), {44100, 2}, 44100, 1024},
        {"Ogg Opus", ffmpeg("-c:a libopus -f ogg", 48000, 2), {48000, 2}, 48000, 960},
        {"MP3", ffmpeg("-c:a libmp3lame -f mp3", 44100, 1), {44100, 1}, 44100, 1152},
        {"AIFF", sox("-r 44100 -c 2 -b 16 -t aiff"), {44100, 2}, 44100},
        {"Sony Wave64", sox("-r 48000 -c 1 -b 24 -t w64"), {48000, 1}, 48000},
        {"RIFX, a WAV file with big-endian samples",
         bytes(riff({{"fmt ", fmtBody(big, 1, 1, 22050, 16)}, {"data", toneSamples(big, 1, 22050, 2205)}}, big)),
         {22050, 1},
         2205},
    };
    Scratch scratch;
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path("recording");
        // The cases share one path. Without this, a maker that wrote nothing would leave the
        // previous case's recording to be decoded in its place.
        fs::remove(path);
        c.make(path);
        const Decoded d = decodeAll(path);
        // Going on would divide by zero channels in frames().
        if (d.samples.empty() && d.output.channels == 0)
            continue; // already reported
        EXPECT_EQ(d.source.sampleRate, c.source.sampleRate);
        EXPECT_EQ(d.source.channels, c.source.channels);
        EXPECT_EQ(d.output.sampleRate, c.source.sampleRate);
        EXPECT_EQ(d.output.channels, c.source.channels);
        // With a slack of 0 this asks for the exact number of frames.
        EXPECT_NEAR(static_cast<double>(d.frames()), static_cast<double>(c.frames), static_cast<double>(c.slack));
        EXPECT_EQ(d.error, "");
        // The first and last channels show a slip in the interleaving at either end. For mono both
        // are channel 0.
        for (const int channel : {0, d.output.channels - 1}) {
            // The 2% allows 431.2 to 448.8 Hz. A wrong sample rate or a miscounted channel moves
            // the tone out of that range. The level is checked as well, because the crossings can
            // be counted even in a very faint signal.
            EXPECT_NEAR(frequencyOf(d, channel), kTone, kTone * 0.02) << "channel " << channel;
            EXPECT_GT(rmsOf(d, channel), 0.05) << "channel " << channel;
        }
    }
}

// A WAV file of `channels` channels at 22,050 Hz, the tone at amplitude 0.5 on the channels
// `voiced` and silence on the rest; with a channel mask, as WAVE_FORMAT_EXTENSIBLE.
std::string toneOn(int channels, const std::vector<int> &voiced, std::optional<std::uint32_t> mask = {})
{
    constexpr std::uint32_t rate = 22050;
    const Endian e;
    std::string format = fmtBody(e, mask ? 0xFFFE : 1, channels, rate, 16);
    // The 22 is the length of what follows it: 2 bytes of valid bits, 4 of mask and 16 of GUID.
    // The GUID's length is given because it contains zero bytes, at which a plain literal would be
    // cut off.
    if (mask) // valid bits, the mask, and the PCM subformat's GUID
        format += e.field(22, 2) + e.field(16, 2) + e.field(*mask, 4) +
                  std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    std::string samples;
    // Half a second holds exactly 220 periods of the tone, so the RMS comes out at 0.5 / √2
    // without an error from a part period.
    for (int i = 0; i < static_cast<int>(rate / 2); ++i) {
        const auto tone =
            static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * std::numbers::pi * kTone * i / rate)));
        for (int c = 0; c < channels; ++c) {
            const bool on = std::find(voiced.begin(), voiced.end(), c) != voiced.end();
            samples += e.field(static_cast<std::uint16_t>(on ? tone : 0), 2);
        }
    }
    return riff({{"fmt ", format}, {"data", samples}});
}

TEST(AudioDecoder, MixesDownByItsStatedGains)
{
    // The gains, worked out by hand from the stated rules. 5.1 (front left, right, centre, LFE,
    // two surrounds): the left output's gains add up to 1 + √½ + √½ = 2.41421, so a front
    // channel is heard at 1 / 2.41421 = 0.41421, the centre and a surround at 0.29289.
    constexpr std::uint32_t kMask51 = 0x3F;
    // The length of `gains` is also the expected number of output channels.
    struct Mix {
        const char *name;
        std::function<void(const std::string &)> make;
        int mostChannels;
        std::vector<double> gains; // per output channel, of the voiced input's level
        double tolerance = 0.01;
    };
    // In the 7.1 mask 0x63F, channels 4 and 6 are the back left and side left. The left gains add
    // up to 1 + 3 * 0.70711 = 3.12132, and the two surrounds carry the same tone, so their
    // amplitudes add to 2 * 0.70711 / 3.12132 = 0.45309. With 64 channels of no place each counts
    // for 1/64, and 64 equal tones add up to the full level again.
    const Mix cases[] = {
        {"5.1, the centre", bytes(toneOn(6, {2}, kMask51)), 2, {0.29289, 0.29289}},
        {"5.1, front left", bytes(toneOn(6, {0}, kMask51)), 2, {0.41421, 0}},
        {"5.1, right surround", bytes(toneOn(6, {5}, kMask51)), 2, {0, 0.29289}},
        {"5.1, the LFE is left out", bytes(toneOn(6, {3}, kMask51)), 2, {0, 0}},
        {"6 channels without a mask, taken as 5.1", bytes(toneOn(6, {4})), 2, {0.29289, 0}},
        {"7.1, the two left surrounds", bytes(toneOn(8, {4, 6}, 0x63F)), 2, {2 * 0.70711 / 3.12132, 0}},
        {"9 channels of no place: each at 1/9 on both sides", bytes(toneOn(9, {8})), 2, {1.0 / 9, 1.0 / 9}},
        {"64 channels of no place, all voiced: the level kept",
         bytes(toneOn(64,
                      [] {
                          std::vector<int> all(64);
                          std::iota(all.begin(), all.end(), 0);
                          return all;
                      }())),
         2,
         {1, 1}},
        {"stereo to mono: the mean", bytes(toneOn(2, {0})), 1, {0.5}},
        {"5.1 where 8 channels are taken: as it is", bytes(toneOn(6, {2}, kMask51)), 8, {0, 0, 1, 0, 0, 0}},
        {"stereo where 2 are taken: as it is", bytes(toneOn(2, {1})), 2, {0, 1}},
        // Vorbis orders 5.1 as front left, centre, front right, surrounds, LFE: the centre is
        // its second channel, and still heard at 0.29289 on both sides.
        {"5.1 Ogg Vorbis, the centre",
         [](const std::string &path) {
             // The tone is first written as a mono WAV at the level toneOn() uses, so kVoicedRms
             // holds here too. The pan filter then puts it on the centre of an otherwise silent
             // 5.1 file.
             run("sox -n -r 22050 -c 1 -b 16 -t wav " + path + ".wav synth 0.5 sine 440 vol 0.5");
             run("ffmpeg -nostdin -y -i " + path + ".wav -af 'pan=5.1|FC=c0' -c:a libvorbis -q:a 8 -f ogg " + path);
         },
         2,
         {0.29289, 0.29289},
         0.05},
    };
    Scratch scratch;
    for (const Mix &c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = madeAndDecoded(scratch, c.make, c.mostChannels);
        // Stops the test on a mismatch, because the loop below indexes `gains` by output channel.
        ASSERT_EQ(d.output.channels, static_cast<int>(c.gains.size()));
        // The tolerance is a share of the voiced level, plus a little for rounding. Where the gain
        // is 0, an output may reach an RMS of about 0.0036 at the usual 0.01.
        for (int channel = 0; channel < d.output.channels; ++channel)
            EXPECT_NEAR(rmsOf(d, channel), c.gains[channel] * kVoicedRms, c.tolerance * kVoicedRms + 1e-4)
                << "output " << channel;
    }
}

// Channels passed on whole come in the order of the WAV speaker mask's bits, as readers of
// that mask and of FLAC take them, and the mask says where each sounds. The masks: front
// left 0x1, right 0x2, centre 0x4, LFE 0x8, back left 0x10, right 0x20, back centre 0x100,
// side left 0x200, right 0x400.
TEST(AudioDecoder, PassesChannelsOnInTheOrderOfTheirPlaces)
{
    // The WAV file of toneOn() with its mask, which ffmpeg reorders into Vorbis's order.
    const auto vorbis = [](int channels, int voiced, std::uint32_t mask) {
        // `voiced` counts in the order of the WAV mask, and the tone has to come back at that same
        // index. The LFE of 5.1 goes in as channel 3, is stored last in the Ogg file, and must
        // come out as channel 3 again.
        return [=](const std::string &path) {
            writeFile(path + ".wav", toneOn(channels, {voiced}, mask));
            run("ffmpeg -nostdin -y -i " + path + ".wav -c:a libvorbis -q:a 8 -f ogg " + path);
        };
    };
    struct Order {
        const char *name;
        std::function<void(const std::string &)> make;
        int mostChannels;
        // The expected mask has one bit for each output channel, or is 0 when the channels have no
        // places.
        std::uint32_t mask;
        int voicedOutput; // where the voiced channel comes out
        double tolerance = 0.01;
    };
    // A channel's index is the rank of its bit in the mask. In 0x70F the bits below 0x100 are 0x1,
    // 0x2, 0x4 and 0x8, so the back centre is channel 4; in 0x107 it is channel 3.
    const Order cases[] = {
        {"mono", bytes(toneOn(1, {0})), 2, 0x4, 0},
        {"stereo", bytes(toneOn(2, {1})), 2, 0x3, 1},
        {"3 channels without a mask: front left, right, centre", bytes(toneOn(3, {2})), 8, 0x7, 2},
        {"4 channels without a mask: front and back pairs", bytes(toneOn(4, {3})), 8, 0x33, 3},
        {"5 channels without a mask: 5.0", bytes(toneOn(5, {2})), 8, 0x37, 2},
        {"6 channels without a mask: 5.1", bytes(toneOn(6, {3})), 8, 0x3F, 3},
        {"7 channels without a mask: 6.1", bytes(toneOn(7, {4})), 8, 0x70F, 4},
        {"8 channels without a mask: 7.1", bytes(toneOn(8, {7})), 8, 0x63F, 7},
        {"5.1 by its mask, side surrounds", bytes(toneOn(6, {4}, 0x60F)), 8, 0x60F, 4},
        {"4 channels by their mask: 4.0, the back centre", bytes(toneOn(4, {3}, 0x107)), 8, 0x107, 3},
        {"3 channels in Vorbis's order, the centre second", vorbis(3, 2, 0x7), 8, 0x7, 2, 0.05},
        {"5.1 in Vorbis's order, the LFE last", vorbis(6, 3, 0x3F), 8, 0x3F, 3, 0.05},
        {"7.1 in Vorbis's order, the right side surround fifth", vorbis(8, 7, 0x63F), 8, 0x63F, 7, 0.05},
        {"9 channels of no place: as they are", bytes(toneOn(9, {5})), 16, 0, 5},
        {"mixed down to stereo", bytes(toneOn(6, {0}, 0x3F)), 2, 0x3, 0},
        {"mixed down to mono", bytes(toneOn(2, {0})), 1, 0x4, 0},
    };
    Scratch scratch;
    for (const Order &c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = madeAndDecoded(scratch, c.make, c.mostChannels);
        EXPECT_EQ(d.speakerMask, c.mask);
        // Makes sure that the voiced output exists before its samples are read.
        ASSERT_GT(d.output.channels, c.voicedOutput);
        // Low enough for the mixed cases as well, where the tone arrives at 0.41421 or 0.5 of its
        // level.
        EXPECT_GT(rmsOf(d, c.voicedOutput), 0.2 * kVoicedRms) << "output " << c.voicedOutput;
        // The first condition skips this loop for files that were mixed down, where one input may
        // be heard on several outputs. Otherwise the channels that were silent in the source must
        // still be silent.
        for (int channel = 0; d.output.channels == d.source.channels && channel < d.output.channels; ++channel) {
            if (channel == c.voicedOutput)
                continue;
            EXPECT_LT(rmsOf(d, channel), c.tolerance * kVoicedRms) << "output " << channel;
        }
    }
}

// Bytes the process has read from files so far.
long long bytesReadByProcess()
{
    // Linux keeps this count for the whole process, and it includes reads served from the page
    // cache. The keys are read with their colon. Without the line the result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

struct RefusalCase {
    const char *name;
    // Makes the thing at the path it is given.
    std::function<void(const std::string &)> make;
    const char *reason; // a phrase the reason contains
};

TEST(AudioDecoder, RefusesWhatIsNoRecordingWithItsReasonAndWithoutReadingOn)
{
    const std::string whole = toneWave(1, 22050, 2205);
    std::string formatSizeAbsurd = whole;
    // Offset 16 is the size of the format chunk, after the 12-byte RIFF header and the 4-byte
    // identifier.
    formatSizeAbsurd.replace(16, 4, std::string(4, '\xFF'));
    // The cut at 30 bytes falls within the format chunk's body, which covers offsets 20 to 35, so
    // the data chunk is not reached. The FIFO and the link to /dev/zero are there because reading
    // them could block or go on without end.
    const RefusalCase cases[] = {
        {"a missing file", [](const std::string &) {}, "No such file"},
        {"a zero-length file", bytes(""), "empty"},
        {"cut inside the header", bytes(whole.substr(0, 30)), "damaged: Error in WAV file. No 'data' chunk marker."},
        {"only the RIFF header", bytes(whole.substr(0, 12)), "damaged: Error in WAV file. No 'data' chunk marker."},
        {"a sample rate of 0 Hz", bytes(toneWave(1, 0, 100)), "damaged"},
        {"a sample rate of 1 Hz", bytes(toneWave(1, 1, 100)), "1 Hz is out of range"},
        {"a sample rate of 49 Hz", bytes(toneWave(1, 49, 100)), "49 Hz is out of range"},
        {"a format chunk of size 0xFFFFFFFF", bytes(formatSizeAbsurd), "damaged"},
        {"65 channels", bytes(toneWave(65, 22050, 100)), "65 channels, more than 64"},
        {"an AU file, which is no recording format the program takes", sox("-r 8000 -c 1 -b 16 -t au"),
         "not a WAV, FLAC, Ogg, MP3 or AIFF file"},
        {"a picture", bytes(std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(2000, '\0')), "not a"},
        {"text", bytes(std::string(4000, 'a')), "not a recognised audio file"},
        {"a FIFO", [](const std::string &path) { ::mkfifo(path.c_str(), 0600); }, "not a regular file"},
        {"a folder", [](const std::string &path) { fs::create_directory(path); }, "a folder"},
        {"a link to /dev/zero", [](const std::string &path) { fs::create_symlink("/dev/zero", path); },
         "not a regular file"},
        {"a 1 GiB header followed by nothing but zeros",
         [&whole](const std::string &path) {
             writeFile(path, whole.substr(0, 12));
             // Growing the file fills it with zeros, so a huge input costs no large write.
             fs::resize_file(path, std::uintmax_t{1} << 30);
         },
         "damaged: Error in WAV file. No 'data' chunk marker."},
        {"an Ogg file's first page followed by 1 GiB of zeros, where the next page is looked for",
         [](const std::string &path) {
             ffmpeg("-c:a libvorbis -f ogg", 44100, 1)(path);
             // Cutting before growing matters: growing alone would leave the real audio in place
             // after the first page.
             fs::resize_file(path, 58); // the page of the Vorbis identification header
             fs::resize_file(path, std::uintmax_t{1} << 30);
         },
         "no audio within the first 32 MiB"},
    };
    Scratch scratch;
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path("thing");
        // A case may have left a folder, which needs remove_all(). A link is removed itself, not
        // what it points to.
        fs::remove_all(path);
        c.make(path);
        // Taken after the file is made, so that only what opening it reads is measured.
        const long long before = bytesReadByProcess();
        std::string reason;
        const auto decoder = AudioDecoder::open(path, 2, reason);
        const long long read = bytesReadByProcess() - before;
        EXPECT_FALSE(decoder);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << "the reason was: " << reason;
        // The extra 1 MiB leaves room for other reads in between, such as those of the counter
        // itself.
        EXPECT_LE(read, AudioDecoder::kHeaderReadLimit + (1 << 20));
    }
}

TEST(AudioDecoder, RefusesAnAbsurdRequest)
{
    Scratch scratch;
    const std::string path = scratch.path("recording.wav");
    // The recording is valid, so a refusal can come only from the requested channel count.
    writeFile(path, toneWave(1, 22050, 100));
    for (const int mostChannels : {-1, 65}) {
        std::string reason;
        EXPECT_FALSE(AudioDecoder::open(path, mostChannels, reason));
        EXPECT_EQ(reason, "the requested format is out of range");
    }
}

TEST(AudioDecoder, AnInterruptionEndsOpeningAndReading)
{
    Scratch scratch;
    const std::string path = scratch.path("recording.wav");
    writeFile(path, toneWave(1, 22050, 22050 * 4));
    std::string reason;
    // A callback that returns true from the start must end the opening itself.
    EXPECT_FALSE(AudioDecoder::open(path, 0, reason, [] { return true; }));
    EXPECT_EQ(reason, "interrupted");

    // The callback holds a reference to this flag, so the flag is declared before the decoder and
    // outlives it.
    bool stop = false;
    const auto decoder = AudioDecoder::open(path, 0, reason, [&stop] { return stop; });
    ASSERT_TRUE(decoder) << reason;
    // The file is mono, so the number of samples here is also the number of frames that read() may
    // fill.
    std::vector<std::int16_t> block(1000);
    std::size_t frames = 0;
    while (const std::size_t got = decoder->read(block.data(), block.size())) {
        frames += got;
        // Set after the first second of four. With full blocks that is at 23,000 frames, and a
        // later read then returns 0.
        stop = frames >= 22050;
    }
    // Stopping short of the 88,200 frames shows that the loop did not just reach the end, and the
    // error has to say so.
    EXPECT_LT(frames, 22050u * 4);
    EXPECT_EQ(decoder->error(), "interrupted");
}

} // namespace
} // namespace orvane::media
