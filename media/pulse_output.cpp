#include "media/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace orvane::media {

namespace {

static_assert(static_cast<unsigned>(kMaxStreamRate) == PA_RATE_MAX);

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

void finish(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

struct PulseOutput::Callbacks {
    // The main loop's poll, which returns at once while the caller has something to do: the
    // loop clears its wakeups before it polls, so one posted in between would otherwise wait
    // for the next.
    static int poll(struct pollfd *fds, unsigned long count, int timeout, void *self)
    {
        return ::poll(fds, count, static_cast<PulseOutput *>(self)->interrupted_() ? 0 : timeout);
    }

    static void watch(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        alignas(inotify_event) char events[4096];
        ssize_t got;
        while ((got = ::read(fd, events, sizeof events)) > 0) {
            for (const char *at = events; at < events + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // The watched folder itself went: watch what is there now.
                if ((event->mask & IN_IGNORED) && event->wd == output->watched_) {
                    output->watched_ = -1;
                    output->watchedFolder_.clear();
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        output->watchSocket();
        std::error_code ignored;
        if (!output->context_ && std::filesystem::exists(output->socket_, ignored)) {
            output->retriesLeft_ = kConnectRetries;
            output->connectIn(kConnectDelayUsec);
        }
    }

    static void connectDue(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        api->time_free(event);
        output->connectTimer_ = nullptr;
        output->connect();
    }

    static void contextState(pa_context *context, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (const auto format = output->source_.format())
                output->openStream(*format);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            output->lost_ = true;
            break;
        default:
            break;
        }
    }

    static void streamState(pa_stream *stream, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            output->ready_ = true;
            output->retriesLeft_ = 0;
            output->applyHold();
            output->restart();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            output->lost_ = true;
            break;
        default:
            break;
        }
    }

    // The server's request for more; a timing asked for with it, once kTimingInterval has
    // passed, keeps the heard position fresh.
    static void writable(pa_stream *, std::size_t bytes, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        if (output->write(bytes) && Clock::now() - output->timingAsked_ >= kTimingInterval)
            output->updateTiming();
    }

    static void started(pa_stream *, void *self) { static_cast<PulseOutput *>(self)->updateTiming(); }

    // The first timing after a flush places the sound in the stream: it began where the
    // writes since the flush began. The first one that finds it playing tells how much of it
    // the sink took at once, which a sink that says it holds little (PipeWire's graph, which
    // reads a stream a cycle at a time) plays from the moment it took it.
    static void timing(pa_stream *stream, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        const pa_timing_info *timing = pa_stream_get_timing_info(stream);
        if (!timing)
            return;
        if (!output->soundStart_ && !timing->write_index_corrupt)
            output->soundStart_ = timing->write_index - output->writtenSinceFlush_;
        if (output->soundStart_ && !output->firstRead_ && timing->playing && !timing->read_index_corrupt &&
            timing->read_index > *output->soundStart_)
            output->firstRead_ = timing->sink_usec > kRewriteAboveUsec ? 0 : timing->read_index - *output->soundStart_;
    }

    static void placeDue(pa_stream *stream, int, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        if (stream == output->stream_ && output->placings_ > 0 && --output->placings_ == 0 && output->ready_)
            output->place();
    }
};

PulseOutput::PulseOutput(StreamIdentity identity, Source &source, std::function<bool()> interrupted)
    : identity_(std::move(identity))
    , source_(source)
    , interrupted_(std::move(interrupted))
    , loop_(pa_mainloop_new())
    , api_(pa_mainloop_get_api(loop_))
    , socket_(serverSocket())
{
    pa_mainloop_set_poll_func(loop_, &Callbacks::poll, this);
    watchSocket();
}

PulseOutput::~PulseOutput()
{
    close();
    if (watchEvent_)
        api_->io_free(watchEvent_);
    if (watch_ >= 0)
        ::close(watch_);
    pa_mainloop_free(loop_);
}

void PulseOutput::wake()
{
    pa_mainloop_wakeup(loop_);
}

bool PulseOutput::wait()
{
    return pa_mainloop_iterate(loop_, 1, nullptr) >= 0;
}

void PulseOutput::recover()
{
    if (lost_)
        dropOutput();
}

void PulseOutput::close()
{
    retriesLeft_ = 0;
    dropOutput();
}

void PulseOutput::connect()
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
    pa_context_set_state_callback(context_, &Callbacks::contextState, this);
    // Never start a server: without one the presentation is silent.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lost_ = true;
}

// Watches the folder of the server's socket, or the nearest one of its parents that exists,
// so that a server that starts is connected to at once, with no polling meanwhile.
void PulseOutput::watchSocket()
{
    if (socket_.empty())
        return;
    if (watch_ < 0) {
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ < 0)
            return;
        watchEvent_ = api_->io_new(api_, watch_, PA_IO_EVENT_INPUT, &Callbacks::watch, this);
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

void PulseOutput::connectIn(std::uint64_t delayUsec)
{
    if (connectTimer_)
        return;
    timeval at{};
    connectTimer_ = api_->time_new(api_, pa_timeval_add(pa_gettimeofday(&at), delayUsec), &Callbacks::connectDue, this);
}

std::uint32_t PulseOutput::bytesFor(double seconds) const
{
    return static_cast<std::uint32_t>(seconds * streamFormat_.sampleRate) *
           static_cast<std::uint32_t>(frameBytes(streamFormat_));
}

std::optional<PcmFormat> PulseOutput::format() const
{
    if (!stream_)
        return {};
    return streamFormat_;
}

void PulseOutput::start(std::optional<PcmFormat> format)
{
    if (!context_) {
        retriesLeft_ = kConnectRetries;
        connect();
        return;
    }
    if (format && pa_context_get_state(context_) == PA_CONTEXT_READY && (!stream_ || !(*format == streamFormat_)))
        openStream(*format);
    else
        restart();
}

void PulseOutput::openStream(PcmFormat format)
{
    dropStream();
    streamFormat_ = format;
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.sampleRate),
                                      static_cast<std::uint8_t>(format.channels)};
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, identity_.role.c_str());
    pa_proplist_sets(properties, PA_PROP_MEDIA_ICON_NAME, identity_.iconName.c_str());
    stream_ = pa_stream_new_with_proplist(context_, identity_.application.c_str(), &sampleFormat, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream_) {
        source_.refused("the sound server takes no stream of " + std::to_string(format.sampleRate) + " Hz");
        return;
    }
    pa_stream_set_state_callback(stream_, &Callbacks::streamState, this);
    pa_stream_set_write_callback(stream_, &Callbacks::writable, this);
    pa_stream_set_latency_update_callback(stream_, &Callbacks::timing, this);
    pa_stream_set_started_callback(stream_, &Callbacks::started, this);
    const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), bytesFor(kBufferSeconds),
                                    static_cast<std::uint32_t>(-1), bytesFor(kRequestSeconds),
                                    static_cast<std::uint32_t>(-1)};
    corked_ = held_;
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, corked_ ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS,
                                   nullptr, nullptr) < 0)
        lost_ = true;
}

void PulseOutput::updateTiming()
{
    timingAsked_ = Clock::now();
    finish(pa_stream_update_timing_info(stream_, nullptr, nullptr));
}

void PulseOutput::hold(bool held)
{
    held_ = held;
    applyHold();
}

// Once going again the stream plays what it has however little that is.
void PulseOutput::applyHold()
{
    if (!ready_ || corked_ == held_)
        return;
    corked_ = held_;
    finish(pa_stream_cork(stream_, corked_, nullptr, nullptr));
    if (!corked_)
        finish(pa_stream_trigger(stream_, nullptr, nullptr));
}

// Replaces what the server holds with the source's sound from where it is due, once a fresh
// timing tells where the sink plays.
void PulseOutput::restart()
{
    soundStart_.reset();
    firstRead_.reset();
    if (!ready_)
        return;
    source_.beginning();
    finish(pa_stream_flush(stream_, nullptr, nullptr));
    writtenSinceFlush_ = 0;
    ++placings_;
    if (pa_operation *update = pa_stream_update_timing_info(stream_, &Callbacks::placeDue, this))
        pa_operation_unref(update);
    else
        --placings_;
}

// Writes the sound's start where the sink is playing now: a sink that holds much of the
// stream already rendered is rewound by the server to play it at once; the buffer is filled
// whole, and playing starts without waiting for it (a held one, when it goes on).
void PulseOutput::place()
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
    if (!write(bytesFor(kBufferSeconds), at))
        return;
    if (at >= 0) {
        soundStart_ = at;
        firstRead_ = 0;
    }
    if (!corked_)
        finish(pa_stream_trigger(stream_, nullptr, nullptr));
    updateTiming();
}

// Writes up to `bytes` of the source's sound, at byte `at` of the stream if given; false when
// it had none to write. Nothing is written while a sound waits to be placed.
bool PulseOutput::write(std::size_t bytes, std::int64_t at)
{
    if (!ready_ || (placings_ > 0 && at < 0))
        return false;
    const std::size_t frames = bytes / frameBytes(streamFormat_);
    if (frames == 0)
        return false;
    const auto samples = source_.next(frames);
    if (samples.empty())
        return false;
    const std::size_t length = samples.size_bytes();
    pa_stream_write(stream_, samples.data(), length, nullptr, at < 0 ? 0 : at,
                    at < 0 ? PA_SEEK_RELATIVE : PA_SEEK_ABSOLUTE);
    writtenSinceFlush_ += static_cast<std::int64_t>(length);
    return true;
}

// Seconds into the sound begun last that the listener hears now, by the server's last
// timing, and whether the sink was playing the stream then.
std::optional<HeardSound> PulseOutput::heard() const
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
    // When the server measured, the sink had yet to play what it held of the stream, at
    // least what it takes at once; since then it has played on in real time, into the stream
    // only if it was playing it.
    const double read = secondsOf(timing->read_index);
    double at = read - std::max(static_cast<double>(timing->sink_usec) / 1e6, secondsOf(firstRead_.value_or(0))) +
                static_cast<double>(pa_timeval_age(&timing->timestamp)) / 1e6;
    if (!timing->playing)
        at = std::min(at, read);
    return HeardSound{at - secondsOf(*soundStart_), timing->playing != 0};
}

void PulseOutput::dropStream()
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
    firstRead_.reset();
}

// Lets go of the connection; the sound that played starts again where it would have got to
// once a new one is ready.
void PulseOutput::dropOutput()
{
    dropStream();
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    lost_ = false;
    if (retriesLeft_ > 0) {
        --retriesLeft_;
        connectIn(kRetryDelayUsec);
    }
}

} // namespace orvane::media
