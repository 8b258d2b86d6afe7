#pragma once

#include <QString>

namespace orvane {

// Plays a recording asynchronously; a new call replaces a sound still playing. The call
// returns at once, and a file that is missing or cannot be played just leaves silence.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void play(const QString &path) = 0;
};

// For the frame tool: the presentation without its sound.
class SilentSound : public SoundService {
public:
    void play(const QString &) override {}
};

} // namespace orvane
