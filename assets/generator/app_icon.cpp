#include "assets/generator/app_icon.h"

#include "assets/generator/asset_error.h"
#include "assets/generator/model_figures.h"
#include "model/cycle.h"
#include "model/procedimientos.h"
#include "surface/distinct_calls.h"
#include "surface/figure_painter.h"
#include "surface/raster_surface.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSvgGenerator>

#include <cmath>
#include <numbers>

namespace orvane::assets {

namespace {

// Up to this size the complete figure blurs into a dark square.
constexpr int kLargestSimpleIcon = 32;

// The figure's outline in strong strokes: the surface's blue, its outer circle, the
// pentagon of the first section and a red centre for the background's ramp.
QImage simpleIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal stroke = s / 12;
    const QPointF centre(s / 2, s / 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 112));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.16, s * 0.16);

    const qreal radius = s * 0.38;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(235, 240, 255), stroke));
    painter.drawEllipse(centre, radius, radius);

    QPolygonF pentagon;
    for (int corner = 0; corner < 5; ++corner) {
        const double angle = -std::numbers::pi / 2 + corner * 2 * std::numbers::pi / 5;
        pentagon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    painter.setPen(QPen(QColor(255, 200, 40), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(pentagon);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 40, 40));
    painter.drawEllipse(centre, s * 0.12, s * 0.12);
    return icon;
}

QImage completeIcon(int size)
{
    // Every size scales the same drawing, so it is drawn once per run.
    static const QImage figure = figuresAtTicks({kLastTick}).at(kLastTick);
    return figure.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QByteArray appIconPng(int size)
{
    const QImage icon = size <= kLargestSimpleIcon ? simpleIcon(size) : completeIcon(size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "png"))
        throw AssetError(QStringLiteral("PNG encoding failed"));
    return png;
}

QByteArray appIconSvg()
{
    // The complete figure again, as vectors: every distinct call of a cycle, in order.
    DistinctCallsSurface figure;
    Procedimientos model(figure);
    model.load();
    for (int tick = 0; tick <= kLastTick; ++tick) {
        model.Contador = static_cast<std::int16_t>(tick);
        model.Dibujar();
    }
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(RasterSurface::kSide, RasterSurface::kSide));
    generator.setViewBox(QRect(0, 0, RasterSurface::kSide, RasterSurface::kSide));
    generator.setTitle(QStringLiteral("orvane"));
    QPainter painter;
    if (!painter.begin(&generator))
        throw AssetError(QStringLiteral("SVG writing failed"));
    paintFigure(painter, figure.calls());
    painter.end();
    return svg;
}

} // namespace orvane::assets
