#include "media/audio_player.h"

#include "media/audio_decoder.h"
#include "media/ffmpeg_log.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

namespace orvane::media {

namespace {

using Clock = std::chrono::steady_clock;

constexpr PcmFormat kOutput{44100, 2};
constexpr std::size_t kFrameBytes = sizeof(std::int16_t) * kOutput.channels;
// The worker feeds the server a period at a time and keeps two queued; a new sound flushes
// the queue, so the period costs no start latency.
constexpr std::size_t kPeriodFrames = kOutput.sampleRate / 10;
constexpr std::size_t kMaxFeedFrames = kOutput.sampleRate;
// Without a server the worker tries again this often; it also never sleeps longer than
// kLongestSleep, so a stop is seen even if a wakeup is lost.
constexpr auto kReconnectInterval = std::chrono::seconds(1);
constexpr int kLongestSleepMs = 100;
// A sound heard this far behind the moment it was asked for (a sink that starts late, a
// server that stalled) jumps to where it is due, as the clock that asked for it does not
// wait either; at most once a second.
constexpr double kMostBehindSeconds = 0.2;
constexpr auto kCatchUpInterval = std::chrono::seconds(1);

double secondsOf(std::int64_t bytes)
{
    return static_cast<double>(bytes) / static_cast<double>(kFrameBytes * kOutput.sampleRate);
}

std::uint32_t periodBytes(std::size_t periods)
{
    return static_cast<std::uint32_t>(periods * kPeriodFrames * kFrameBytes);
}

} // namespace

class AudioPlayer::Worker {
public:
    explicit Worker(Report report) : report_(std::move(report)), loop_(pa_mainloop_new())
    {
        // The decoder's own complaints would add lines of their own to the one we report.
        silenceFfmpegLog();
        pa_mainloop_set_poll_func(loop_, &Worker::pollFor, this);
        thread_ = std::thread([this] { run(); });
    }

    ~Worker()
    {
        stopping_ = true;
        pa_mainloop_wakeup(loop_);
        thread_.join();
        pa_mainloop_free(loop_);
    }

    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    std::uint64_t post(const std::string &path)
    {
        std::uint64_t id;
        {
            std::lock_guard lock(mutex_);
            id = ++lastRequest_;
            pending_ = Request{path, id, Clock::now()};
            requestPending_ = true;
        }
        pa_mainloop_wakeup(loop_);
        return id;
    }

    PlaybackPosition position() const
    {
        std::lock_guard lock(mutex_);
        return published_;
    }

private:
    struct Request {
        std::string path;
        std::uint64_t id;
        Clock::time_point at;
    };

    void run()
    {
        while (!stopping_) {
            if (lost_)
                dropOutput();
            if (!context_ && Clock::now() >= nextConnect_)
                connect();
            takeRequest();
            publish();
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0)
                break;
        }
        dropOutput();
    }

    // The main loop's poll: it returns at once while a request waits, and never sleeps long.
    static int pollFor(struct pollfd *fds, unsigned long count, int timeout, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        if (worker->requestPending_ || worker->stopping_)
            timeout = 0;
        else if (timeout < 0 || timeout > kLongestSleepMs)
            timeout = kLongestSleepMs;
        return ::poll(fds, count, timeout);
    }

    bool interrupted() const { return requestPending_ || stopping_; }

    void connect()
    {
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "orvane");
        if (!context_) {
            lost_ = true;
            return;
        }
        pa_context_set_state_callback(context_, &Worker::onContextState, this);
        // Never start a server: without one the presentation is silent.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost_ = true;
    }

    static void onContextState(pa_context *context, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            worker->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            worker->lost_ = true;
            break;
        default:
            break;
        }
    }

    void openStream()
    {
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kOutput.sampleRate),
                                          static_cast<std::uint8_t>(kOutput.channels)};
        stream_ = pa_stream_new(context_, "orvane", &sampleFormat, nullptr);
        if (!stream_) {
            lost_ = true;
            return;
        }
        pa_stream_set_state_callback(stream_, &Worker::onStreamState, this);
        pa_stream_set_write_callback(stream_, &Worker::onWritable, this);
        pa_stream_set_latency_update_callback(stream_, &Worker::onTiming, this);
        // Two periods queued, and 20 ms for the sink itself: a sink left with less renders in
        // blocks of a few frames and, rounding each to whole microseconds, runs fast (the null
        // sink by 0.17 %); one given more starts a new sound later.
        const auto sinkBytes = static_cast<std::uint32_t>(kOutput.sampleRate / 50 * kFrameBytes);
        const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), periodBytes(2) + sinkBytes, periodBytes(1),
                                        periodBytes(1), static_cast<std::uint32_t>(-1)};
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0)
            lost_ = true;
    }

    static void onStreamState(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            worker->ready_ = true;
            worker->beginSound();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            worker->lost_ = true;
            break;
        default:
            break;
        }
    }

    static void onWritable(pa_stream *, std::size_t bytes, void *self) { static_cast<Worker *>(self)->feed(bytes); }

    // The first timing after a flush places the sound in the stream: it began where the
    // writes since the flush began.
    static void onTiming(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        const pa_timing_info *timing = pa_stream_get_timing_info(stream);
        if (!worker->soundStart_ && timing && !timing->write_index_corrupt)
            worker->soundStart_ = timing->write_index - worker->writtenSinceFlush_;
    }

    // Lets go of the connection; the sound that played starts again where it would have got
    // to once a new one is ready.
    void dropOutput()
    {
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        ready_ = false;
        lost_ = false;
        soundStart_.reset();
        nextConnect_ = Clock::now() + kReconnectInterval;
    }

    void takeRequest()
    {
        std::optional<Request> request;
        {
            std::lock_guard lock(mutex_);
            request.swap(pending_);
            requestPending_ = false;
        }
        if (!request)
            return;
        decoder_.reset();
        path_ = request->path;
        sound_ = request->id;
        requestedAt_ = request->at;
        decodedFrames_ = 0;
        std::string reason;
        decoder_ = AudioDecoder::open(path_, kOutput, reason, [this] { return interrupted(); });
        if (!decoder_ && !interrupted())
            report_(path_, reason);
        beginSound();
    }

    // Replaces what the server holds with the current sound from where it is due.
    void beginSound()
    {
        soundStart_.reset();
        if (!ready_)
            return;
        skipToDue();
        framesAtFlush_ = decodedFrames_;
        if (pa_operation *flush = pa_stream_flush(stream_, nullptr, nullptr))
            pa_operation_unref(flush);
        writtenSinceFlush_ = 0;
        feed(periodBytes(2));
    }

    // A sound asked for while there was no output starts where it would have got to.
    void skipToDue()
    {
        const auto due = static_cast<std::uint64_t>(std::chrono::duration<double>(Clock::now() - requestedAt_).count() *
                                                    kOutput.sampleRate);
        while (decoder_ && decodedFrames_ + kPeriodFrames < due && !interrupted()) {
            buffer_.resize(kMaxFeedFrames * kOutput.channels);
            const std::size_t got =
                decoder_->read(buffer_.data(), std::min<std::uint64_t>(due - decodedFrames_, kMaxFeedFrames));
            decodedFrames_ += got;
            if (got == 0)
                finishSound();
        }
    }

    void feed(std::size_t bytes)
    {
        if (!ready_)
            return;
        const std::size_t frames = std::min(bytes / kFrameBytes, kMaxFeedFrames);
        if (frames == 0)
            return;
        buffer_.assign(frames * kOutput.channels, 0);
        if (decoder_) {
            const std::size_t got = decoder_->read(buffer_.data(), frames);
            decodedFrames_ += got;
            if (got < frames)
                finishSound();
        }
        pa_stream_write(stream_, buffer_.data(), frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        writtenSinceFlush_ += static_cast<std::int64_t>(frames * kFrameBytes);
    }

    void finishSound()
    {
        if (!decoder_->error().empty() && !interrupted())
            report_(path_, "stopped: " + decoder_->error());
        decoder_.reset();
    }

    // Seconds into the current sound that the listener hears now, by the server's last timing,
    // and whether the sink was playing the stream then.
    std::optional<std::pair<double, bool>> heard() const
    {
        if (!ready_ || !soundStart_)
            return {};
        const pa_timing_info *timing = pa_stream_get_timing_info(stream_);
        if (!timing || timing->read_index_corrupt)
            return {};
        // When the server measured, the sink had yet to play what it held of the stream; since
        // then it has played on in real time, into the stream only if it was playing it.
        const double read = secondsOf(timing->read_index);
        double at = read - static_cast<double>(timing->sink_usec) / 1e6 +
                    static_cast<double>(pa_timeval_age(&timing->timestamp)) / 1e6;
        if (!timing->playing)
            at = std::min(at, read);
        return std::pair{at - secondsOf(*soundStart_) + static_cast<double>(framesAtFlush_) / kOutput.sampleRate,
                         timing->playing != 0};
    }

    void publish()
    {
        const auto position = heard();
        if (!position)
            return;
        const auto [seconds, playing] = *position;
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            published_ = {sound_, seconds, static_cast<double>(framesAtFlush_) / kOutput.sampleRate, now};
        }
        // Only what is heard tells how far behind it is: a sink that has not started says little.
        const double due = std::chrono::duration<double>(now - requestedAt_).count();
        if (decoder_ && playing && seconds >= 0 && due - seconds > kMostBehindSeconds &&
            now - lastCatchUp_ > kCatchUpInterval) {
            lastCatchUp_ = now;
            beginSound();
        }
    }

    const Report report_;
    pa_mainloop *const loop_;
    std::thread thread_;

    // Shared with the caller's thread.
    mutable std::mutex mutex_;
    std::optional<Request> pending_;
    std::uint64_t lastRequest_ = 0;
    PlaybackPosition published_;
    std::atomic<bool> requestPending_{false};
    std::atomic<bool> stopping_{false};

    // The worker's own.
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    bool ready_ = false;
    bool lost_ = false;
    Clock::time_point nextConnect_;
    std::unique_ptr<AudioDecoder> decoder_;
    std::string path_;
    std::uint64_t sound_ = 0;
    Clock::time_point requestedAt_;
    std::uint64_t decodedFrames_ = 0;
    std::uint64_t framesAtFlush_ = 0;
    Clock::time_point lastCatchUp_;
    // Where the current sound begins in the stream, in bytes, once the server has said.
    std::optional<std::int64_t> soundStart_;
    std::int64_t writtenSinceFlush_ = 0;
    std::vector<std::int16_t> buffer_;
};

AudioPlayer::AudioPlayer(Report report) : worker_(std::make_unique<Worker>(std::move(report))) {}

AudioPlayer::~AudioPlayer() = default;

std::uint64_t AudioPlayer::play(const std::string &path)
{
    return worker_->post(path);
}

PlaybackPosition AudioPlayer::position() const
{
    return worker_->position();
}

} // namespace orvane::media
