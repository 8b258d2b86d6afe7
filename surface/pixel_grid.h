#pragma once

#include "surface/surface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orvane {

// A pixel, or a device pixel.
struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint &) const = default;
};

// A place in pixel coordinates.
struct GridPointF {
    double x = 0.0;
    double y = 0.0;
    friend GridPointF operator+(GridPointF a, GridPointF b) { return {a.x + b.x, a.y + b.y}; }
    friend GridPointF operator-(GridPointF a, GridPointF b) { return {a.x - b.x, a.y - b.y}; }
    friend GridPointF operator*(GridPointF a, double k) { return {a.x * k, a.y * k}; }
    friend GridPointF operator*(double k, GridPointF a) { return a * k; }
};

// A rectangle in pixel coordinates, of no negative size.
struct GridRectF {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Whether the two share an area; one whose edges coincide in double precision has none.
    bool intersects(const GridRectF &other) const
    {
        const double right = x + width, bottom = y + height;
        const double otherRight = other.x + other.width, otherBottom = other.y + other.height;
        if (x == right || y == bottom || other.x == otherRight || other.y == otherBottom)
            return false;
        return x < otherRight && other.x < right && y < otherBottom && other.y < bottom;
    }
};

// The pixels of a square interior `side` pixels across, and which of them a line or a circle
// lights. User units map onto pixel centres: x = 0 and x = 652 fall on the first and the last
// column, y = 0 and y = 3 on the first and the last row, so marks and circles that touch the
// edges of the scale stay visible there. Both axes have the same pixel size, so circles are
// round on the screen. What falls outside the interior is clipped.
//
// On a screen of device pixel ratio `ratio` the interior holds side x ratio device pixels
// (rounded), and the same drawing maps onto them: each pixel's centre to the centre of its
// device pixels, with a pen max(1, round(ratio)) device pixels wide, so lines stay even and
// the figure keeps its weight. At a ratio of 1 it is the plain grid above.
//
// Every raster lights its pixels through this one grid, so they agree pixel for pixel. It
// needs nothing but the standard library, so a raster outside Qt can use it too.
class PixelGrid {
public:
    explicit PixelGrid(int side = 663, double ratio = 1.0);

    // In device pixels: the image that holds the interior.
    int side() const { return device_; }
    double ratio() const { return ratio_; }
    int pen() const { return pen_; }

    // In the interior's own pixels, whatever the ratio.
    double pixelsPerUnit() const { return lastPixel() / kScaleWidth; }
    GridPointF toPixel(float x, float y) const
    {
        return {x * lastPixel() / kScaleWidth, y * lastPixel() / kScaleHeight};
    }
    // The part of segment a-b (pixel coordinates) inside the interior as pixel centres cover
    // it, with half a pixel on every side; nothing when none of it is.
    std::optional<std::pair<GridPointF, GridPointF>> clip(GridPointF a, GridPointF b) const;

    // Calls plot(x, y) for every device pixel of the segment inside the interior, both ends
    // included; a pixel may come more than once.
    template <typename Plot> void line(float x1, float y1, float x2, float y2, Plot &&plot) const;
    // Calls plot(x, y) for every device pixel of the outline inside the interior; a pixel
    // may come more than once.
    template <typename Plot> void circle(float x, float y, float r, Plot &&plot) const;

private:
    struct Octant {
        GridPoint corner; // the pen's top left pixel at the centre
        double radius;    // in device pixels
        int reach;        // steps beyond this from the centre light nothing inside
    };
    // Where the pen's top left pixel goes for a point in the interior's pixels.
    GridPointF toPen(GridPointF pixel) const { return pixel * ratio_ + GridPointF{offset_, offset_}; }
    // The pen's top left pixels at the ends of the part of the segment inside the interior.
    std::optional<std::pair<GridPoint, GridPoint>> lineEnds(float x1, float y1, float x2, float y2) const;
    std::optional<Octant> octant(float x, float y, float r) const;
    double lastPixel() const { return side_ - 1; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < device_ && y < device_; }
    // A pen's width of pixels from (x, y): down the column, or along the row.
    template <typename Plot> void span(int x, int y, bool down, Plot &plot) const;

    int side_;
    double ratio_;
    int device_;
    int pen_;
    double offset_; // from a pixel centre, scaled, to the pen's top left pixel centre
};

template <typename Plot> void PixelGrid::span(int x, int y, bool down, Plot &plot) const
{
    for (int i = 0; i < pen_; ++i) {
        const int px = down ? x : x + i, py = down ? y + i : y;
        if (inside(px, py))
            plot(px, py);
    }
}

template <typename Plot> void PixelGrid::line(float x1, float y1, float x2, float y2, Plot &&plot) const
{
    const auto ends = lineEnds(x1, y1, x2, y2);
    if (!ends)
        return;
    // Bresenham between the pen's places at the two ends; at each step the pen lays its
    // width across the line's run, so every column (or row) it crosses gets the same width.
    const auto [start, end] = *ends;
    const int dx = std::abs(end.x - start.x), sx = start.x < end.x ? 1 : -1;
    const int dy = -std::abs(end.y - start.y), sy = start.y < end.y ? 1 : -1;
    const bool down = dx >= -dy;
    for (int px = start.x, py = start.y, error = dx + dy;;) {
        span(px, py, down, plot);
        if (px == end.x && py == end.y)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
    // Square ends, as a 1-pixel pen's end pixels are.
    for (int i = 1; i < pen_; ++i) {
        for (const GridPoint at : {start, end})
            span(at.x + (down ? i : 0), at.y + (down ? 0 : i), down, plot);
    }
}

template <typename Plot> void PixelGrid::circle(float x, float y, float r, Plot &&plot) const
{
    const auto found = octant(x, y, r);
    if (!found)
        return;
    // One octant, mirrored eight ways: for each step across, the nearest place on the circle,
    // where the pen lays its width along the radius. Steps are counted in half pixels from
    // the pen's centre, which lies on a pixel for an odd width and between two for an even
    // one; its pixels are then whole steps from there.
    const auto [corner, radius, reach] = *found;
    const int extra = pen_ - 1;
    const int cx2 = 2 * corner.x + extra, cy2 = 2 * corner.y + extra; // the centre, doubled
    const double last = std::min(radius / std::sqrt(2.0) + 1.0, static_cast<double>(reach));
    // A step across (doubled) and the pen's first pixel along the radius (doubled), with
    // both signs of each; swapped, mirrored across the diagonal.
    const auto lay = [&](int across2, int along2, bool swapped) {
        for (const int sa : {1, -1}) {
            for (const int sb : {1, -1}) {
                const int first = sb > 0 ? along2 : -along2 - 2 * extra;
                if (swapped)
                    span((cx2 + first) / 2, (cy2 + sa * across2) / 2, false, plot);
                else
                    span((cx2 + sa * across2) / 2, (cy2 + first) / 2, true, plot);
            }
        }
    };
    for (int u2 = extra % 2; u2 <= 2 * last; u2 += 2) {
        const double u = u2 / 2.0;
        const double exact = std::sqrt(std::max(0.0, radius * radius - u * u));
        if (exact < u - 1.0)
            break;
        const int v = exact > reach ? reach : static_cast<int>(std::lround(exact));
        const int along2 = 2 * v - extra;
        lay(u2, along2, false);
        lay(u2, along2, true);
    }
}

} // namespace orvane
