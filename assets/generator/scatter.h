#pragma once

#include <cstdint>

namespace orvane::assets {

// A small pseudo-random generator of its own, so that every build paints the same strokes and
// plays the same noise: the standard distributions may differ between library versions.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double next();
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t state_;
};

} // namespace orvane::assets
