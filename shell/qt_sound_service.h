#pragma once

#include "shell/sound_service.h"

#include <QPointer>
#include <QSoundEffect>

namespace orvane {

// Sound through Qt Multimedia. Each call stops what is playing and starts a fresh effect;
// decoding and output run off the GUI thread, so nothing here waits for the audio device.
// A file that is not a whole PCM WAV file is not handed over at all: it plays as silence.
class QtSoundService : public SoundService {
public:
    QtSoundService() = default;
    ~QtSoundService() override;
    QtSoundService(const QtSoundService &) = delete;
    QtSoundService &operator=(const QtSoundService &) = delete;

    void play(const QString &path) override;

private:
    QPointer<QSoundEffect> current_;
};

} // namespace orvane
