/*
 * Keeps a square of RGBA pixels and the rectangle written since it was last taken; plotting widens
 * that rectangle, clearing makes it the whole square.
 */
#include "web_raster.h"

#include <algorithm>

namespace orvane {

WebRaster::WebRaster(PixelGrid grid) : grid_(grid), pixels_(static_cast<std::size_t>(grid.side()) * grid.side())
{
    // Also gives written_ its first value.
    clear();
}

void WebRaster::clear()
{
    std::fill(pixels_.begin(), pixels_.end(), toRgba(kSurfaceBackground));
    written_ = {0, 0, grid_.side(), grid_.side()};
}

// x and y must already lie within 0 to side - 1.
void WebRaster::plot(int x, int y, std::uint32_t rgba)
{
    pixels_[static_cast<std::size_t>(y) * grid_.side() + x] = rgba;
    written_.left = std::min(written_.left, x);
    written_.top = std::min(written_.top, y);
    // Exclusive edges: after a take, plotting only (5, 7) gives 5, 7, 6, 8.
    written_.right = std::max(written_.right, x + 1);
    written_.bottom = std::max(written_.bottom, y + 1);
}

void WebRaster::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    const std::uint32_t rgba = toRgba(colour);
    grid_.line(x1, y1, x2, y2, [&](int x, int y) { plot(x, y, rgba); });
}

void WebRaster::circle(float x, float y, float r, std::int32_t colour)
{
    const std::uint32_t rgba = toRgba(colour);
    grid_.circle(x, y, r, [&](int x, int y) { plot(x, y, rgba); });
}

WebRaster::Bounds WebRaster::takeWritten()
{
    const Bounds written = written_;
    // Inverted, so empty until the next plot's min and max set all four edges.
    written_ = {grid_.side(), grid_.side(), 0, 0};
    return written;
}

} // namespace orvane
