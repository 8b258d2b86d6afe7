/*
 * Keeps a buffer of RGBA pixels and works out which rectangle of it changed between two copies.
 * Lines and circles go through plot, which logs a pixel's old value at its first change;
 * takeWritten compares that log with the buffer, then starts a new round.
 */
#include "web_raster.h"

#include <algorithm>

namespace orvane {

WebRaster::WebRaster(PixelGrid grid)
    : grid_(grid)
    , pixels_(static_cast<std::size_t>(grid.side()) * grid.side())
    , marked_(pixels_.size())
{
    clear();
}

void WebRaster::clear()
{
    std::fill(pixels_.begin(), pixels_.end(), toRgba(kSurfaceBackground));
    whole_ = true;
    // Old marks may stay in marked_: plot logs nothing while whole_ is set, and takeWritten moves
    // mark_ on before logging resumes.
    before_.clear();
}

void WebRaster::plot(int x, int y, std::uint32_t rgba)
{
    const std::size_t at = static_cast<std::size_t>(y) * grid_.side() + x;
    std::uint32_t &pixel = pixels_[at];
    if (pixel == rgba)
        return;
    // Its value at the last copy, kept the first time it changes since.
    if (!whole_ && marked_[at] != mark_) {
        marked_[at] = mark_;
        before_.push_back({at, pixel});
    }
    pixel = rgba;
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
    const int side = grid_.side();
    // The inverted start lets the first changed pixel set all four edges; with none, left stays
    // beyond right.
    Bounds written = whole_ ? Bounds{0, 0, side, side} : Bounds{side, side, 0, 0};
    // A pixel drawn over and back again since the copy is no change.
    for (const auto &[at, was] : before_) {
        if (pixels_[at] == was)
            continue;
        const int x = static_cast<int>(at % side);
        const int y = static_cast<int>(at / side);
        written = {std::min(written.left, x), std::min(written.top, y), std::max(written.right, x + 1),
                   std::max(written.bottom, y + 1)};
    }
    before_.clear();
    whole_ = false;
    // After 255 the mark wraps to 0; without the wipe, marks from earlier rounds would match again
    // and leave changes unlogged.
    if (++mark_ == 0) {
        std::fill(marked_.begin(), marked_.end(), 0);
        mark_ = 1;
    }
    return written;
}

} // namespace orvane
