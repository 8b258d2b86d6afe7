#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvane::media {

// How far the sound that plays has got, as the listener hears it.
struct PlaybackPosition {
    std::uint64_t request = 0; // the play() it belongs to; 0 until a sound is heard
    double seconds = 0;        // into that sound's file at `at`; below 0 while it is still on its way
    double from = 0;           // where in the sound the output began: later than 0 when it
                               // began late and caught up with the clock that asked for it
    std::chrono::steady_clock::time_point at;
    // Whether the sink was playing it then: only then does it tell how far off it is.
    bool playing = false;
};

// How the sound server, and the sound settings that show its streams, name the player.
struct StreamIdentity {
    std::string application; // the program's name
    std::string iconName;    // its icon in the icon theme: its desktop entry's id
    std::string role;        // what the stream carries, for the server's policy: "music", ...
};

// Plays one recording at a time on a thread of its own, which owns the connection to the
// sound server and one output stream at the recording's own rate, mono or stereo as it is
// (more channels mixed down). The caller only posts requests: nothing here waits on the
// server, the decoder or the disk. The thread wakes only for a request or for the server's
// own: it fills a buffer of two seconds half a second at a time, a new sound flushes it, and
// without a server it waits for a request or for the server's socket to appear. A stalled
// server means silence while it lasts; a lost one is connected to again. A sound asked for
// while there was no output starts where it would have got to; one heard off its place
// later (a stalled server, a sink that starts late) is the caller's to move, by position(). Pausing holds the stream at
// the server, so that it goes on from the same sample; a move within the same, unchanged file seeks its decoder, and
// muting writes silence in place of the sound, which runs on.
class AudioPlayer {
public:
    // A request that plays as silence: the file, and why.
    using Report = std::function<void(const std::string &path, const std::string &reason)>;

    // `report` is called on the player's thread.
    AudioPlayer(StreamIdentity identity, Report report);
    ~AudioPlayer(); // ends the thread; the server is not waited for
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // Replaces whatever plays with the file at `path` from `fromSeconds` into it, held there
    // until resume() when `held`; returns the request's number, which position() then names.
    // The file is opened anew unless it is the one playing and has not changed since.
    std::uint64_t play(const std::string &path, double fromSeconds = 0, bool held = false);
    // Holds the sound, then goes on: the stream is held at the server and goes on from the
    // sample it stopped at, while where the sound is due stands still between the two calls,
    // at `atSeconds` into its file, as the caller's clock says.
    void pause(double atSeconds);
    void resume(double atSeconds);
    // Muted, the sound runs on in silence; unmuted, it is heard again where it has got to.
    void setMuted(bool muted);
    PlaybackPosition position() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace orvane::media
