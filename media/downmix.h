#pragma once

#include <vector>

namespace orvane::media {

// Where a channel of a recording is meant to be heard, as far as a downmix tells them apart.
enum class Speaker {
    Unknown,       // a channel of no stated place
    Centre,        // front centre, or a mono channel among others
    FrontLeft,     // also left of centre
    FrontRight,    // also right of centre
    SurroundLeft,  // side, back or height, on the left
    SurroundRight, // side, back or height, on the right
    BackCentre,    // back or top back centre
    Lfe,
};

// The gains that mix channels placed at `speakers` into `outputs` channels (1 or 2), row by
// row: output k is the sum over i of gains[k × speakers.size() + i] × channel i.
//
// Stereo, before scaling: a front left or right channel goes to its side at 1; the centre to
// both at √½; a surround channel to its side at √½; a back centre to both at ½; the LFE
// nowhere; a channel of unknown place to both at √½, the same power on each side. Mono: the
// mean of a channel's two stereo gains. Then, where an output's gains add up to more than 1,
// every gain is divided by the largest such sum, so that no output can clip.
std::vector<float> downmixGains(const std::vector<Speaker> &speakers, int outputs);

} // namespace orvane::media
