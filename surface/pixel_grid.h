#pragma once

#include "surface/surface.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orvane {

// The pixels of a square interior `side` pixels across, and which of them a line or a circle
// lights. User units map onto pixel centres: x = 0 and x = 652 fall on the first and the last
// column, y = 0 and y = 3 on the first and the last row, so marks and circles that touch the
// edges of the scale stay visible there. Both axes have the same pixel size, so circles are
// round on the screen. What falls outside the interior is clipped.
//
// Both rasters light their pixels through this one grid, so they agree pixel for pixel.
class PixelGrid {
public:
    explicit PixelGrid(int side = 663) : side_(side) {}

    int side() const { return side_; }
    QRect rect() const { return {0, 0, side_, side_}; }
    double pixelsPerUnit() const { return lastPixel() / kScaleWidth; }
    QPointF toPixel(float x, float y) const { return {x * lastPixel() / kScaleWidth, y * lastPixel() / kScaleHeight}; }

    // The part of segment a-b (pixel coordinates) inside the interior as pixel centres cover
    // it, with half a pixel on every side; nothing when none of it is.
    std::optional<std::pair<QPointF, QPointF>> clip(QPointF a, QPointF b) const;

    // Calls plot(x, y) for every pixel of the segment inside the interior, both ends included.
    template <typename Plot> void line(float x1, float y1, float x2, float y2, Plot &&plot) const;
    // Calls plot(x, y) for every pixel of the outline inside the interior; a pixel on an axis
    // or a diagonal may come twice.
    template <typename Plot> void circle(float x, float y, float r, Plot &&plot) const;

private:
    struct Octant {
        QPoint centre;
        double radius;
        int reach; // steps beyond this from the centre light nothing inside
    };
    // The nearest pixels of the ends of the part of the segment inside the interior.
    std::optional<std::pair<QPoint, QPoint>> lineEnds(float x1, float y1, float x2, float y2) const;
    std::optional<Octant> octant(float x, float y, float r) const;
    double lastPixel() const { return side_ - 1; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < side_ && y < side_; }

    int side_;
};

template <typename Plot> void PixelGrid::line(float x1, float y1, float x2, float y2, Plot &&plot) const
{
    const auto ends = lineEnds(x1, y1, x2, y2);
    if (!ends)
        return;
    // Bresenham between the nearest pixels of the two ends.
    const auto [start, end] = *ends;
    const int dx = std::abs(end.x() - start.x()), sx = start.x() < end.x() ? 1 : -1;
    const int dy = -std::abs(end.y() - start.y()), sy = start.y() < end.y() ? 1 : -1;
    for (int px = start.x(), py = start.y(), error = dx + dy;;) {
        if (inside(px, py))
            plot(px, py);
        if (px == end.x() && py == end.y())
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
}

template <typename Plot> void PixelGrid::circle(float x, float y, float r, Plot &&plot) const
{
    const auto found = octant(x, y, r);
    if (!found)
        return;
    // One octant, mirrored eight ways: for each step across, the nearest pixel on the circle.
    const auto [centre, radius, reach] = *found;
    const int cx = centre.x(), cy = centre.y();
    const double last = std::min(radius / std::sqrt(2.0) + 1.0, static_cast<double>(reach));
    const auto lit = [&](int px, int py) {
        if (inside(px, py))
            plot(px, py);
    };
    for (int u = 0; u <= last; ++u) {
        const double exact = std::sqrt(std::max(0.0, radius * radius - double(u) * u));
        if (exact < u - 1.0)
            break;
        const int v = exact > reach ? reach : static_cast<int>(std::lround(exact));
        for (const auto &[a, b] : {std::pair{u, v}, std::pair{v, u}}) {
            lit(cx + a, cy + b);
            lit(cx - a, cy + b);
            lit(cx + a, cy - b);
            lit(cx - a, cy - b);
        }
    }
}

} // namespace orvane
