/*
 * Paints the background, then turns each call into a path on the pixel grid and strokes it in
 * turn. A call that leaves nothing inside the interior yields no path and is passed over.
 */
#include "surface/figure_painter.h"

#include "surface/pixel_grid.h"
#include "surface/raster_surface.h"

#include <QPainterPath>

#include <cmath>

namespace orvane {

namespace {

// A pixel's centre lies half a unit inside its square.
QPointF centreOf(GridPointF pixel)
{
    return {pixel.x + 0.5, pixel.y + 0.5};
}

std::optional<QPainterPath> pathOf(const SurfaceCall &call)
{
    const PixelGrid grid(RasterSurface::kSide);
    QPainterPath path;
    if (call.kind == SurfaceCall::Kind::Line) {
        // The clip reaches half a pixel past the outer centres, so after centreOf() the ends lie
        // between 0 and 663.
        const auto inside = grid.clip(grid.toPixel(call.v[0], call.v[1]), grid.toPixel(call.v[2], call.v[3]));
        if (!inside)
            return std::nullopt;
        path.moveTo(centreOf(inside->first));
        path.lineTo(centreOf(inside->second));
        return path;
    }
    const QPointF centre = centreOf(grid.toPixel(call.v[0], call.v[1]));
    // A negative radius draws the same circle as a positive one; 326 units become 331 pixels.
    const double radius = std::fabs(call.v[2] * grid.pixelsPerUnit());
    const QRectF interior(0, 0, RasterSurface::kSide, RasterSurface::kSide);
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // An empty rectangle intersects nothing, so a circle of radius 0 is dropped here too.
    if (!std::isfinite(radius) || !bounds.intersects(interior))
        return std::nullopt;
    path.addEllipse(centre, radius, radius);
    return path;
}

} // namespace

void paintFigure(QPainter &painter, const std::vector<SurfaceCall> &calls)
{
    painter.fillRect(QRectF(0, 0, RasterSurface::kSide, RasterSurface::kSide),
                     RasterSurface::toColor(kSurfaceBackground));
    // Any brush the painter came with would fill the circles and hide earlier calls inside them.
    painter.setBrush(Qt::NoBrush);
    for (const SurfaceCall &call : calls) {
        // pathOf() tests only for lines and would take a clear for a circle.
        if (call.kind == SurfaceCall::Kind::Clear)
            continue;
        const auto path = pathOf(call);
        if (!path)
            continue;
        // A square cap covers both end pixels, as the raster draws them.
        painter.setPen(QPen(RasterSurface::toColor(call.colour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(*path);
    }
}

} // namespace orvane
