#pragma once

#include "core/presentation.h"

#include <QString>

#include <optional>

namespace orvane {

// Plays a recording asynchronously; a new call replaces a sound still playing. Every call
// returns at once, and a file that is missing or cannot be played just leaves silence.
class SoundService {
public:
    virtual ~SoundService() = default;
    // `path` from `from` on, microseconds into it; when `held`, the sound waits there until
    // resume(). Below 0, `from` is silence until the file's first sample: so far off.
    virtual void play(const QString &path, Micros from, bool held) = 0;
    // Holds the sound at `at` (microseconds into it), where the picture holds, then goes on
    // from where the picture goes on.
    virtual void pause(Micros at) = 0;
    virtual void resume(Micros at) = 0;
    // Muted, the sound runs on in silence and is heard again from where it has got to.
    virtual void setMuted(bool muted) = 0;
    // The rate the sound plays at from now on, its pitch kept.
    virtual void setRate(double rate) = 0;
    // Where the sound last played is heard, once its output says so since it last started or
    // went on; nothing while it is held or on its way.
    virtual std::optional<HeardSound> heard() const = 0;
};

// For the frame tool: the presentation without its sound.
class SilentSound : public SoundService {
public:
    void play(const QString &, Micros, bool) override {}
    void pause(Micros) override {}
    void resume(Micros) override {}
    void setMuted(bool) override {}
    void setRate(double) override {}
    std::optional<HeardSound> heard() const override { return std::nullopt; }
};

} // namespace orvane
