#pragma once

#include <QString>

namespace orvane {

// Plays a recording asynchronously; a new call replaces a sound still playing. Every call
// returns at once, and a file that is missing or cannot be played just leaves silence.
class SoundService {
public:
    virtual ~SoundService() = default;
    // `path` from `fromMs` on; when `held`, the sound waits there until resume().
    virtual void play(const QString &path, int fromMs, bool held) = 0;
    // Holds the sound at `atMs`, where the picture holds, then goes on from there.
    virtual void pause(int atMs) = 0;
    virtual void resume(int atMs) = 0;
    // Muted, the sound runs on in silence and is heard again from where it has got to.
    virtual void setMuted(bool muted) = 0;
};

// For the frame tool: the presentation without its sound.
class SilentSound : public SoundService {
public:
    void play(const QString &, int, bool) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setMuted(bool) override {}
};

} // namespace orvane
