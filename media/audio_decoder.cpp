#include "media/audio_decoder.h"

#include "media/downmix.h"
#include "media/regular_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::media {

namespace {

// The containers a recording may come in; libsndfile reads more (AU, CAF, raw and a dozen
// studio formats), which are refused as they were before it decoded.
constexpr std::array kContainers{SF_FORMAT_WAV,  SF_FORMAT_WAVEX, SF_FORMAT_W64, SF_FORMAT_RF64,
                                 SF_FORMAT_AIFF, SF_FORMAT_FLAC,  SF_FORMAT_OGG, SF_FORMAT_MPEG};
// Frames decoded at a time, as floats, before they are mixed and converted.
constexpr std::size_t kBlockFrames = 1024;

bool rateInRange(int rate)
{
    return rate >= AudioDecoder::kMinSampleRate && rate <= AudioDecoder::kMaxSampleRate;
}

// The places of 1 to 8 channels in the order WAV, FLAC and AIFF files without a channel map
// are taken to have, and in the order Vorbis and Opus define.
constexpr int FL = SF_CHANNEL_MAP_FRONT_LEFT, FR = SF_CHANNEL_MAP_FRONT_RIGHT, FC = SF_CHANNEL_MAP_FRONT_CENTER,
              LFE = SF_CHANNEL_MAP_LFE, BL = SF_CHANNEL_MAP_REAR_LEFT, BR = SF_CHANNEL_MAP_REAR_RIGHT,
              BC = SF_CHANNEL_MAP_REAR_CENTER, SL = SF_CHANNEL_MAP_SIDE_LEFT, SR = SF_CHANNEL_MAP_SIDE_RIGHT;
const std::vector<int> kWaveOrder[] = {
    {SF_CHANNEL_MAP_MONO},
    {FL, FR},
    {FL, FR, FC},
    {FL, FR, BL, BR},
    {FL, FR, FC, BL, BR},
    {FL, FR, FC, LFE, BL, BR},
    {FL, FR, FC, LFE, BC, SL, SR},
    {FL, FR, FC, LFE, BL, BR, SL, SR},
};
const std::vector<int> kVorbisOrder[] = {
    {SF_CHANNEL_MAP_MONO},
    {FL, FR},
    {FL, FC, FR},
    {FL, FR, BL, BR},
    {FL, FC, FR, BL, BR},
    {FL, FC, FR, BL, BR, LFE},
    {FL, FC, FR, SL, SR, BC, LFE},
    {FL, FC, FR, SL, SR, BL, BR, LFE},
};

// A place as a downmix tells it apart, and its bit in WAVE_FORMAT_EXTENSIBLE's speaker mask
// (0: none), from one of libsndfile's.
struct Place {
    Speaker speaker;
    std::uint32_t bit;
};

Place placeOf(int position)
{
    using S = Speaker;
    switch (position) {
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return {S::Centre, 0x4};
    case SF_CHANNEL_MAP_TOP_CENTER:
        return {S::Centre, 0x800};
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        return {S::Centre, 0x2000};
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return {S::FrontLeft, 0x1};
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        return {S::FrontLeft, 0x40};
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return {S::FrontRight, 0x2};
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        return {S::FrontRight, 0x80};
    case SF_CHANNEL_MAP_REAR_LEFT:
        return {S::SurroundLeft, 0x10};
    case SF_CHANNEL_MAP_SIDE_LEFT:
        return {S::SurroundLeft, 0x200};
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        return {S::SurroundLeft, 0x1000};
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return {S::SurroundLeft, 0x8000};
    case SF_CHANNEL_MAP_REAR_RIGHT:
        return {S::SurroundRight, 0x20};
    case SF_CHANNEL_MAP_SIDE_RIGHT:
        return {S::SurroundRight, 0x400};
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        return {S::SurroundRight, 0x4000};
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return {S::SurroundRight, 0x20000};
    case SF_CHANNEL_MAP_REAR_CENTER:
        return {S::BackCentre, 0x100};
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
        return {S::BackCentre, 0x10000};
    case SF_CHANNEL_MAP_LFE:
        return {S::Lfe, 0x8};
    default:
        return {S::Unknown, 0};
    }
}

std::int16_t toSample(float value)
{
    return static_cast<std::int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace

struct AudioDecoder::State {
    int fd = -1;
    std::int64_t size = 0;
    std::function<bool()> interrupted;
    // Bytes read so far, and how many may be read before the audio is found (-1: no bound).
    std::int64_t bytesRead = 0;
    std::int64_t readLimit = kHeaderReadLimit;
    bool overLimit = false;
    int readError = 0;

    SNDFILE *file = nullptr;
    PcmFormat source;
    PcmFormat output;
    // Output channel k is the sum of gains[k × source.channels + i] × input channel i; empty
    // when the channels go through as they are.
    std::vector<float> gains;
    std::uint32_t speakerMask = 0;
    std::vector<float> block;
    // 16-bit PCM, read as it is.
    bool sixteenBit = false;
    bool ended = false;
    std::string error;

    ~State()
    {
        if (file)
            sf_close(file);
        if (fd >= 0)
            ::close(fd);
    }

    bool isInterrupted() const { return interrupted && interrupted(); }

    static sf_count_t fileLength(void *self) { return static_cast<State *>(self)->size; }

    static sf_count_t seekTo(sf_count_t offset, int whence, void *self)
    {
        const off_t at = ::lseek(static_cast<State *>(self)->fd, offset, whence);
        return at < 0 ? -1 : at;
    }

    static sf_count_t tell(void *self) { return ::lseek(static_cast<State *>(self)->fd, 0, SEEK_CUR); }

    // A read that fails, is interrupted or goes over the limit reads nothing, which the
    // library takes for the end of the file; the state says which it was.
    static sf_count_t readBytes(void *buffer, sf_count_t count, void *self)
    {
        auto *state = static_cast<State *>(self);
        if (state->isInterrupted())
            return 0;
        if (state->readLimit >= 0) {
            const std::int64_t left = state->readLimit - state->bytesRead;
            if (left <= 0) {
                state->overLimit = true;
                return 0;
            }
            count = std::min<sf_count_t>(count, left);
        }
        ssize_t got;
        do {
            got = ::read(state->fd, buffer, static_cast<std::size_t>(count));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            state->readError = errno;
            return 0;
        }
        state->bytesRead += got;
        return got;
    }

    std::string open(const std::string &path, int mostChannels);
    std::vector<Place> places(int format) const;
    void placeInMaskOrder(const std::vector<Place> &placed);
    void end(std::string reason)
    {
        error = std::move(reason);
        ended = true;
    }
};

std::string AudioDecoder::State::open(const std::string &path, int mostChannels)
{
    if (mostChannels < 0 || mostChannels > kMaxChannels)
        return "the requested format is out of range";

    std::string reason;
    fd = openRegularFile(path, reason);
    if (fd < 0)
        return reason;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::strerror(errno);
    size = info.st_size;
    if (size == 0)
        return "an empty file";

    SF_VIRTUAL_IO io{fileLength, seekTo, readBytes, nullptr, tell};
    SF_INFO found{};
    file = sf_open_virtual(&io, SFM_READ, &found, this);
    if (!file) {
        if (overLimit)
            return "no audio within the first " + std::to_string(kHeaderReadLimit >> 20) + " MiB";
        if (isInterrupted())
            return "interrupted";
        if (readError)
            return std::string("reading failed: ") + std::strerror(readError);
        const int code = sf_error(nullptr);
        if (code == SF_ERR_UNRECOGNISED_FORMAT)
            return "not a recognised audio file";
        return std::string("damaged: ") + sf_error_number(code);
    }
    const int container = found.format & SF_FORMAT_TYPEMASK;
    if (std::find(kContainers.begin(), kContainers.end(), container) == kContainers.end()) {
        SF_FORMAT_INFO name{};
        name.format = container;
        sf_command(file, SFC_GET_FORMAT_MAJOR, &name, sizeof name);
        return std::string("not a WAV, FLAC, Ogg, MP3 or AIFF file (") + (name.name ? name.name : "unknown") + ")";
    }
    source = {found.samplerate, found.channels};
    sixteenBit = (found.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    if (!rateInRange(source.sampleRate))
        return "a sample rate of " + std::to_string(source.sampleRate) + " Hz is out of range";
    if (source.channels < 1)
        return "no channels";
    if (source.channels > kMaxChannels)
        return std::to_string(source.channels) + " channels, more than " + std::to_string(kMaxChannels);
    output = source;
    const std::vector<Place> placed = places(found.format);
    if (mostChannels != 0 && source.channels > mostChannels) {
        output.channels = std::min(mostChannels, 2);
        std::vector<Speaker> speakers(placed.size());
        std::transform(placed.begin(), placed.end(), speakers.begin(), [](Place p) { return p.speaker; });
        gains = downmixGains(speakers, output.channels);
        speakerMask = output.channels == 2 ? 0x3 : 0x4;
    } else {
        placeInMaskOrder(placed);
    }
    block.resize(kBlockFrames * static_cast<std::size_t>(source.channels));
    // From here on the file streams: its length is its own affair.
    readLimit = -1;
    return {};
}

// Where each channel sounds: by the file's own map, else by the order its format defines for
// the count, else nowhere in particular.
std::vector<Place> AudioDecoder::State::places(int format) const
{
    const auto count = static_cast<std::size_t>(source.channels);
    std::vector<int> map(count);
    if (!sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)))) {
        const int subtype = format & SF_FORMAT_SUBMASK;
        const bool vorbisOrder = subtype == SF_FORMAT_VORBIS || subtype == SF_FORMAT_OPUS;
        if (count <= std::size(kWaveOrder))
            map = (vorbisOrder ? kVorbisOrder : kWaveOrder)[count - 1];
        else
            std::fill(map.begin(), map.end(), SF_CHANNEL_MAP_INVALID);
    }
    std::vector<Place> placed(count);
    std::transform(map.begin(), map.end(), placed.begin(), placeOf);
    return placed;
}

// Channels that all have places of their own in the speaker mask go out in the mask's order,
// the order its readers take them in (WAV's, and FLAC's for up to 8), whatever order the
// file keeps them in: a permutation as gains. Others go out as they are, unplaced.
void AudioDecoder::State::placeInMaskOrder(const std::vector<Place> &placed)
{
    std::vector<std::size_t> order(placed.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&placed](std::size_t a, std::size_t b) { return placed[a].bit < placed[b].bit; });
    std::uint32_t mask = 0;
    for (const Place &p : placed) {
        if (p.bit == 0 || (mask & p.bit))
            return;
        mask |= p.bit;
    }
    speakerMask = mask;
    if (std::is_sorted(placed.begin(), placed.end(), [](Place a, Place b) { return a.bit < b.bit; }))
        return;
    gains.assign(placed.size() * placed.size(), 0.0f);
    for (std::size_t k = 0; k < order.size(); ++k)
        gains[k * placed.size() + order[k]] = 1.0f;
}

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string &path, int mostChannels, std::string &reason)
{
    return open(path, mostChannels, reason, {});
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string &path, int mostChannels, std::string &reason,
                                                 std::function<bool()> interrupted)
{
    auto state = std::make_unique<State>();
    state->interrupted = std::move(interrupted);
    reason = state->open(path, mostChannels);
    if (!reason.empty())
        return nullptr;
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(state)));
}

PcmFormat AudioDecoder::source() const
{
    return state_->source;
}

PcmFormat AudioDecoder::output() const
{
    return state_->output;
}

std::uint32_t AudioDecoder::speakerMask() const
{
    return state_->speakerMask;
}

const std::string &AudioDecoder::error() const
{
    return state_->error;
}

bool AudioDecoder::seek(std::uint64_t frame)
{
    State &state = *state_;
    if (!state.error.empty() || sf_seek(state.file, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
        return false;
    state.ended = false;
    return true;
}

std::size_t AudioDecoder::read(std::int16_t *out, std::size_t frames)
{
    State &state = *state_;
    const auto inputs = static_cast<std::size_t>(state.source.channels);
    const auto outputs = static_cast<std::size_t>(state.output.channels);
    std::size_t written = 0;
    while (written < frames && !state.ended) {
        if (state.isInterrupted()) {
            state.end("interrupted");
            break;
        }
        const auto want = static_cast<sf_count_t>(std::min(frames - written, kBlockFrames));
        sf_count_t got = 0;
        if (state.gains.empty() && state.sixteenBit) {
            // Samples the file holds as they go out: no round trip through floats.
            got = sf_readf_short(state.file, out + written * outputs, want);
            written += static_cast<std::size_t>(got);
        } else {
            got = sf_readf_float(state.file, state.block.data(), want);
            const float *in = state.block.data();
            for (sf_count_t f = 0; f < got; ++f, in += inputs, ++written) {
                std::int16_t *frame = out + written * outputs;
                if (state.gains.empty()) {
                    std::transform(in, in + inputs, frame, toSample);
                    continue;
                }
                for (std::size_t k = 0; k < outputs; ++k)
                    frame[k] = toSample(std::inner_product(in, in + inputs, state.gains.begin() + k * inputs, 0.0f));
            }
        }
        if (got < want) {
            if (state.isInterrupted())
                state.end("interrupted");
            else if (state.readError)
                state.end(std::string("reading failed: ") + std::strerror(state.readError));
            else if (const int code = sf_error(state.file))
                state.end(std::string("decoding failed: ") + sf_error_number(code));
            else
                state.ended = true;
        }
    }
    return written;
}

} // namespace orvane::media
