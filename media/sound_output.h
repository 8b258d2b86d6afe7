#pragma once

#include "media/audio_decoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvane::media {

// The highest rate a stream takes; a recording above it plays at a whole fraction of its own.
constexpr int kMaxStreamRate = 384000;

// How the sound server, and the sound settings that show its streams, name the player.
struct StreamIdentity {
    std::string application; // the program's name
    std::string iconName;    // its icon in the icon theme: its desktop entry's id
    std::string role;        // what the stream carries, for the server's policy: "music", ...
};

// Where the sink has got to in the sound begun last, as the listener hears it.
struct HeardSound {
    double seconds = 0;   // since the sound began in the stream; below 0 while it is on its way
    bool playing = false; // whether the sink was playing the stream when the server said
};

// Where a sound is heard: one stream at a time, of 16-bit samples in one format, which the
// output fills by asking its source for them whenever the server wants more. It knows
// nothing of files or of where a sound is due; what it plays is its source's to say.
class SoundOutput {
public:
    // What plays on the output, asked on the output's thread.
    class Source {
    public:
        virtual ~Source() = default;
        // The format of the sound to play, none while there is no sound.
        virtual std::optional<PcmFormat> format() const = 0;
        // The sound begins anew in the stream here: what comes next is what is due now.
        virtual void beginning() = 0;
        // Up to `frames` frames of the sound, interleaved; empty when it has none to give.
        virtual std::span<const std::int16_t> next(std::size_t frames) = 0;
        // The output cannot play the sound: it is dropped, for `reason`.
        virtual void refused(const std::string &reason) = 0;
    };

    virtual ~SoundOutput() = default;
    // The format of the stream open or on its way, none without one.
    virtual std::optional<PcmFormat> format() const = 0;
    // Plays the source's sound: connects to a server where there is none, opens a stream in
    // `format` where the server takes one and none in it is open, else begins the sound anew
    // as restart() does.
    virtual void start(std::optional<PcmFormat> format) = 0;
    // Replaces what the server holds with the sound from where it is due.
    virtual void restart() = 0;
    // Held, the stream keeps what it has and goes on from the same sample.
    virtual void hold(bool held) = 0;
    // None until the server has said where the sound begun last is heard.
    virtual std::optional<HeardSound> heard() const = 0;
};

} // namespace orvane::media
