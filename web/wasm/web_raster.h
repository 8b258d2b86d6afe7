#pragma once

#include "surface/pixel_grid.h"
#include "surface/surface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace orvane {

// The page's surface: RGBA bytes, as a canvas's ImageData holds them, lit through the same
// pixel grid as the desktop's rasters, so every call lights the same device pixels.
class WebRaster final : public Surface {
public:
    explicit WebRaster(PixelGrid grid);

    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    const PixelGrid &grid() const { return grid_; }
    const std::uint32_t *pixels() const { return pixels_.data(); }

    // The device pixels whose value changed since the last call, as left, top, right, bottom
    // (exclusive); empty when none did. The page copies only these to the canvas, so a tick
    // that draws its whole figure again costs the copy of what it changed.
    struct Bounds {
        int left;
        int top;
        int right;
        int bottom;
    };
    Bounds takeWritten();

    // 0x00BBGGRR to the RGBA bytes of one pixel in memory, opaque.
    static constexpr std::uint32_t toRgba(std::int32_t colour)
    {
        return 0xFF000000u | (static_cast<std::uint32_t>(colour) & 0x00FFFFFFu);
    }

private:
    void plot(int x, int y, std::uint32_t rgba);

    PixelGrid grid_;
    std::vector<std::uint32_t> pixels_;
    // Since the last call: the whole surface (cleared), else each pixel changed and its value
    // at the last call, once (`marked_` holds `mark_` for those kept this time).
    bool whole_ = true;
    std::vector<std::pair<std::size_t, std::uint32_t>> before_;
    std::vector<std::uint8_t> marked_;
    std::uint8_t mark_ = 1;
};

} // namespace orvane
