#include "media/audio_player.h"

#include "media/audio_decoder.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::media {

namespace {

using Clock = std::chrono::steady_clock;

// The server holds two seconds of the sound and asks for more half a second at a time, so
// it and the thread wake seldom; the sink may keep the second left between them, since a new
// sound flushes the stream and the server rewinds the sink to play it at once.
constexpr double kBufferSeconds = 2.0;
constexpr double kRequestSeconds = 0.5;
// A new sound is written into what the sink already holds where it holds more than this,
// this far ahead of where it plays, for the time the server takes to rewind it.
constexpr pa_usec_t kRewriteAboveUsec = 40 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRewriteAheadUsec = 10 * PA_USEC_PER_MSEC;
// A sound found written further ahead of where it is due than this is sought back.
constexpr double kAheadSeconds = 0.01;
// How stale the heard position may grow while the sound is fed: each timing the server is
// asked for wakes it twice over, and a stall shows in the next one asked.
constexpr auto kTimingInterval = std::chrono::seconds(2);
// A server's socket appears a moment before it listens, and its sink a moment after: a
// connection made for a request or a new socket is tried a few times before the thread
// waits for the next change.
constexpr pa_usec_t kConnectDelayUsec = 100 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRetryDelayUsec = 500 * PA_USEC_PER_MSEC;
constexpr int kConnectRetries = 4;

std::size_t frameBytes(PcmFormat format)
{
    return sizeof(std::int16_t) * static_cast<std::size_t>(format.channels);
}

bool operator==(PcmFormat a, PcmFormat b)
{
    return a.sampleRate == b.sampleRate && a.channels == b.channels;
}

// A recording above the highest rate a stream may have plays at a whole fraction of its rate.
int decimationOf(PcmFormat recording)
{
    return static_cast<int>((static_cast<unsigned>(recording.sampleRate) + PA_RATE_MAX - 1) / PA_RATE_MAX);
}

PcmFormat streamFormatOf(PcmFormat recording)
{
    return {recording.sampleRate / decimationOf(recording), recording.channels};
}

// The socket of the server the client library will connect to, where it is a local one.
std::filesystem::path serverSocket()
{
    if (const char *server = std::getenv("PULSE_SERVER"); server && *server) {
        std::string_view name(server);
        if (name.starts_with("unix:"))
            name.remove_prefix(5);
        return name.starts_with('/') ? std::filesystem::path(name) : std::filesystem::path();
    }
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::filesystem::path(runtime) / "pulse" / "native" : std::filesystem::path();
}

} // namespace

class AudioPlayer::Worker {
public:
    Worker(StreamIdentity identity, Report report)
        : identity_(std::move(identity))
        , report_(std::move(report))
        , loop_(pa_mainloop_new())
        , api_(pa_mainloop_get_api(loop_))
        , socket_(serverSocket())
    {
        pa_mainloop_set_poll_func(loop_, &Worker::pollFor, this);
        watchSocket();
        thread_ = std::thread([this] { run(); });
        // Named, so that its wakeups can be told from the GUI thread's.
        pthread_setname_np(thread_.native_handle(), "orvane-sound");
    }

    ~Worker()
    {
        stopping_ = true;
        pa_mainloop_wakeup(loop_);
        thread_.join();
        if (watchEvent_)
            api_->io_free(watchEvent_);
        if (watch_ >= 0)
            ::close(watch_);
        pa_mainloop_free(loop_);
    }

    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    struct Request {
        enum class Kind { Play, Pause, Resume, Mute, Unmute };
        Kind kind;
        std::string path;
        double from = 0;
        bool held = false;
        std::uint64_t id = 0;
        Clock::time_point at;
    };

    // Requests are taken in the order they were made, each stamped with when it was made.
    std::uint64_t post(Request::Kind kind, const std::string &path = {}, double from = 0, bool held = false)
    {
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            if (kind == Request::Kind::Play)
                id = ++lastRequest_;
            pending_.push_back({kind, path, from, held, id, Clock::now()});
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
    void run()
    {
        connect();
        while (!stopping_) {
            if (lost_)
                dropOutput();
            takeRequests();
            if (lost_) // a connection the request made that failed at once
                dropOutput();
            publish();
            // Sleeps until a request, the server or the socket's folder has something.
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0)
                break;
        }
        dropOutput();
    }

    // The main loop's poll, which returns at once while a request waits: the loop clears its
    // wakeups before it polls, so one posted in between would otherwise wait for the next.
    static int pollFor(struct pollfd *fds, unsigned long count, int timeout, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        return ::poll(fds, count, worker->interrupted() ? 0 : timeout);
    }

    bool interrupted() const { return requestPending_ || stopping_; }

    void connect()
    {
        if (context_)
            return;
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, identity_.application.c_str());
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, identity_.iconName.c_str());
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, identity_.iconName.c_str());
        context_ = pa_context_new_with_proplist(api_, identity_.application.c_str(), properties);
        pa_proplist_free(properties);
        if (!context_) {
            lost_ = true;
            return;
        }
        pa_context_set_state_callback(context_, &Worker::onContextState, this);
        // Never start a server: without one the presentation is silent.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost_ = true;
    }

    // Watches the folder of the server's socket, or the nearest one of its parents that
    // exists, so that a server that starts is connected to at once, with no polling meanwhile.
    void watchSocket()
    {
        if (socket_.empty())
            return;
        if (watch_ < 0) {
            watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch_ < 0)
                return;
            watchEvent_ = api_->io_new(api_, watch_, PA_IO_EVENT_INPUT, &Worker::onWatch, this);
        }
        std::error_code ignored;
        auto folder = socket_.parent_path();
        while (!std::filesystem::is_directory(folder, ignored) && folder != folder.root_path() && !folder.empty())
            folder = folder.parent_path();
        if (folder == watchedFolder_)
            return;
        // Removing a watch queues an event of its own, which finds the folder unchanged.
        if (watched_ >= 0)
            ::inotify_rm_watch(watch_, watched_);
        watched_ = ::inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        watchedFolder_ = folder;
    }

    static void onWatch(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        alignas(inotify_event) char events[4096];
        ssize_t got;
        while ((got = ::read(fd, events, sizeof events)) > 0) {
            for (const char *at = events; at < events + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // The watched folder itself went: watch what is there now.
                if ((event->mask & IN_IGNORED) && event->wd == worker->watched_) {
                    worker->watched_ = -1;
                    worker->watchedFolder_.clear();
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        worker->watchSocket();
        std::error_code ignored;
        if (!worker->context_ && std::filesystem::exists(worker->socket_, ignored)) {
            worker->retriesLeft_ = kConnectRetries;
            worker->connectIn(kConnectDelayUsec);
        }
    }

    void connectIn(pa_usec_t delay)
    {
        if (connectTimer_)
            return;
        timeval at{};
        connectTimer_ = api_->time_new(api_, pa_timeval_add(pa_gettimeofday(&at), delay), &Worker::onConnectDue, this);
    }

    static void onConnectDue(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        api->time_free(event);
        worker->connectTimer_ = nullptr;
        worker->connect();
    }

    static void onContextState(pa_context *context, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (worker->decoder_)
                worker->openStream(streamFormatOf(worker->decoder_->output()));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            worker->lost_ = true;
            break;
        default:
            break;
        }
    }

    std::uint32_t bytesFor(double seconds) const
    {
        return static_cast<std::uint32_t>(seconds * streamFormat_.sampleRate) *
               static_cast<std::uint32_t>(frameBytes(streamFormat_));
    }

    void openStream(PcmFormat format)
    {
        dropStream();
        streamFormat_ = format;
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.sampleRate),
                                          static_cast<std::uint8_t>(format.channels)};
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, identity_.role.c_str());
        pa_proplist_sets(properties, PA_PROP_MEDIA_ICON_NAME, identity_.iconName.c_str());
        stream_ =
            pa_stream_new_with_proplist(context_, identity_.application.c_str(), &sampleFormat, nullptr, properties);
        pa_proplist_free(properties);
        if (!stream_) {
            report_(path_, "the sound server takes no stream of " + std::to_string(format.sampleRate) + " Hz");
            decoder_.reset();
            return;
        }
        pa_stream_set_state_callback(stream_, &Worker::onStreamState, this);
        pa_stream_set_write_callback(stream_, &Worker::onWritable, this);
        pa_stream_set_latency_update_callback(stream_, &Worker::onTiming, this);
        pa_stream_set_started_callback(stream_, &Worker::onStarted, this);
        const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), bytesFor(kBufferSeconds),
                                        static_cast<std::uint32_t>(-1), bytesFor(kRequestSeconds),
                                        static_cast<std::uint32_t>(-1)};
        corked_ = held();
        if (pa_stream_connect_playback(stream_, nullptr, &attributes,
                                       corked_ ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            lost_ = true;
    }

    static void onStreamState(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            worker->ready_ = true;
            worker->retriesLeft_ = 0;
            worker->applyHold();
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

    // The server's request for more; a timing asked for with it, once kTimingInterval has
    // passed, keeps the heard position fresh.
    static void onWritable(pa_stream *, std::size_t bytes, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        if (worker->feed(bytes) && Clock::now() - worker->timingAsked_ >= kTimingInterval)
            worker->updateTiming();
    }

    static void onStarted(pa_stream *, void *self) { static_cast<Worker *>(self)->updateTiming(); }

    void updateTiming()
    {
        timingAsked_ = Clock::now();
        if (pa_operation *update = pa_stream_update_timing_info(stream_, nullptr, nullptr))
            pa_operation_unref(update);
    }

    // The first timing after a flush places the sound in the stream: it began where the
    // writes since the flush began.
    static void onTiming(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        const pa_timing_info *timing = pa_stream_get_timing_info(stream);
        if (!worker->soundStart_ && timing && !timing->write_index_corrupt)
            worker->soundStart_ = timing->write_index - worker->writtenSinceFlush_;
    }

    void dropStream()
    {
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
            pa_stream_set_started_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        ready_ = false;
        placings_ = 0;
        soundStart_.reset();
    }

    // Lets go of the connection; the sound that played starts again where it would have got
    // to once a new one is ready.
    void dropOutput()
    {
        dropStream();
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        lost_ = false;
        if (retriesLeft_ > 0 && !stopping_) {
            --retriesLeft_;
            connectIn(kRetryDelayUsec);
        }
    }

    void takeRequests()
    {
        std::vector<Request> requests;
        {
            std::lock_guard lock(mutex_);
            requests.swap(pending_);
            requestPending_ = false;
        }
        // A sound asked for before the last one is replaced at once: it is not opened.
        const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const Request &request) { return request.kind == Request::Kind::Play; });
        const Request *lastPlay = last == requests.rend() ? nullptr : &*last;
        bool placeAgain = false;
        for (const Request &request : requests) {
            switch (request.kind) {
            case Request::Kind::Play:
                if (&request == lastPlay)
                    startSound(request);
                break;
            case Request::Kind::Pause:
                if (!heldAt_)
                    heldAt_ = request.from;
                break;
            case Request::Kind::Resume:
                // A server may play on a moment after it is asked to hold, or lose a moment as
                // it goes on: what it holds is replaced from where the caller resumes, so that
                // holds add up to nothing.
                placeAgain |= heldAt_.has_value() && decoder_ != nullptr;
                if (heldAt_)
                    anchor_ = request.at - durationOf(request.from);
                heldAt_.reset();
                break;
            case Request::Kind::Mute:
            case Request::Kind::Unmute:
                placeAgain |= muted_ != (request.kind == Request::Kind::Mute);
                muted_ = request.kind == Request::Kind::Mute;
                break;
            }
        }
        applyHold();
        if (lastPlay)
            startOutput();
        else if (placeAgain) {
            // What the server holds is replaced from where the sound is due: unmuted, the
            // rest of a sound whose end was already written is decoded again.
            if (!decoder_ && !muted_ && !path_.empty())
                openDecoder();
            beginSound();
        }
    }

    static double secondsSince(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    static Clock::duration durationOf(double seconds)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    bool held() const { return heldAt_.has_value(); }

    // Where the sound is due now, in seconds into its file.
    double dueSeconds() const { return heldAt_ ? *heldAt_ : secondsSince(anchor_, Clock::now()); }

    void startSound(const Request &request)
    {
        sound_ = request.id;
        anchor_ = request.at - durationOf(request.from);
        heldAt_.reset();
        if (request.held)
            heldAt_ = request.from;
        if (!isOpen(request.path)) {
            path_ = request.path;
            openDecoder();
        }
        if (decoder_)
            moveDecoderTo(framesAt(request.from));
    }

    // Plays the current sound on the output there is, or connects to a server for it.
    void startOutput()
    {
        if (!context_) {
            retriesLeft_ = kConnectRetries;
            connect();
            return;
        }
        if (decoder_ && pa_context_get_state(context_) == PA_CONTEXT_READY &&
            (!stream_ || !(streamFormatOf(decoder_->output()) == streamFormat_)))
            openStream(streamFormatOf(decoder_->output()));
        else
            beginSound();
    }

    // The file at `path` is the one being decoded, unchanged since it was opened.
    bool isOpen(const std::string &path) const
    {
        struct stat now {};
        return decoder_ && path == path_ && ::stat(path.c_str(), &now) == 0 && sameFile(now, opened_);
    }

    static bool sameFile(const struct stat &a, const struct stat &b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    void openDecoder()
    {
        decoder_.reset();
        decodedFrames_ = 0;
        opened_ = {};
        ::stat(path_.c_str(), &opened_);
        std::string reason;
        decoder_ = AudioDecoder::open(path_, 2, reason, [this] { return interrupted(); });
        if (!decoder_ && !interrupted())
            report_(path_, reason);
    }

    // Frames of the stream the current decoder feeds, which are the recording's own unless
    // its rate is above a stream's.
    std::uint64_t framesAt(double seconds) const
    {
        const PcmFormat format = streamFormatOf(decoder_->output());
        return static_cast<std::uint64_t>(std::max(seconds, 0.0) * format.sampleRate);
    }

    // Goes on from stream frame `target`: by seeking where the decoder can, else by decoding
    // up to it, from the file's start again when it is behind.
    void moveDecoderTo(std::uint64_t target)
    {
        if (decodedFrames_ == target)
            return;
        const std::uint64_t step = static_cast<std::uint64_t>(decimationOf(decoder_->output()));
        if (decoder_->seek(target * step)) {
            decodedFrames_ = target;
            return;
        }
        if (target < decodedFrames_)
            openDecoder();
        if (!decoder_)
            return;
        const auto rate = static_cast<std::uint64_t>(streamFormatOf(decoder_->output()).sampleRate);
        while (decoder_ && decodedFrames_ < target && !interrupted()) {
            const std::size_t got = decode(std::min(target - decodedFrames_, rate));
            decodedFrames_ += got;
            if (got == 0)
                finishSound();
        }
    }

    // The stream is held at the server while the sound is: it keeps what it has and goes on
    // from the same sample. Once going again it plays what it has however little that is.
    void applyHold()
    {
        if (!ready_ || corked_ == held())
            return;
        corked_ = held();
        if (pa_operation *cork = pa_stream_cork(stream_, corked_, nullptr, nullptr))
            pa_operation_unref(cork);
        if (!corked_)
            if (pa_operation *trigger = pa_stream_trigger(stream_, nullptr, nullptr))
                pa_operation_unref(trigger);
    }

    // Replaces what the server holds with the current sound from where it is due, once a
    // fresh timing tells where the sink plays.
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
        ++placings_;
        if (pa_operation *update = pa_stream_update_timing_info(stream_, &Worker::onPlace, this))
            pa_operation_unref(update);
        else
            --placings_;
    }

    static void onPlace(pa_stream *stream, int, void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        if (stream == worker->stream_ && worker->placings_ > 0 && --worker->placings_ == 0 && worker->ready_)
            worker->place();
    }

    // Writes the sound's start where the sink is playing now: a sink that holds much of the
    // stream already rendered is rewound by the server to play it at once; the buffer is
    // filled whole, and playing starts without waiting for it (a held one, when it goes on).
    void place()
    {
        const pa_timing_info *timing = pa_stream_get_timing_info(stream_);
        std::int64_t at = -1;
        if (timing && !timing->read_index_corrupt && timing->playing && timing->sink_usec > kRewriteAboveUsec) {
            const auto frame = static_cast<std::int64_t>(frameBytes(streamFormat_));
            const double heard = static_cast<double>(pa_timeval_age(&timing->timestamp) + kRewriteAheadUsec) -
                                 static_cast<double>(timing->sink_usec);
            at = timing->read_index + static_cast<std::int64_t>(heard / 1e6 * streamFormat_.sampleRate) * frame;
            at -= at % frame;
        }
        if (!feed(bytesFor(kBufferSeconds), at))
            return;
        if (at >= 0)
            soundStart_ = at;
        if (!corked_)
            if (pa_operation *trigger = pa_stream_trigger(stream_, nullptr, nullptr))
                pa_operation_unref(trigger);
        updateTiming();
    }

    // A sound asked for while there was no output, heard late, or already written ahead of
    // where it is due goes on from where it is due; one that starts a little late is heard
    // from where it was asked for.
    void skipToDue()
    {
        if (!decoder_)
            return;
        const std::uint64_t due = framesAt(dueSeconds());
        const std::uint64_t slack = bytesFor(kRequestSeconds) / frameBytes(streamFormat_);
        const std::uint64_t ahead = bytesFor(kAheadSeconds) / frameBytes(streamFormat_);
        if (decodedFrames_ <= due + ahead && decodedFrames_ + slack >= due)
            return;
        moveDecoderTo(due);
    }

    // Decodes up to `frames` frames of the stream into buffer_, each the mean of as many of
    // the recording's as its rate is above the stream's; returns the frames decoded. Sized
    // by the decoder's own channels: a move decodes before any stream, or the new file's
    // stream, is open.
    std::size_t decode(std::size_t frames)
    {
        const auto channels = static_cast<std::size_t>(decoder_->output().channels);
        const auto step = static_cast<std::size_t>(decimationOf(decoder_->output()));
        buffer_.resize(frames * step * channels);
        const std::size_t got = decoder_->read(buffer_.data(), frames * step) / step;
        for (std::size_t i = 0; step > 1 && i < got * channels; ++i) {
            const std::size_t frame = i / channels;
            const std::size_t channel = i % channels;
            int sum = 0;
            for (std::size_t k = 0; k < step; ++k)
                sum += buffer_[(frame * step + k) * channels + channel];
            buffer_[i] = static_cast<std::int16_t>(sum / static_cast<int>(step));
        }
        return got;
    }

    // Writes up to `bytes` of the sound, at byte `at` of the stream if given; false when
    // there was none to write. Nothing is written while a sound waits to be placed.
    bool feed(std::size_t bytes, std::int64_t at = -1)
    {
        if (!ready_ || !decoder_ || (placings_ > 0 && at < 0))
            return false;
        const std::size_t frames = bytes / frameBytes(streamFormat_);
        if (frames == 0)
            return false;
        const std::size_t got = decode(frames);
        decodedFrames_ += got;
        if (got < frames)
            finishSound();
        if (got == 0)
            return false;
        const std::size_t length = got * frameBytes(streamFormat_);
        if (muted_)
            std::fill_n(buffer_.begin(), length / sizeof(std::int16_t), std::int16_t{0});
        pa_stream_write(stream_, buffer_.data(), length, nullptr, at < 0 ? 0 : at,
                        at < 0 ? PA_SEEK_RELATIVE : PA_SEEK_ABSOLUTE);
        writtenSinceFlush_ += static_cast<std::int64_t>(length);
        return true;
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
        const auto secondsOf = [this](std::int64_t bytes) {
            return static_cast<double>(bytes) /
                   static_cast<double>(frameBytes(streamFormat_) * static_cast<std::size_t>(streamFormat_.sampleRate));
        };
        // When the server measured, the sink had yet to play what it held of the stream; since
        // then it has played on in real time, into the stream only if it was playing it.
        const double read = secondsOf(timing->read_index);
        double at = read - static_cast<double>(timing->sink_usec) / 1e6 +
                    static_cast<double>(pa_timeval_age(&timing->timestamp)) / 1e6;
        if (!timing->playing)
            at = std::min(at, read);
        return std::pair{at - secondsOf(*soundStart_) + static_cast<double>(framesAtFlush_) / streamFormat_.sampleRate,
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
            published_ = {sound_, seconds, static_cast<double>(framesAtFlush_) / streamFormat_.sampleRate, now,
                          playing};
        }
    }

    const StreamIdentity identity_;
    const Report report_;
    pa_mainloop *const loop_;
    pa_mainloop_api *const api_;
    const std::filesystem::path socket_;
    std::thread thread_;

    // Shared with the caller's thread.
    mutable std::mutex mutex_;
    std::vector<Request> pending_;
    std::uint64_t lastRequest_ = 0;
    PlaybackPosition published_;
    std::atomic<bool> requestPending_{false};
    std::atomic<bool> stopping_{false};

    // The worker's own.
    int watch_ = -1;
    int watched_ = -1;
    std::filesystem::path watchedFolder_;
    pa_io_event *watchEvent_ = nullptr;
    pa_time_event *connectTimer_ = nullptr;
    int retriesLeft_ = 0;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    PcmFormat streamFormat_;
    bool ready_ = false;
    bool lost_ = false;
    std::unique_ptr<AudioDecoder> decoder_;
    std::string path_;
    std::uint64_t sound_ = 0;
    struct stat opened_ {};
    // When the sound's start was due, and where it is held while it is.
    Clock::time_point anchor_;
    std::optional<double> heldAt_;
    bool corked_ = false;
    bool muted_ = false;
    std::uint64_t decodedFrames_ = 0;
    std::uint64_t framesAtFlush_ = 0;
    Clock::time_point timingAsked_;
    // Where the current sound begins in the stream, in bytes, once the server has said.
    std::optional<std::int64_t> soundStart_;
    std::int64_t writtenSinceFlush_ = 0;
    // Sounds begun whose timing, to place them by, the server has yet to send.
    int placings_ = 0;
    std::vector<std::int16_t> buffer_;
};

AudioPlayer::AudioPlayer(StreamIdentity identity, Report report)
    : worker_(std::make_unique<Worker>(std::move(identity), std::move(report)))
{
}

AudioPlayer::~AudioPlayer() = default;

std::uint64_t AudioPlayer::play(const std::string &path, double fromSeconds, bool held)
{
    return worker_->post(Worker::Request::Kind::Play, path, fromSeconds, held);
}

void AudioPlayer::pause(double atSeconds)
{
    worker_->post(Worker::Request::Kind::Pause, {}, atSeconds);
}

void AudioPlayer::resume(double atSeconds)
{
    worker_->post(Worker::Request::Kind::Resume, {}, atSeconds);
}

void AudioPlayer::setMuted(bool muted)
{
    worker_->post(muted ? Worker::Request::Kind::Mute : Worker::Request::Kind::Unmute);
}

PlaybackPosition AudioPlayer::position() const
{
    return worker_->position();
}

} // namespace orvane::media
