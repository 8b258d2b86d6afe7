#pragma once

#include <QString>

namespace orvane {

// Whether a file is a whole PCM WAV file: a RIFF/WAVE header, a PCM format chunk and a data
// chunk that lies wholly inside the file. The sound service loads only such files, since a
// broken one can stall its loader for good.
bool isWholePcmWave(const QString &path);

} // namespace orvane
