#pragma once

#include <QImage>

#include <cstdint>

namespace orvane {

// The drawing surface at `tick` as a load there shows it, at `scale` device pixels a pixel,
// drawn by the core alone: no window, no application, no fonts. Pixel for pixel the picture
// box's, which draws the same calls on the same grid.
QImage surfaceStill(std::int16_t tick, double scale);

} // namespace orvane
