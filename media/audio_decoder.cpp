#include "media/audio_decoder.h"

#include "media/ffmpeg_error.h"
#include "media/regular_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::media {

namespace {

// Containers a recording may come in; anything else FFmpeg recognises (pictures, video,
// playlists that name other files) is refused before its demuxer runs.
constexpr const char *kContainers = "wav,w64,flac,ogg,mp3,aiff";
constexpr int kIoBufferSize = 64 * 1024;

bool rateInRange(int rate)
{
    return rate >= AudioDecoder::kMinSampleRate && rate <= AudioDecoder::kMaxSampleRate;
}

} // namespace

struct AudioDecoder::State {
    int fd = -1;
    // Taken once: FFmpeg asks for it at every chunk of a WAV header.
    std::int64_t size = 0;
    std::function<bool()> interrupted;
    // Bytes read so far, and how many may be read before the audio is found (-1: no bound).
    std::int64_t bytesRead = 0;
    std::int64_t readLimit = kHeaderReadLimit;
    bool overLimit = false;

    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    // Raw PCM goes in whole frames: a data chunk that ends inside a frame loses only that
    // part-frame, which the codec would take for damage.
    int pcmBlock = 0;
    // What the resampler was set up for: a stream whose frames change layout is not followed.
    AVChannelLayout frameLayout{};
    int frameRate = 0;
    int frameSampleFormat = -1;

    PcmFormat source;
    PcmFormat output;
    // One decoded frame, converted, and how much of it read() has handed out (in samples).
    std::vector<std::int16_t> pending;
    std::size_t pendingOffset = 0;
    bool ended = false;
    std::string error;

    ~State()
    {
        av_channel_layout_uninit(&frameLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            ::close(fd);
    }

    bool isInterrupted() const { return interrupted && interrupted(); }

    static int readBytes(void *opaque, std::uint8_t *buffer, int size)
    {
        auto *state = static_cast<State *>(opaque);
        if (state->isInterrupted())
            return AVERROR_EXIT;
        if (state->readLimit >= 0) {
            const std::int64_t left = state->readLimit - state->bytesRead;
            if (left <= 0) {
                state->overLimit = true;
                return AVERROR(EFBIG);
            }
            size = static_cast<int>(std::min<std::int64_t>(size, left));
        }
        ssize_t got;
        do {
            got = ::read(state->fd, buffer, static_cast<std::size_t>(size));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return AVERROR(errno);
        if (got == 0)
            return AVERROR_EOF;
        state->bytesRead += got;
        return static_cast<int>(got);
    }

    static std::int64_t seekTo(void *opaque, std::int64_t offset, int whence)
    {
        auto *state = static_cast<State *>(opaque);
        if (whence & AVSEEK_SIZE)
            return state->size;
        const off_t at = ::lseek(state->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    static int interruptCallback(void *opaque) { return static_cast<State *>(opaque)->isInterrupted(); }

    // The reason an FFmpeg call failed, in the terms of this file.
    std::string reasonFor(int result, const char *what) const
    {
        if (overLimit)
            return "no audio within the first " + std::to_string(kHeaderReadLimit >> 20) + " MiB";
        if (result == AVERROR_EXIT || isInterrupted())
            return "interrupted";
        return std::string(what) + ": " + ffmpegErrorText(result);
    }

    std::string open(const std::string &path, PcmFormat wanted);
    bool setUpResampler(const AVFrame &first);
    bool convert(const AVFrame *input);
    bool refill();
    void fail(std::string reason)
    {
        error = std::move(reason);
        ended = true;
        pending.clear();
        pendingOffset = 0;
    }
};

std::string AudioDecoder::State::open(const std::string &path, PcmFormat wanted)
{
    if ((wanted.sampleRate != 0 && !rateInRange(wanted.sampleRate)) || wanted.channels < 0 ||
        wanted.channels > kMaxChannels)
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

    // FFmpeg takes a big-endian WAV's samples for little-endian ones and would play noise.
    char magic[4] = {};
    if (::pread(fd, magic, sizeof magic, 0) == sizeof magic && std::memcmp(magic, "RIFX", 4) == 0)
        return "a big-endian (RIFX) WAV file, which is not supported";

    auto *buffer = static_cast<std::uint8_t *>(av_malloc(kIoBufferSize));
    if (!buffer)
        return "out of memory";
    io = avio_alloc_context(buffer, kIoBufferSize, 0, this, readBytes, nullptr, seekTo);
    if (!io) {
        av_free(buffer);
        return "out of memory";
    }

    const AVInputFormat *container = nullptr;
    int result = av_probe_input_buffer2(io, &container, "", nullptr, 0, 0);
    if (result < 0)
        return overLimit || isInterrupted() ? reasonFor(result, "") : "not a recognised audio file";
    if (av_match_list(container->name, kContainers, ',') <= 0)
        return std::string("not a WAV, FLAC, Ogg or MP3 file (") + container->name + ")";

    format = avformat_alloc_context();
    if (!format)
        return "out of memory";
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->interrupt_callback = {interruptCallback, this};
    result = avformat_open_input(&format, "", container, nullptr);
    if (result < 0)
        return reasonFor(result, "damaged");
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0)
        return reasonFor(result, "damaged");

    const AVCodec *decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND)
        return overLimit ? reasonFor(stream, "") : "no audio stream";
    if (stream < 0 || !decoder) {
        const AVCodecDescriptor *codecName =
            stream >= 0 ? avcodec_descriptor_get(format->streams[stream]->codecpar->codec_id) : nullptr;
        return std::string("no decoder for its audio") + (codecName ? std::string(" (") + codecName->name + ")" : "");
    }
    const AVCodecParameters &parameters = *format->streams[stream]->codecpar;
    source = {parameters.sample_rate, parameters.ch_layout.nb_channels};
    if (!rateInRange(source.sampleRate))
        return "a sample rate of " + std::to_string(source.sampleRate) + " Hz is out of range";
    if (source.channels < 1 || source.channels > kMaxChannels)
        return std::to_string(source.channels) + " channels";
    output = {wanted.sampleRate ? wanted.sampleRate : source.sampleRate,
              wanted.channels ? wanted.channels : source.channels};

    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!codec || !packet || !frame)
        return "out of memory";
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters.codec_id);
    if (descriptor && std::string_view(descriptor->name).starts_with("pcm_"))
        pcmBlock = parameters.block_align;
    result = avcodec_parameters_to_context(codec, &parameters);
    if (result >= 0)
        result = avcodec_open2(codec, decoder, nullptr);
    if (result < 0)
        return reasonFor(result, "its audio cannot be decoded");

    // From here on the file streams: its length is its own affair.
    readLimit = -1;
    return {};
}

bool AudioDecoder::State::setUpResampler(const AVFrame &first)
{
    if (av_channel_layout_copy(&frameLayout, &first.ch_layout) < 0)
        return false;
    frameRate = first.sample_rate;
    frameSampleFormat = first.format;
    if (!rateInRange(frameRate) || frameLayout.nb_channels < 1 || frameLayout.nb_channels > kMaxChannels) {
        fail("its frames have an absurd format");
        return false;
    }
    AVChannelLayout in{};
    AVChannelLayout out{};
    // Without a channel order the count's default order is the best guess, as players make.
    if (frameLayout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, frameLayout.nb_channels);
    else
        av_channel_layout_copy(&in, &frameLayout);
    av_channel_layout_default(&out, output.channels);
    int result = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, output.sampleRate, &in,
                                     static_cast<AVSampleFormat>(first.format), first.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (result >= 0)
        result = swr_init(resampler);
    if (result < 0) {
        fail(reasonFor(result, "cannot convert its audio"));
        return false;
    }
    return true;
}

bool AudioDecoder::State::convert(const AVFrame *input)
{
    if (input && !resampler && !setUpResampler(*input))
        return false;
    if (!resampler)
        return true; // the stream ended before its first frame
    if (input && (input->sample_rate != frameRate || input->format != frameSampleFormat ||
                  av_channel_layout_compare(&input->ch_layout, &frameLayout) != 0)) {
        fail("its format changes mid-stream");
        return false;
    }
    const int inFrames = input ? input->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler, inFrames);
    if (capacity <= 0)
        return true;
    pending.resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(output.channels));
    auto *out = reinterpret_cast<std::uint8_t *>(pending.data());
    const int got = swr_convert(resampler, &out, capacity,
                                input ? const_cast<const std::uint8_t **>(input->extended_data) : nullptr, inFrames);
    if (got < 0) {
        fail(reasonFor(got, "cannot convert its audio"));
        return false;
    }
    pending.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(output.channels));
    pendingOffset = 0;
    return true;
}

// Decodes until some converted samples are pending; false at the end of the stream.
bool AudioDecoder::State::refill()
{
    pending.clear();
    pendingOffset = 0;
    while (pending.empty()) {
        if (ended)
            return false;
        if (isInterrupted()) {
            fail("interrupted");
            return false;
        }
        int result = avcodec_receive_frame(codec, frame);
        if (result == 0) {
            const bool converted = convert(frame);
            av_frame_unref(frame);
            if (!converted)
                return false;
            continue;
        }
        if (result == AVERROR_EOF) {
            ended = true;
            if (!convert(nullptr)) // the resampler's last samples
                return false;
            continue;
        }
        if (result != AVERROR(EAGAIN)) {
            fail(reasonFor(result, "decoding failed"));
            return false;
        }
        result = av_read_frame(format, packet);
        // Demuxers take a failed read for the end of the file; it is not.
        if (result == AVERROR_EOF && io->error < 0 && io->error != AVERROR_EOF)
            result = io->error;
        if (result == AVERROR_EOF) {
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (result < 0) {
            fail(reasonFor(result, "reading failed"));
            return false;
        }
        if (packet->stream_index == stream && pcmBlock > 0)
            packet->size -= packet->size % pcmBlock;
        if (packet->stream_index == stream && packet->size > 0)
            result = avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (result < 0) {
            fail(reasonFor(result, "decoding failed"));
            return false;
        }
    }
    return true;
}

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string &path, PcmFormat wanted, std::string &reason)
{
    return open(path, wanted, reason, {});
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string &path, PcmFormat wanted, std::string &reason,
                                                 std::function<bool()> interrupted)
{
    auto state = std::make_unique<State>();
    state->interrupted = std::move(interrupted);
    reason = state->open(path, wanted);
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

const std::string &AudioDecoder::error() const
{
    return state_->error;
}

std::size_t AudioDecoder::read(std::int16_t *out, std::size_t frames)
{
    State &state = *state_;
    const auto channels = static_cast<std::size_t>(state.output.channels);
    std::size_t written = 0;
    while (written < frames) {
        if (state.pendingOffset == state.pending.size() && !state.refill())
            break;
        const std::size_t take = std::min((state.pending.size() - state.pendingOffset) / channels, frames - written);
        std::copy_n(state.pending.begin() + static_cast<std::ptrdiff_t>(state.pendingOffset), take * channels,
                    out + written * channels);
        state.pendingOffset += take * channels;
        written += take;
    }
    return written;
}

} // namespace orvane::media
