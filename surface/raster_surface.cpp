#include "surface/raster_surface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orvane {

namespace {

constexpr double kLastPixel = RasterSurface::kSide - 1;
// The interior as pixel centres cover it, with half a pixel on every side.
constexpr double kLow = -0.5;
constexpr double kHigh = kLastPixel + 0.5;

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

RasterSurface::RasterSurface()
    : image_(kSide, kSide, QImage::Format_RGB32)
{
    image_.fill(toColor(kSurfaceBackground));
}

std::optional<std::pair<QPointF, QPointF>> RasterSurface::clipToInterior(QPointF a, QPointF b)
{
    double t0 = 0.0, t1 = 1.0;
    const QPointF d = b - a;
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - kLow, kHigh - a.x(), a.y() - kLow, kHigh - a.y()};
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

double RasterSurface::pixelsPerUnit()
{
    return kLastPixel / kScaleWidth;
}

QPointF RasterSurface::toPixel(float x, float y)
{
    return {x * kLastPixel / kScaleWidth, y * kLastPixel / kScaleHeight};
}

QColor RasterSurface::toColor(std::int32_t colour)
{
    // 0x00BBGGRR; anything above the low 24 bits has no meaning on the screen.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void RasterSurface::plot(int x, int y, QRgb rgb)
{
    // What falls outside the interior is clipped.
    if (x >= 0 && y >= 0 && x < kSide && y < kSide)
        pixels_[y * stride_ + x] = rgb;
}

void RasterSurface::beginPixels()
{
    // Writable access detaches the image from any copy a reader took of it.
    pixels_ = reinterpret_cast<QRgb *>(image_.bits());
    stride_ = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
}

void RasterSurface::clear()
{
    image_.fill(toColor(kSurfaceBackground));
    changed(image_.rect());
}

void RasterSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    const QPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    if (!finite(a) || !finite(b))
        return;
    const auto inside = clipToInterior(a, b);
    if (!inside)
        return;
    // Bresenham between the nearest pixels of the two ends, both ends included.
    const auto [from, to] = *inside;
    const QPoint start(static_cast<int>(std::lround(from.x())), static_cast<int>(std::lround(from.y())));
    const QPoint end(static_cast<int>(std::lround(to.x())), static_cast<int>(std::lround(to.y())));
    const int dx = std::abs(end.x() - start.x()), sx = start.x() < end.x() ? 1 : -1;
    const int dy = -std::abs(end.y() - start.y()), sy = start.y() < end.y() ? 1 : -1;
    const QRgb rgb = toColor(colour).rgb();
    beginPixels();
    for (int px = start.x(), py = start.y(), error = dx + dy;;) {
        plot(px, py, rgb);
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
    changed(QRect(start, end).normalized().adjusted(-1, -1, 1, 1));
}

void RasterSurface::circle(float x, float y, float r, std::int32_t colour)
{
    const QPointF centre = toPixel(x, y);
    const double radius = std::fabs(r * pixelsPerUnit());
    if (!finite(centre) || !std::isfinite(radius))
        return;
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    if (!bounds.intersects(QRectF(kLow, kLow, kHigh - kLow, kHigh - kLow)))
        return;
    // One octant, mirrored eight ways: for each step across, the nearest pixel on the circle.
    // Steps beyond the interior's reach from the centre can light nothing.
    // The bounds test above keeps the centre within reach of int arithmetic.
    const QRgb rgb = toColor(colour).rgb();
    const int cx = static_cast<int>(std::lround(centre.x())), cy = static_cast<int>(std::lround(centre.y()));
    const int reach = std::max(std::abs(cx), std::abs(cy)) + kSide;
    const double last = std::min(radius / std::sqrt(2.0) + 1.0, static_cast<double>(reach));
    beginPixels();
    for (int u = 0; u <= last; ++u) {
        const double exact = std::sqrt(std::max(0.0, radius * radius - double(u) * u));
        if (exact < u - 1.0)
            break;
        const int v = exact > reach ? reach : static_cast<int>(std::lround(exact));
        for (const auto &[a, b] : {std::pair{u, v}, std::pair{v, u}}) {
            plot(cx + a, cy + b, rgb);
            plot(cx - a, cy + b, rgb);
            plot(cx + a, cy - b, rgb);
            plot(cx - a, cy - b, rgb);
        }
    }
    changed(bounds.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void RasterSurface::changed(const QRect &rect)
{
    const QRect visible = rect.intersected(image_.rect());
    if (changed_ && !visible.isEmpty())
        changed_(visible);
}

} // namespace orvane
