#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace orvane::assets {

// A RIFF WAVE file of 16-bit PCM, one channel: the plainest form every sound service plays.
QByteArray pcm16MonoWav(const std::vector<std::int16_t> &samples, int sampleRate);

} // namespace orvane::assets
