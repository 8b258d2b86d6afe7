#include "media/video_encoder.h"

#include "media/ffmpeg_error.h"
#include "media/pending_file.h"
#include "media/picture_filter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvane::media {

namespace {

// What each kind of file holds and how its codecs are set up.
//
// H.264: preset "fast" with CRF 18 and the animation tuning. The pictures are flat colour
// with 1-pixel lines, which the animation tuning (more reference frames, lighter deblocking)
// keeps sharp; CRF 18 is close to transparent. The file is small anyway (the surface
// changes a little each tick): "medium" and "slow" shrink it by about 2 % for 30 % and 80 %
// more time.
// VP9: constant quality 32 at realtime speed 5 with row multithreading. A frame 1000 pixels
// wide takes only two tile columns, so libvpx's "good" mode keeps about two cores busy and
// runs near three times real time; realtime speed 5 is four times faster for a file about
// 6 % larger.
// FFV1 version 3 with sliced, checksummed frames, every one a key frame for cutting.
// A key frame every 27 frames (about 5 s) keeps seeking quick in the lossy files.
// GIF: a palette made for each picture from its own colours (at most 255 and the transparent
// one, which the encoder uses for what did not change), so that a surface of few colours
// keeps them exactly; no dithering, which would speckle its flat areas. Its clock counts
// hundredths of a second.
// WebP: lossless at the least effort; its clock counts milliseconds.
//
// Threads: 1.5 for each core this process may run on, as x264 counts for itself, up to a
// format's most. Each x264 thread holds frames of its own, and past 8 a picture 48
// macroblock rows high gives no more work to share: on 15 cores its own 22 threads held
// 110 MiB more than 8 for no more speed. Two tile columns are all VP9 cuts a picture 1000
// pixels wide into; 4 threads run it as fast as 8, in 70 MiB less. FFV1's slices share out
// to every core and hold nothing more for it: its count is FFmpeg's. A larger picture has
// more rows and tile columns to share: the most grows with the square root of its samples,
// so 1080p takes 13 x264 threads (8 took 35 % longer) and 7 VP9 ones, and 4:4:4, with twice
// 4:2:0's samples, 11 and 6 at 1000 × 767.
struct FormatChoice {
    VideoFormat format;
    const char *muxer;
    const char *muxerOptions;
    const char *videoCodec;
    AVPixelFormat pixels;
    AVPixelFormat fullColourPixels; // AV_PIX_FMT_NONE: `pixels` keep every colour already
    const char *videoOptions;
    int mostThreads;            // 0: the codec's own count
    int clock;                  // the timestamps' units a second; 0: one a frame
    const char *audioCodec;     // nullptr: no sound
    int audioBitRatePerChannel; // 0: lossless
};

constexpr std::array kFormats{
    FormatChoice{VideoFormat::Mp4, "mp4", "movflags=+faststart", "libx264", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV444P,
                 "preset=fast:crf=18:tune=animation:g=27", 8, 0, "aac", 64000},
    FormatChoice{VideoFormat::WebM, "webm", "", "libvpx-vp9", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV444P,
                 "deadline=realtime:cpu-used=5:row-mt=1:tile-columns=2:crf=32:b=0:g=27", 4, 0, "libopus", 64000},
    FormatChoice{VideoFormat::Matroska, "matroska", "", "ffv1", AV_PIX_FMT_BGR0, AV_PIX_FMT_NONE,
                 "level=3:slices=24:slicecrc=1:g=1", 0, 0, "flac", 0},
    FormatChoice{VideoFormat::Gif, "gif", "loop=0", "gif", AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE, "", 0, 100, nullptr, 0},
    FormatChoice{VideoFormat::WebP, "webp", "loop=0", "libwebp_anim", AV_PIX_FMT_RGB32, AV_PIX_FMT_NONE,
                 "lossless=1:compression_level=0", 0, 1000, nullptr, 0},
};

// The palette the GIF's pictures are mapped onto, made for each of them.
constexpr char kPaletteFilter[] = "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none";

const FormatChoice &choiceFor(VideoFormat format)
{
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [format](const FormatChoice &c) { return c.format == format; });
}

struct Options {
    AVDictionary *dict = nullptr;
    explicit Options(const char *text) { av_dict_parse_string(&dict, text, "=", ":", 0); }
    ~Options() { av_dict_free(&dict); }
    // What the codec or muxer did not know, as "name, name".
    std::string unused() const
    {
        std::string names;
        for (const AVDictionaryEntry *e = nullptr; (e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX));)
            names += (names.empty() ? "" : ", ") + std::string(e->key);
        return names;
    }
};

struct CodecDeleter {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
struct ResampleDeleter {
    void operator()(SwrContext *s) const { swr_free(&s); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The sample at `sampleRate` that starts `frame` frames of `rate` after `ms` milliseconds.
std::int64_t sampleAt(std::int64_t ms, std::int64_t frame, FrameRate rate, int sampleRate)
{
    const std::int64_t per = 1000LL * rate.frames;
    return ((ms * rate.frames + frame * rate.seconds * 1000LL) * sampleRate + per / 2) / per;
}

struct Encoding {
    const FormatChoice &choice;
    VideoEncoder::Settings settings;
    std::string path;
    std::unique_ptr<PendingFile> file; // where everything goes until it is complete
    std::string error;

    AVFormatContext *muxer = nullptr;
    CodecPtr video;
    AVStream *videoStream = nullptr;
    FramePtr picture;
    FramePtr source; // the picture handed in, as the scaler takes it
    std::unique_ptr<SwsContext, ScaleDeleter> scaler;
    std::unique_ptr<PictureFilter> palette; // a GIF's: its pictures mapped onto their colours
    FramePtr paletted;
    std::vector<std::uint32_t> padded; // the picture with its last column and row repeated
    std::int64_t framesWritten = 0;

    CodecPtr audio;
    AVStream *audioStream = nullptr;
    FramePtr sound;
    std::unique_ptr<SwrContext, ResampleDeleter> resampler; // none when the codec takes the source as it is
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;         // converted samples not yet encoded
    std::vector<std::int16_t> input;
    std::int64_t samplesIn = 0;  // source frames pulled, silence included
    std::int64_t samplesOut = 0; // codec frames sent to the encoder
    bool sourceEnded = false;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};

    Encoding(const FormatChoice &c, VideoEncoder::Settings s, std::string p)
        : choice(c)
        , settings(std::move(s))
        , path(std::move(p))
    {
    }

    ~Encoding()
    {
        if (muxer) {
            if (muxer->pb)
                avio_closep(&muxer->pb);
            avformat_free_context(muxer);
        }
    }

    bool fail(const std::string &what)
    {
        error = what;
        return false;
    }
    bool fail(const std::string &what, int code) { return fail(what + ": " + ffmpegErrorText(code)); }

    // 0 leaves the count to FFmpeg; av_cpu_count() counts the cores the process may run on.
    int threads() const
    {
        if (choice.mostThreads == 0)
            return 0;
        // Samples a picture, against 4:2:0's 1000 × 768.
        const double planes = pixels() == AV_PIX_FMT_YUV444P ? 3.0 : 1.5;
        const double side = std::sqrt(double(codedWidth()) * codedHeight() * planes / (1000.0 * 768.0 * 1.5));
        const int most = std::max(choice.mostThreads, int(std::lround(choice.mostThreads * side)));
        return std::clamp(av_cpu_count() * 3 / 2, 1, most);
    }

    // The codec's pixels; 4:2:0 needs even sizes.
    AVPixelFormat pixels() const
    {
        return settings.fullColour && choice.fullColourPixels != AV_PIX_FMT_NONE ? choice.fullColourPixels
                                                                                 : choice.pixels;
    }
    bool evenSize() const { return pixels() == AV_PIX_FMT_YUV420P; }
    bool yuv() const { return pixels() == AV_PIX_FMT_YUV420P || pixels() == AV_PIX_FMT_YUV444P; }
    int codedWidth() const { return evenSize() ? (settings.width + 1) & ~1 : settings.width; }
    int codedHeight() const { return evenSize() ? (settings.height + 1) & ~1 : settings.height; }

    // Frame `index`'s time in the codec's units: the frame count itself, or the nearest tick
    // of the format's clock, so that no run of frames drifts from its time by more than one.
    std::int64_t timeOf(std::int64_t index) const
    {
        if (!choice.clock)
            return index;
        const std::int64_t per = settings.rate.frames;
        return (index * choice.clock * settings.rate.seconds + per / 2) / per;
    }

    CodecPtr openCodec(const char *name, AVStream *&stream, const std::function<void(AVCodecContext &)> &setUp,
                       const char *options)
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(name);
        if (!codec) {
            fail(std::string("no ") + name + " encoder in this FFmpeg");
            return nullptr;
        }
        CodecPtr context(avcodec_alloc_context3(codec));
        setUp(*context);
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Options settings(options);
        if (const int code = avcodec_open2(context.get(), codec, &settings.dict); code < 0) {
            fail(std::string("cannot open the ") + name + " encoder", code);
            return nullptr;
        }
        if (!settings.unused().empty()) {
            fail(std::string("the ") + name + " encoder does not know " + settings.unused());
            return nullptr;
        }
        stream = avformat_new_stream(muxer, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, context.get()) < 0) {
            fail("out of memory");
            return nullptr;
        }
        stream->time_base = context->time_base;
        return context;
    }

    bool openVideo()
    {
        video = openCodec(
            choice.videoCodec, videoStream,
            [this](AVCodecContext &c) {
                c.width = codedWidth();
                c.height = codedHeight();
                c.pix_fmt = pixels();
                c.framerate = {settings.rate.frames, settings.rate.seconds};
                c.time_base = choice.clock ? AVRational{1, choice.clock} : av_inv_q(c.framerate);
                if (yuv()) {
                    c.colorspace = AVCOL_SPC_BT709;
                    c.color_primaries = AVCOL_PRI_BT709;
                    c.color_trc = AVCOL_TRC_BT709;
                    c.color_range = AVCOL_RANGE_MPEG;
                }
            },
            (choice.videoOptions + std::string(*choice.videoOptions ? ":" : "") +
             "threads=" + std::to_string(threads()))
                .c_str());
        if (!video)
            return false;
        videoStream->avg_frame_rate = video->framerate;
        videoStream->r_frame_rate = video->framerate;

        picture.reset(av_frame_alloc());
        // The palette is made from the pictures as they are handed in.
        picture->format = pixels() == AV_PIX_FMT_PAL8 ? AV_PIX_FMT_BGR0 : video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        if (av_frame_get_buffer(picture.get(), 0) < 0)
            return fail("out of memory");
        if (pixels() == AV_PIX_FMT_PAL8) {
            palette = PictureFilter::create(kPaletteFilter, video->width, video->height, AV_PIX_FMT_BGR0,
                                            AV_PIX_FMT_PAL8, video->time_base, error);
            paletted.reset(av_frame_alloc());
            if (!palette)
                return false;
            if (!paletted)
                return fail("out of memory");
        }
        if (yuv()) {
            scaler.reset(sws_alloc_context());
            SwsContext *s = scaler.get();
            if (!s || av_opt_set_int(s, "srcw", video->width, 0) < 0 ||
                av_opt_set_int(s, "srch", video->height, 0) < 0 ||
                av_opt_set_int(s, "src_format", AV_PIX_FMT_BGR0, 0) < 0 ||
                av_opt_set_int(s, "dstw", video->width, 0) < 0 || av_opt_set_int(s, "dsth", video->height, 0) < 0 ||
                av_opt_set_int(s, "dst_format", pixels(), 0) < 0 ||
                av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0) < 0 || av_opt_set_int(s, "threads", threads(), 0) < 0 ||
                sws_init_context(s, nullptr, nullptr) < 0)
                return fail("cannot convert the pictures to the codec's pixels");
            source.reset(av_frame_alloc());
            if (!source)
                return fail("out of memory");
            source->format = AV_PIX_FMT_BGR0;
            source->width = video->width;
            source->height = video->height;
            // Tagged BT.709 above; the conversion has to agree.
            const int *coefficients = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        }
        if (codedWidth() != settings.width || codedHeight() != settings.height)
            padded.resize(std::size_t(codedWidth()) * codedHeight());
        return true;
    }

    static AVSampleFormat sampleFormatFor(const AVCodec &codec)
    {
        for (const AVSampleFormat *f = codec.sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_S16)
                return *f;
        return codec.sample_fmts ? codec.sample_fmts[0] : AV_SAMPLE_FMT_S16;
    }

    // The source's rate when the codec takes it, else 48 kHz (or the codec's first).
    static int sampleRateFor(const AVCodec &codec, int source)
    {
        if (!codec.supported_samplerates) {
            // FLAC's encoder lists no rates, but its frame headers state only those below
            // 65535 Hz to the hertz and those below 655350 Hz to ten.
            const bool stated = source < 65535 || (source % 10 == 0 && source < 655350);
            return codec.id != AV_CODEC_ID_FLAC || stated ? source : 48000;
        }
        for (const int *r = codec.supported_samplerates; *r; ++r)
            if (*r == source)
                return source;
        for (const int *r = codec.supported_samplerates; *r; ++r)
            if (*r == 48000)
                return 48000;
        return codec.supported_samplerates[0];
    }

    // The places the recording states for its channels where the encoder takes them, else the
    // usual ones for the count (AAC refuses a mono front left or a stereo pair at the back).
    static void layoutOf(const AudioSource &source, AVCodecContext &c)
    {
        AVChannelLayout usual{};
        av_channel_layout_default(&usual, source.format.channels);
        if (source.speakerMask == 0 || av_channel_layout_from_mask(&c.ch_layout, source.speakerMask) < 0 ||
            c.ch_layout.nb_channels != source.format.channels ||
            (av_channel_layout_compare(&c.ch_layout, &usual) != 0 && !opens(c)))
            av_channel_layout_copy(&c.ch_layout, &usual);
        av_channel_layout_uninit(&usual);
    }

    // Whether the encoder opens with the context's settings, tried on one of its own: encoders
    // list no layouts, each refuses what it cannot place when it opens.
    static bool opens(const AVCodecContext &c)
    {
        CodecPtr trial(avcodec_alloc_context3(c.codec));
        if (!trial || av_channel_layout_copy(&trial->ch_layout, &c.ch_layout) < 0)
            return false;
        trial->sample_fmt = c.sample_fmt;
        trial->sample_rate = c.sample_rate;
        trial->bit_rate = c.bit_rate;
        trial->time_base = c.time_base;
        return avcodec_open2(trial.get(), c.codec, nullptr) == 0;
    }

    bool openAudio()
    {
        const AudioSource &source = *settings.audio;
        audio = openCodec(
            choice.audioCodec, audioStream,
            [this, &source](AVCodecContext &c) {
                c.sample_fmt = sampleFormatFor(*c.codec);
                c.sample_rate = sampleRateFor(*c.codec, source.format.sampleRate);
                c.bit_rate = std::int64_t(choice.audioBitRatePerChannel) * source.format.channels;
                c.time_base = {1, c.sample_rate};
                layoutOf(source, c);
            },
            "");
        if (!audio)
            return false;
        if (audio->sample_fmt != AV_SAMPLE_FMT_S16 || audio->sample_rate != source.format.sampleRate) {
            // The same places in and out: nothing is moved from where the encoder puts it.
            SwrContext *swr = nullptr;
            if (swr_alloc_set_opts2(&swr, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &audio->ch_layout,
                                    AV_SAMPLE_FMT_S16, source.format.sampleRate, 0, nullptr) < 0 ||
                swr_init(swr) < 0) {
                swr_free(&swr);
                return fail("cannot convert the sound to the codec's samples");
            }
            resampler.reset(swr);
        }
        fifo.reset(av_audio_fifo_alloc(audio->sample_fmt, source.format.channels, 4096));
        sound.reset(av_frame_alloc());
        if (!fifo || !sound)
            return fail("out of memory");
        for (std::int64_t skip = sourceSample(0); skip > 0; skip -= 4096)
            pull(std::min<std::int64_t>(skip, 4096));
        return true;
    }

    bool addChapters()
    {
        if (!holdsChapters(choice.format))
            return true;
        for (const Chapter &c : settings.chapters) {
            void *grown = av_realloc_array(muxer->chapters, muxer->nb_chapters + 1, sizeof(AVChapter *));
            if (!grown)
                return fail("out of memory");
            muxer->chapters = static_cast<AVChapter **>(grown);
            auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
            if (!chapter)
                return fail("out of memory");
            muxer->chapters[muxer->nb_chapters++] = chapter;
            chapter->id = muxer->nb_chapters;
            chapter->time_base = {1, 1000};
            chapter->start = c.startMs;
            chapter->end = c.endMs;
            if (av_dict_set(&chapter->metadata, "title", c.title.c_str(), 0) < 0)
                return fail("out of memory");
        }
        return true;
    }

    bool open()
    {
        file = PendingFile::create(path, error);
        if (!file)
            return false;
        // By that name the mp4 muxer also reads the file back for its fast-start pass.
        if (const int code = avformat_alloc_output_context2(&muxer, nullptr, choice.muxer, file->name().c_str());
            code < 0)
            return fail("cannot set up the container", code);
        if (!openVideo() || (settings.audio && choice.audioCodec && !openAudio()) || !addChapters())
            return false;
        if (const int code = avio_open(&muxer->pb, file->name().c_str(), AVIO_FLAG_WRITE); code < 0)
            return fail(ffmpegErrorText(code));
        Options options(choice.muxerOptions);
        if (const int code = avformat_write_header(muxer, &options.dict); code < 0)
            return fail(ffmpegErrorText(code));
        return true;
    }

    // Hands every packet the codec has ready to the muxer.
    bool drain(AVCodecContext &codec, AVStream &stream)
    {
        for (;;) {
            const int code = avcodec_receive_packet(&codec, packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail("the encoder failed", code);
            if (packet->duration == 0 && &codec == video.get() && !choice.clock)
                packet->duration = 1;
            if (&codec == audio.get() && choice.format == VideoFormat::WebM) {
                // Matroska readers take the codec's priming off every block's time, and this
                // muxer does not add it on: unshifted, the first packet would fall before 0
                // and move the pictures off their 189 ms grid.
                packet->pts += codec.initial_padding;
                packet->dts += codec.initial_padding;
            }
            packet->stream_index = stream.index;
            av_packet_rescale_ts(packet.get(), codec.time_base, stream.time_base);
            if (const int written = av_interleaved_write_frame(muxer, packet.get()); written < 0)
                return fail(ffmpegErrorText(written));
        }
    }

    bool send(AVCodecContext &codec, AVStream &stream, const AVFrame *frame)
    {
        if (const int code = avcodec_send_frame(&codec, frame); code < 0)
            return fail("the encoder failed", code);
        return drain(codec, stream);
    }

    bool writePicture(const std::uint8_t *pixels, std::ptrdiff_t stride, int count)
    {
        if (!padded.empty()) {
            const int w = settings.width, h = settings.height, cw = codedWidth();
            for (int y = 0; y < codedHeight(); ++y) {
                const auto *row = reinterpret_cast<const std::uint32_t *>(pixels + std::min(y, h - 1) * stride);
                std::uint32_t *out = padded.data() + std::size_t(y) * cw;
                std::copy(row, row + w, out);
                std::fill(out + w, out + cw, row[w - 1]);
            }
            pixels = reinterpret_cast<const std::uint8_t *>(padded.data());
            stride = cw * std::ptrdiff_t(sizeof(std::uint32_t));
        }
        if (const int code = av_frame_make_writable(picture.get()); code < 0)
            return fail("out of memory", code);
        if (scaler) {
            // Lent to the scaler in a buffer that frees nothing: without a buffer it would
            // copy the picture whole.
            source->data[0] = const_cast<std::uint8_t *>(pixels);
            source->linesize[0] = int(stride);
            source->buf[0] = av_buffer_create(
                source->data[0], int(stride) * video->height, [](void *, std::uint8_t *) {}, nullptr,
                AV_BUFFER_FLAG_READONLY);
            const int code =
                source->buf[0] ? sws_scale_frame(scaler.get(), picture.get(), source.get()) : AVERROR(ENOMEM);
            av_buffer_unref(&source->buf[0]);
            if (code < 0)
                return fail("cannot convert the pictures", code);
        } else {
            av_image_copy_plane(picture->data[0], picture->linesize[0], pixels, int(stride), video->width * 4,
                                video->height);
        }
        // Converted once however many frames hold it; the codecs copy what they keep.
        for (int i = 0; i < count; ++i) {
            picture->pts = timeOf(framesWritten++);
            if (!(palette ? filter(picture.get()) : send(*video, *videoStream, picture.get())))
                return false;
        }
        return true;
    }

    // Sends `frame` (nullptr: the end) through the palette, and what comes out to the codec.
    bool filter(AVFrame *frame)
    {
        if (const int code = palette->send(frame); code < 0)
            return fail("cannot make the picture's palette", code);
        for (;;) {
            const int code = palette->receive(paletted.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail("cannot make the picture's palette", code);
            const bool sent = send(*video, *videoStream, paletted.get());
            av_frame_unref(paletted.get());
            if (!sent)
                return false;
        }
    }

    // Encodes the queue in whole codec frames; given an end, also the short rest up to it.
    bool encodeQueued(std::optional<std::int64_t> end = std::nullopt)
    {
        const int size = audio->frame_size > 0 ? audio->frame_size : 4096;
        for (;;) {
            std::int64_t n = std::min<std::int64_t>(av_audio_fifo_size(fifo.get()), size);
            if (end)
                n = std::min(n, *end - samplesOut);
            if (n <= 0 || (!end && n < size))
                return true;
            av_frame_unref(sound.get());
            sound->nb_samples = int(n);
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(sound.get(), 0) < 0)
                return fail("out of memory");
            // Planar sound keeps a plane per channel, and AVFrame::data has only 8 slots.
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void **>(sound->extended_data), int(n));
            sound->pts = samplesOut;
            samplesOut += n;
            if (!send(*audio, *audioStream, sound.get()))
                return false;
        }
    }

    // Queues `frames` converted frames from `data` (nullptr: what the resampler still holds).
    bool queue(const std::int16_t *data, int frames)
    {
        if (!resampler) {
            void *planes[] = {const_cast<std::int16_t *>(data)};
            return av_audio_fifo_write(fifo.get(), planes, frames) >= 0 || fail("out of memory");
        }
        const int room = swr_get_out_samples(resampler.get(), frames);
        if (room <= 0)
            return true;
        std::uint8_t **planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, audio->ch_layout.nb_channels, room, audio->sample_fmt,
                                               0) < 0)
            return fail("out of memory");
        const auto *in = reinterpret_cast<const std::uint8_t *>(data);
        const int converted = swr_convert(resampler.get(), planes, room, data ? &in : nullptr, frames);
        const bool ok =
            converted >= 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void **>(planes), converted) >= 0;
        av_freep(&planes[0]);
        av_freep(&planes);
        return ok || fail("cannot convert the sound");
    }

    // Reads up to `frames` source frames into `input`, silence once the source has ended.
    void pull(std::int64_t frames)
    {
        const AudioSource &source = *settings.audio;
        input.assign(std::size_t(frames) * source.format.channels, 0);
        std::size_t got = 0;
        while (!sourceEnded && got < std::size_t(frames)) {
            const std::size_t n = source.read(input.data() + got * source.format.channels, std::size_t(frames) - got);
            got += n;
            sourceEnded = n == 0;
        }
        samplesIn += frames;
    }

    // Pulls the source up to the end of the frames written so far, in source samples counted
    // from its start, so a track that skips some stays on the same sample grid.
    std::int64_t sourceSample(std::int64_t frame) const
    {
        return sampleAt(settings.audio->skipMs, frame, settings.rate, settings.audio->format.sampleRate);
    }

    bool pullAudio()
    {
        const std::int64_t due = sourceSample(framesWritten) - samplesIn;
        pull(due);
        return queue(input.data(), int(due)) && encodeQueued();
    }

    bool finishAudio()
    {
        if (resampler && !queue(nullptr, 0))
            return false;
        // Exactly as long as the pictures: what the resampler's rounding left short is
        // padded with silence, what it left over is not encoded.
        const std::int64_t end = sampleAt(0, framesWritten, settings.rate, audio->sample_rate);
        if (const std::int64_t missing = end - samplesOut - av_audio_fifo_size(fifo.get()); missing > 0) {
            FramePtr silence(av_frame_alloc());
            silence->nb_samples = int(missing);
            silence->format = audio->sample_fmt;
            av_channel_layout_copy(&silence->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(silence.get(), 0) < 0)
                return fail("out of memory");
            av_samples_set_silence(silence->extended_data, 0, int(missing), audio->ch_layout.nb_channels,
                                   audio->sample_fmt);
            av_audio_fifo_write(fifo.get(), reinterpret_cast<void **>(silence->extended_data), int(missing));
        }
        return encodeQueued(end) && send(*audio, *audioStream, nullptr);
    }

    bool finish()
    {
        if ((palette && !filter(nullptr)) || !send(*video, *videoStream, nullptr) || (audio && !finishAudio()))
            return false;
        // A GIF's frame lasts until the next one's time; the last, as long as the clock gives it.
        if (choice.format == VideoFormat::Gif && framesWritten > 0 &&
            av_opt_set_int(muxer, "final_delay", timeOf(framesWritten) - timeOf(framesWritten - 1),
                           AV_OPT_SEARCH_CHILDREN) < 0)
            return fail("cannot time the last picture");
        if (const int code = av_write_trailer(muxer); code < 0)
            return fail(ffmpegErrorText(code));
        if (const int code = avio_closep(&muxer->pb); code < 0)
            return fail(ffmpegErrorText(code));
        return file->commit(error);
    }
};

// The encoder the header describes, on one Encoding.
class FfmpegVideoEncoder final : public VideoEncoder {
public:
    explicit FfmpegVideoEncoder(std::unique_ptr<Encoding> encoding) : encoding_(std::move(encoding)) {}

    bool writeFrame(const std::uint8_t *pixels, std::ptrdiff_t stride, int count) override
    {
        return encoding_->writePicture(pixels, stride, count) && (!encoding_->audio || encoding_->pullAudio());
    }
    bool finish() override { return encoding_->finish(); }
    const std::string &error() const override { return encoding_->error; }

private:
    std::unique_ptr<Encoding> encoding_;
};

} // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::create(const std::string &path, Settings settings, std::string &reason)
{
    auto encoding = std::make_unique<Encoding>(choiceFor(settings.format), std::move(settings), path);
    if (!encoding->open()) {
        reason = encoding->error;
        return nullptr;
    }
    return std::make_unique<FfmpegVideoEncoder>(std::move(encoding));
}

} // namespace orvane::media
