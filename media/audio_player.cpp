/*
 * Passes playback requests to one background thread and reads back the position it last published.
 * Each control call queues a request and wakes the thread, which takes the whole queue as one
 * batch, lets the playback act on it, publishes the position and sleeps in the output's wait. A
 * mutex guards the queue, the request counter and the published position; two atomic flags let
 * work under way notice a new request or the shutdown.
 */
#include "media/audio_player.h"

#include "media/pulse_output.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace orvane::media {

class AudioPlayer::Worker {
public:
    using Request = Playback::Request;

    Worker(StreamIdentity identity, Report report)
        : playback_(output_, std::move(report), [this] { return interrupted(); })
        , output_(std::move(identity), playback_, [this] { return interrupted(); })
    {
        // Started in the body, once every member is built, since run() uses them from its first
        // step.
        thread_ = std::thread([this] { run(); });
        // Named, so that its wakeups can be told from the GUI thread's.
        pthread_setname_np(thread_.native_handle(), "orvane-sound");
    }

    ~Worker()
    {
        // Raised before the wake, so that the woken loop finds it; the join then comes before any
        // member the thread uses is destroyed.
        stopping_ = true;
        output_.wake();
        thread_.join();
    }

    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Requests are taken in the order they were made, each stamped with when it was made.
    std::uint64_t post(Request::Kind kind, const std::string &path = {}, double from = 0, bool held = false,
                       double rate = 1)
    {
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            // Only a Play takes a number, from 1 up; the other kinds return 0.
            if (kind == Request::Kind::Play)
                id = ++lastRequest_;
            // The time is taken here, not when the thread gets to it: a Play from 10 s taken 2 s
            // later is due at 12 s at rate 1.
            pending_.push_back({kind, path, from, held, id, Playback::Clock::now(), rate});
            requestPending_ = true;
        }
        output_.wake();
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
        output_.connect();
        while (!stopping_) {
            output_.recover();
            takeRequests();
            output_.recover(); // a connection the request made that failed at once
            publish();
            // Sleeps until a request, the server or the socket's folder has something.
            if (!output_.wait())
                break;
        }
        output_.close();
    }

    bool interrupted() const { return requestPending_ || stopping_; }

    void takeRequests()
    {
        std::vector<Request> requests;
        {
            std::lock_guard lock(mutex_);
            requests.swap(pending_);
            // Lowered under the lock that empties the queue, so that no later post loses its flag,
            // and before take(), whose decoding it would interrupt.
            requestPending_ = false;
        }
        playback_.take(requests);
    }

    void publish()
    {
        // While the output reports nothing heard there is no new position, and the last one
        // published stays.
        if (const auto position = playback_.position()) {
            std::lock_guard lock(mutex_);
            published_ = *position;
        }
    }

    // Shared with the caller's thread.
    mutable std::mutex mutex_;
    std::vector<Request> pending_;
    std::uint64_t lastRequest_ = 0;
    PlaybackPosition published_;
    std::atomic<bool> requestPending_{false};
    std::atomic<bool> stopping_{false};

    // The thread's own: what plays, and where.
    Playback playback_;
    // Built after playback_, whose constructor only stores the reference to it.
    PulseOutput output_;
    std::thread thread_;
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

void AudioPlayer::setRate(double rate)
{
    // Only the rate and the request's time count here; the other arguments are fillers.
    worker_->post(Worker::Request::Kind::Rate, {}, 0, false, rate);
}

PlaybackPosition AudioPlayer::position() const
{
    return worker_->position();
}

} // namespace orvane::media
