#pragma once

#include "media/playback.h"
#include "media/sound_output.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvane::media {

// Plays one recording at a time on a thread of its own, which owns the output on the sound
// server (PulseOutput) and what plays on it (Playback). The caller only posts requests:
// nothing here waits on the server, the decoder or the disk. The thread wakes only for a
// request or for the server's own. A sound asked for while there was no output starts where
// it would have got to; one heard off its place later (a stalled server, a sink that starts
// late) is the caller's to move, by position(). Pausing holds the stream at the server, so
// that it goes on from the same sample; a move within the same, unchanged file seeks its
// decoder, and muting writes silence in place of the sound, which runs on.
class AudioPlayer {
public:
    using Report = Playback::Report;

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
    // From now on the sound plays `rate` times as fast, its pitch kept; where it is due runs at
    // that rate too, and what the server held is replaced from there.
    void setRate(double rate);
    PlaybackPosition position() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace orvane::media
