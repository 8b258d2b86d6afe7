#include "shell/player_sound.h"

#include <QFile>

#include <cstdio>

namespace orvane {

PlayerSound::PlayerSound()
    : player_([](const std::string &path, const std::string &reason) {
        std::fprintf(stderr, "orvane: %s plays as silence: %s\n", path.c_str(), reason.c_str());
    })
{
}

void PlayerSound::play(const QString &path)
{
    player_.play(QFile::encodeName(path).toStdString());
}

} // namespace orvane
