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

void PlayerSound::play(const QString &path, int fromMs, bool held)
{
    player_.play(systemPath(path).toStdString(), fromMs / 1000.0, held);
}

void PlayerSound::pause(int atMs)
{
    player_.pause(atMs / 1000.0);
}

void PlayerSound::resume(int atMs)
{
    player_.resume(atMs / 1000.0);
}

void PlayerSound::setMuted(bool muted)
{
    player_.setMuted(muted);
}

} // namespace orvane
