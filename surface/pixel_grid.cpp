#include "surface/pixel_grid.h"

#include <QRectF>

namespace orvane {

namespace {

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

QPoint nearest(QPointF p)
{
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

} // namespace

std::optional<std::pair<QPointF, QPointF>> PixelGrid::clip(QPointF a, QPointF b) const
{
    // Liang-Barsky.
    const double low = -0.5, high = lastPixel() + 0.5;
    double t0 = 0.0, t1 = 1.0;
    const QPointF d = b - a;
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - low, high - a.x(), a.y() - low, high - a.y()};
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

std::optional<std::pair<QPoint, QPoint>> PixelGrid::lineEnds(float x1, float y1, float x2, float y2) const
{
    const QPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    if (!finite(a) || !finite(b))
        return std::nullopt;
    const auto inside = clip(a, b);
    if (!inside)
        return std::nullopt;
    return std::pair{nearest(inside->first), nearest(inside->second)};
}

std::optional<PixelGrid::Octant> PixelGrid::octant(float x, float y, float r) const
{
    const QPointF centre = toPixel(x, y);
    const double radius = std::fabs(r * pixelsPerUnit());
    if (!finite(centre) || !std::isfinite(radius))
        return std::nullopt;
    const double low = -0.5, high = lastPixel() + 0.5;
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    if (!bounds.intersects(QRectF(low, low, high - low, high - low)))
        return std::nullopt;
    // The bounds test keeps the centre within reach of int arithmetic.
    const QPoint pixel = nearest(centre);
    return Octant{pixel, radius, std::max(std::abs(pixel.x()), std::abs(pixel.y())) + side_};
}

} // namespace orvane
