#pragma once

#include "media/sound_output.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

struct pa_context;
struct pa_io_event;
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_stream;
struct pa_time_event;

namespace orvane::media {

// The output on a PulseAudio server (PipeWire's too), run by the thread that calls wait():
// the connection, made again when it is lost, and without a server the wait for its socket
// to appear (inotify); one playback stream at a time, made anew only when the format
// changes, which names the program, its icon and its role to the server. The server holds two
// seconds and asks for more half a second at a time, so it and the thread wake a few times a
// second; restart() flushes what it holds (the server rewinds its sink) and writes the
// sound's start where the sink plays now; hold() corks the stream. Where the sound is heard
// comes from the server's timing, asked for with the writes every few seconds.
class PulseOutput final : public SoundOutput {
public:
    // `interrupted` ends a wait at once while it holds: the caller has something to do.
    PulseOutput(StreamIdentity identity, Source &source, std::function<bool()> interrupted);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // The thread's: connects to the server there is, once; lets go of a connection that was
    // lost (connected to again a few times over); sleeps until the server, the socket's folder
    // or wake() has something, false when the loop cannot go on; lets go for good.
    void connect();
    void recover();
    bool wait();
    void close();
    // Any thread's: ends the wait.
    void wake();

    std::optional<PcmFormat> format() const override;
    void start(std::optional<PcmFormat> format) override;
    void restart() override;
    void hold(bool held) override;
    std::optional<HeardSound> heard() const override;

private:
    // The client library's callbacks, each on the instance it was given.
    struct Callbacks;

    void watchSocket();
    void connectIn(std::uint64_t delayUsec);
    std::uint32_t bytesFor(double seconds) const;
    void openStream(PcmFormat format);
    void updateTiming();
    void applyHold();
    void place();
    bool write(std::size_t bytes, std::int64_t at = -1);
    void dropStream();
    void dropOutput();

    const StreamIdentity identity_;
    Source &source_;
    const std::function<bool()> interrupted_;
    pa_mainloop *const loop_;
    pa_mainloop_api *const api_;
    const std::filesystem::path socket_;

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
    bool held_ = false;
    bool corked_ = false;
    std::chrono::steady_clock::time_point timingAsked_;
    // Where the current sound begins in the stream, in bytes, once the server has said.
    std::optional<std::int64_t> soundStart_;
    std::int64_t writtenSinceFlush_ = 0;
    // What the sink took of the current sound at once, in bytes, where it plays that from
    // when it took it and says it holds less; 0 where its latency covers it.
    std::optional<std::int64_t> firstRead_;
    // Sounds begun whose timing, to place them by, the server has yet to send.
    int placings_ = 0;
};

} // namespace orvane::media
