/*
 * Builds the gain matrix in two passes: each speaker's pair of gains fills its column, then one
 * common divisor brings the rows' sums down to at most 1.
 */
#include "media/downmix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orvane::media {

namespace {

constexpr float kHalfPower = static_cast<float>(std::numbers::sqrt2 / 2);

// A channel's gains into the left and right outputs, before scaling.
std::pair<float, float> stereoGains(Speaker speaker)
{
    switch (speaker) {
    case Speaker::FrontLeft:
        return {1, 0};
    case Speaker::FrontRight:
        return {0, 1};
    case Speaker::SurroundLeft:
        return {kHalfPower, 0};
    case Speaker::SurroundRight:
        return {0, kHalfPower};
    case Speaker::BackCentre:
        return {0.5f, 0.5f};
    case Speaker::Lfe:
        return {0, 0};
    case Speaker::Centre:
    case Speaker::Unknown:
        break;
    }
    return {kHalfPower, kHalfPower};
}

} // namespace

std::vector<float> downmixGains(const std::vector<Speaker> &speakers, int outputs)
{
    const std::size_t inputs = speakers.size();
    std::vector<float> gains(inputs * static_cast<std::size_t>(outputs));
    for (std::size_t i = 0; i < inputs; ++i) {
        const auto [left, right] = stereoGains(speakers[i]);
        if (outputs == 1) {
            gains[i] = (left + right) / 2;
        } else {
            // The right row starts after all the left gains: of six channels, channel 2 has
            // gains[2] and gains[8].
            gains[i] = left;
            gains[inputs + i] = right;
        }
    }
    float loudest = 0;
    for (int k = 0; k < outputs; ++k) {
        const auto row = gains.begin() + static_cast<std::ptrdiff_t>(k * inputs);
        float sum = 0;
        std::for_each(row, row + static_cast<std::ptrdiff_t>(inputs), [&sum](float g) { sum += std::abs(g); });
        loudest = std::max(loudest, sum);
    }
    // One divisor for both rows keeps the balance between the sides. Front left and right, centre
    // and two surrounds sum to 1 + 0.707 + 0.707 = 2.414 a side, so a front gain becomes 0.414.
    // Smaller sums, such as 0 for an LFE alone, are not boosted.
    if (loudest > 1)
        for (float &g : gains)
            g /= loudest;
    return gains;
}

} // namespace orvane::media
