#pragma once

#include "assets/generator/score.h"

#include <cstdint>
#include <vector>

namespace orvane::assets {

inline constexpr int kSampleRate = 22050;

// The recording of one cycle: a struck or plucked note at every mark of the score, voiced by
// the mark's band, over a sustained chord that changes at every section start. Exactly one
// cycle long, faded in and out to silence, peaking at -3 dBFS.
std::vector<std::int16_t> synthesiseRecording(const Score &score);

// A tenth of a second of silence: played, it replaces the recording.
std::vector<std::int16_t> silence();

} // namespace orvane::assets
