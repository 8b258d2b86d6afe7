#include "assets/generator/app_icon.h"

#include "assets/generator/asset_error.h"
#include "assets/generator/model_figures.h"
#include "model/cycle.h"

#include <QBuffer>
#include <QImage>

namespace orvane::assets {

QByteArray appIconPng(int size)
{
    // Every size scales the same drawing, so it is drawn once per run.
    static const QImage figure = figuresAtTicks({kLastTick}).at(kLastTick);
    const QImage icon = figure.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "png"))
        throw AssetError(QStringLiteral("PNG encoding failed"));
    return png;
}

} // namespace orvane::assets
