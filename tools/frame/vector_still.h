#pragma once

#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

namespace orvane {

enum class VectorFormat { Svg, Pdf };

// Writes a picture of `size` pixels, at 96 to the inch, as an SVG image or a one-page PDF
// whose page is the picture. `paint` draws it in those pixel units. Nothing is left at
// `path` when writing fails; `error` then says why in one line.
bool writeVectorStill(const QString &path, VectorFormat format, QSize size, const QString &title,
                      const std::function<void(QPainter &)> &paint, QString &error);

} // namespace orvane
