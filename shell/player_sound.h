#pragma once

#include "media/audio_player.h"
#include "shell/sound_service.h"

#include <QTimer>

namespace orvane {

// Sound through the media layer's player, on its own thread: every call only posts the
// request. A file that plays as silence is named on stderr with the reason. A sound due from
// before its start (an offset heard later) is held at its first sample until it is due.
class PlayerSound : public SoundService {
public:
    PlayerSound();
    void play(const QString &path, Micros from, bool held) override;
    void pause(Micros at) override;
    void resume(Micros at) override;
    void setMuted(bool muted) override;
    void setRate(double rate) override;
    std::optional<HeardSound> heard() const override;
    const media::AudioPlayer &player() const { return player_; }

private:
    // From `at`, microseconds into the sound: at once, or at its first sample once that is due.
    void goOn(Micros at);

    media::AudioPlayer player_;
    QTimer leadIn_;
    // The last play's number, and when the sound last started or went on: what the player
    // heard before then is of another sound, or of the same one before it held.
    std::uint64_t playing_ = 0;
    std::chrono::steady_clock::time_point since_;
    bool held_ = false;
};

} // namespace orvane
