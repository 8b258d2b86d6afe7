#include "shell/player_sound.h"

#include "shell/system_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace orvane {

// The sound settings show the stream by the program's name and the icon of its desktop entry.
PlayerSound::PlayerSound()
    : player_({.application = "orvane", .iconName = "org.example.orvane", .role = "music"},
              [](const std::string &path, const std::string &reason) {
                  std::fprintf(stderr, "orvane: %s plays as silence: %s\n",
                               readable(QByteArrayView(path)).toUtf8().constData(), reason.c_str());
              })
{
    leadIn_.setSingleShot(true);
    leadIn_.setTimerType(Qt::PreciseTimer);
    leadIn_.callOnTimeout([this] { goOn(0); });
}

void PlayerSound::play(const QString &path, Micros from, bool held)
{
    leadIn_.stop();
    const bool leadIn = from < 0;
    playing_ = player_.play(systemPath(path).toStdString(),
                            static_cast<double>(std::max<Micros>(from, 0)) / kMicrosPerSecond, held || leadIn);
    since_ = std::chrono::steady_clock::now();
    held_ = held || leadIn;
    if (leadIn && !held)
        goOn(from);
}

void PlayerSound::pause(Micros at)
{
    leadIn_.stop();
    player_.pause(static_cast<double>(std::max<Micros>(at, 0)) / kMicrosPerSecond);
    held_ = true;
}

void PlayerSound::resume(Micros at)
{
    goOn(at);
}

void PlayerSound::goOn(Micros at)
{
    if (at < 0) {
        leadIn_.start(static_cast<int>((-at + 500) / 1000));
        return;
    }
    // Played held, the sound is already at its place.
    if (held_)
        player_.resume(static_cast<double>(at) / kMicrosPerSecond);
    since_ = std::chrono::steady_clock::now();
    held_ = false;
}

void PlayerSound::setRate(double)
{
    // The stream keeps its rate: a stretch that keeps the pitch is still to come, and a nudged
    // sample rate would bend it. A sound heard far off its place is still moved.
}

std::optional<HeardSound> PlayerSound::heard() const
{
    const media::PlaybackPosition position = player_.position();
    if (held_ || !position.playing || position.request != playing_ || position.seconds < 0 || position.at <= since_)
        return std::nullopt;
    using namespace std::chrono;
    return HeardSound{static_cast<Micros>(std::llround(position.seconds * 1e6)),
                      duration_cast<microseconds>(position.at.time_since_epoch()).count()};
}

void PlayerSound::setMuted(bool muted)
{
    player_.setMuted(muted);
}

} // namespace orvane
