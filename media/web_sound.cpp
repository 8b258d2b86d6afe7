/*
 * Turns a recording into AAC by pulling sound through three stages: the decoder yields 16-bit
 * samples, Converted brings them to the codec's rate and channels, and Encoder makes packets of
 * them for the container. encodeWebSound drives the loop, filling one codec frame at a time. An
 * Encoder has to be opened, sent its frames in order and then finished. The pending file is
 * committed as the last step of finish(), so a failure before that returns with nothing committed.
 * Error text passes from Encoder's own field into the caller's `reason`.
 */
#include "media/web_sound.h"

#include "media/audio_decoder.h"
#include "media/ffmpeg_error.h"
#include "media/pending_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane::media {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::int64_t kBitRate = 96000;

// Owns the FFmpeg objects and the pending file of one output. The destructor body runs before the
// members are destroyed, so the muxer's handle is closed by the time `file` goes away.
struct Encoder {
    std::unique_ptr<PendingFile> file;
    AVFormatContext *muxer = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    // Frames sent so far, and so the next frame's pts, as the time base is 1 / kRate: with frames
    // of 1024 it runs 0, 1024, 2048.
    std::int64_t samples = 0;
    std::string error;

    ~Encoder()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (muxer) {
            // Still set only if encoding stopped before finish() closed it, as avio_closep nulls
            // the pointer.
            if (muxer->pb)
                avio_closep(&muxer->pb);
            avformat_free_context(muxer);
        }
    }

    bool fail(const std::string &what, int code)
    {
        error = what + ": " + ffmpegErrorText(code);
        return false;
    }

    bool open(const std::string &target)
    {
        file = PendingFile::create(target, error);
        if (!file)
            return false;
        // By that name the muxer also reads the file back to move the index to the front.
        if (const int code = avformat_alloc_output_context2(&muxer, nullptr, "ipod", file->name().c_str()); code < 0)
            return fail("cannot set up the container", code);
        const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac || !frame || !packet) {
            error = "no AAC encoder in this FFmpeg";
            return false;
        }
        codec = avcodec_alloc_context3(aac);
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->sample_rate = kRate;
        codec->bit_rate = kBitRate;
        codec->time_base = {1, kRate};
        av_channel_layout_default(&codec->ch_layout, kChannels);
        // Such a container keeps the codec's setup data in its header, not in the packets. The
        // encoder must be told before it is opened.
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int code = avcodec_open2(codec, aac, nullptr); code < 0)
            return fail("cannot open the AAC encoder", code);
        stream = avformat_new_stream(muxer, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            error = "out of memory";
            return false;
        }
        stream->time_base = codec->time_base;
        if (const int code = avio_open(&muxer->pb, file->name().c_str(), AVIO_FLAG_WRITE); code < 0)
            return fail("cannot write", code);
        AVDictionary *options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        // The muxer may replace the stream's time base here, so send() rescales packets to
        // whatever it chose.
        const int code = avformat_write_header(muxer, &options);
        av_dict_free(&options);
        if (code < 0)
            return fail("cannot write", code);
        frame->format = codec->sample_fmt;
        // frame_size is known only once the codec is open. The buffer is made for a full frame, so
        // a shorter last one fits too.
        frame->nb_samples = codec->frame_size;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = "out of memory";
            return false;
        }
        return true;
    }

    // Sends `frames` interleaved 16-bit frames, or the end of the sound when nullptr.
    bool send(const std::int16_t *pcm, int frames)
    {
        if (pcm) {
            // The encoder may still hold a reference to the buffer of the previous call, which
            // must not be overwritten.
            if (av_frame_make_writable(frame) < 0) {
                error = "out of memory";
                return false;
            }
            // The codec takes one float plane per channel, so the interleaved samples are split.
            // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
            for (int c = 0; c < kChannels; ++c) {
                auto *plane = reinterpret_cast<float *>(frame->extended_data[c]);
                for (int i = 0; i < frames; ++i)
                    plane[i] = pcm[i * kChannels + c] / 32768.0f;
            }
            frame->nb_samples = frames;
            frame->pts = samples;
            samples += frames;
        }
        if (const int code = avcodec_send_frame(codec, pcm ? frame : nullptr); code < 0)
            return fail("the encoder failed", code);
        // A frame may yield no packet or several: take them until the encoder wants more input
        // (EAGAIN) or, after the null frame, has no more (EOF).
        for (;;) {
            const int code = avcodec_receive_packet(codec, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail("the encoder failed", code);
            packet->stream_index = stream->index;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            // This takes over the packet's data and leaves it blank, ready for the next receive.
            if (const int written = av_interleaved_write_frame(muxer, packet); written < 0)
                return fail("cannot write", written);
        }
    }

    // The order matters: the delayed packets come out first, the trailer then completes the index,
    // and closing flushes buffered bytes, whose write errors show up only there. The commit comes
    // after all three have succeeded.
    bool finish()
    {
        if (!send(nullptr, 0))
            return false;
        if (const int code = av_write_trailer(muxer); code < 0)
            return fail("cannot write", code);
        if (const int code = avio_closep(&muxer->pb); code < 0)
            return fail("cannot write", code);
        return file->commit(error);
    }
};

// The decoder's sound at its own rate and channels, converted to the codec's.
class Converted {
public:
    explicit Converted(AudioDecoder &decoder) : decoder_(decoder) {}
    ~Converted() { swr_free(&resampler_); }
    Converted(const Converted &) = delete;
    Converted &operator=(const Converted &) = delete;

    bool open(std::string &reason)
    {
        const PcmFormat from = decoder_.output();
        AVChannelLayout in{};
        AVChannelLayout out{};
        av_channel_layout_default(&in, from.channels);
        av_channel_layout_default(&out, kChannels);
        int code = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, kRate, &in, AV_SAMPLE_FMT_S16,
                                       from.sampleRate, 0, nullptr);
        if (code >= 0)
            code = swr_init(resampler_);
        if (code < 0)
            reason = "cannot convert the sound: " + ffmpegErrorText(code);
        return code >= 0;
    }

    // Up to `frames` frames at the codec's rate and channels; 0 at the end.
    std::size_t read(std::int16_t *out, std::size_t frames)
    {
        // Stops short only when the recording has ended. One block of 4096 frames at 48 kHz gives
        // about 3763 at 44.1 kHz, enough for three reads of 1024; the rest waits in converted_.
        while (converted_.size() < frames * kChannels && !drained_)
            refill();
        const std::size_t take = std::min(frames, converted_.size() / kChannels);
        std::copy_n(converted_.begin(), take * kChannels, out);
        converted_.erase(converted_.begin(), converted_.begin() + static_cast<std::ptrdiff_t>(take * kChannels));
        return take;
    }

private:
    static constexpr std::size_t kBlockFrames = 4096;

    // Converts the next block of the recording, or at its end what the resampler holds.
    void refill()
    {
        const auto channels = static_cast<std::size_t>(decoder_.output().channels);
        input_.resize(kBlockFrames * channels);
        const std::size_t read = decoder_.read(input_.data(), kBlockFrames);
        // Set before converting, so the final pass still appends the resampler's tail, and read()
        // then stops refilling.
        drained_ = read == 0;
        // An upper bound that counts what the resampler already holds; the buffer is cut back to
        // the real count below.
        const int room = swr_get_out_samples(resampler_, static_cast<int>(read));
        if (room <= 0)
            return;
        const std::size_t at = converted_.size();
        converted_.resize(at + static_cast<std::size_t>(room) * kChannels);
        auto *target = reinterpret_cast<std::uint8_t *>(converted_.data() + at);
        const auto *source = reinterpret_cast<const std::uint8_t *>(input_.data());
        const int got = swr_convert(resampler_, &target, room, read ? &source : nullptr, static_cast<int>(read));
        converted_.resize(at + static_cast<std::size_t>(std::max(got, 0)) * kChannels);
    }

    AudioDecoder &decoder_;
    SwrContext *resampler_ = nullptr;
    std::vector<std::int16_t> input_;
    std::vector<std::int16_t> converted_;
    bool drained_ = false;
};

} // namespace

bool encodeWebSound(const std::string &source, const std::string &target, std::string &reason)
{
    const auto decoder = AudioDecoder::open(source, kChannels, reason);
    if (!decoder)
        return false;
    Converted sound(*decoder);
    if (!sound.open(reason))
        return false;
    // Made only after the source has opened and can be converted, so a bad recording creates no
    // output file.
    Encoder encoder;
    if (!encoder.open(target)) {
        reason = encoder.error;
        return false;
    }
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(encoder.codec->frame_size) * kChannels);
    // The codec takes whole frames of its own size; the decoder may hand over fewer.
    std::size_t filled = 0;
    // A full frame goes out at once, a partial one only when a read gives 0. With frames of 1024,
    // 2500 frames go out as 1024, 1024 and 452.
    for (;;) {
        const std::size_t frameSize = static_cast<std::size_t>(encoder.codec->frame_size);
        const std::size_t got = sound.read(pcm.data() + filled * kChannels, frameSize - filled);
        filled += got;
        if (got == 0 || filled == frameSize) {
            if (filled > 0 && !encoder.send(pcm.data(), static_cast<int>(filled))) {
                reason = encoder.error;
                return false;
            }
            if (got == 0)
                break;
            filled = 0;
        }
    }
    // A read of 0 does not tell the end from a failure, so the decoder is asked before a cut-off
    // recording could be committed.
    if (!decoder->error().empty()) {
        reason = decoder->error();
        return false;
    }
    if (!encoder.finish()) {
        reason = encoder.error;
        return false;
    }
    return true;
}

} // namespace orvane::media
