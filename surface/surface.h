#pragma once

#include <cstdint>

namespace orvane {

// The drawing surface the model draws on: a 652 x 3 user scale, colours 0x00BBGGRR.
// Coordinates arrive in single precision, as the model hands them over.
class Surface {
public:
    virtual ~Surface() = default;

    // Paint the whole interior in the background colour, discarding all drawing.
    virtual void clear() = 0;
    // A 1-pixel segment between two absolute points.
    virtual void line(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
    // A full circle outline, radius in horizontal units, round on the screen.
    virtual void circle(float x, float y, float r, std::int32_t colour) = 0;
};

inline constexpr float kScaleWidth = 652.0f;
inline constexpr float kScaleHeight = 3.0f;
inline constexpr std::int32_t kSurfaceBackground = 0x00700000;

} // namespace orvane
