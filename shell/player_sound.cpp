#include "shell/player_sound.h"

#include "shell/system_path.h"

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
}

// The player opens each file from its start and holds nothing yet: a move plays the
// recording from its start, and pausing and muting leave the sound as it is.
void PlayerSound::play(const QString &path, int, bool)
{
    player_.play(systemPath(path).toStdString());
}

void PlayerSound::pause() {}
void PlayerSound::resume() {}
void PlayerSound::setMuted(bool) {}

} // namespace orvane
