#include "surface/pixel_grid.h"

namespace orvane {

namespace {

bool finite(GridPointF p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

GridPoint nearest(GridPointF p)
{
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

GridPointF toF(GridPoint p)
{
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

} // namespace

PixelGrid::PixelGrid(int side, double ratio)
    : side_(side)
    , ratio_(ratio)
    , device_(ratio == 1.0 ? side : static_cast<int>(std::lround(side * ratio)))
    , pen_(std::max(1, static_cast<int>(std::lround(ratio))))
    // A pixel's centre at p lands at (p + 0.5) x ratio - 0.5; the pen's top left pixel half
    // its extra width before that. Zero at a ratio of 1, where the sum stays exact.
    , offset_(0.5 * ratio - 0.5 - 0.5 * (pen_ - 1))
{
}

std::optional<std::pair<GridPointF, GridPointF>> PixelGrid::clip(GridPointF a, GridPointF b) const
{
    // Liang-Barsky.
    const double low = -0.5, high = lastPixel() + 0.5;
    double t0 = 0.0, t1 = 1.0;
    const GridPointF d = b - a;
    const double p[] = {-d.x, d.x, -d.y, d.y};
    const double q[] = {a.x - low, high - a.x, a.y - low, high - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{a + t0 * d, a + t1 * d};
}

std::optional<std::pair<GridPoint, GridPoint>> PixelGrid::lineEnds(float x1, float y1, float x2, float y2) const
{
    const GridPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    if (!finite(a) || !finite(b))
        return std::nullopt;
    const auto inside = clip(a, b);
    if (!inside)
        return std::nullopt;
    // The ends' own pixels, then where the pen covers them in device pixels.
    return std::pair{nearest(toPen(toF(nearest(inside->first)))), nearest(toPen(toF(nearest(inside->second))))};
}

std::optional<PixelGrid::Octant> PixelGrid::octant(float x, float y, float r) const
{
    const GridPointF centre = toPixel(x, y);
    const double radius = std::fabs(r * pixelsPerUnit());
    if (!finite(centre) || !std::isfinite(radius))
        return std::nullopt;
    const double low = -0.5, high = lastPixel() + 0.5;
    const GridRectF bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    if (!bounds.intersects(GridRectF{low, low, high - low, high - low}))
        return std::nullopt;
    // The bounds test keeps the centre within reach of int arithmetic.
    const GridPoint corner = nearest(toPen(toF(nearest(centre))));
    return Octant{corner, radius * ratio_, std::max(std::abs(corner.x), std::abs(corner.y)) + device_ + pen_ - 1};
}

} // namespace orvane
