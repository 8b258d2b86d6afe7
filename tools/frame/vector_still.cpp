#include "tools/frame/vector_still.h"

#include "tools/frame/outlined_text.h"
#include "tools/frame/save_file.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace orvane {

namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

void paintSvg(QIODevice &file, QSize size, const QString &title, const std::function<void(QPainter &)> &paint)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(static_cast<int>(kPixelsPerInch));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("orvane"));
    // SVG readers set text in whatever face they find by its name, often wider: the text
    // goes in as the glyphs' outlines, which every reader draws as they stand.
    OutlinedTextDevice outlined(svg);
    QPainter painter(&outlined);
    paint(painter);
}

void paintPdf(QIODevice &file, QSize size, const QString &title, const std::function<void(QPainter &)> &paint)
{
    QPdfWriter pdf(&file);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("orvane"));
    pdf.setPageSize(QPageSize(QSizeF(size) * kMillimetresPerInch / kPixelsPerInch, QPageSize::Millimeter, QString(),
                              QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    // The writer's own units are finer; the picture is painted in its pixels, page-filling.
    painter.scale(pdf.width() / double(size.width()), pdf.height() / double(size.height()));
    paint(painter);
}

} // namespace

bool writeVectorStill(const QString &path, VectorFormat format, QSize size, const QString &title,
                      const std::function<void(QPainter &)> &paint, QString &error)
{
    return saveWhole(path, error, [&](QIODevice &file, QString &) {
        if (format == VectorFormat::Svg)
            paintSvg(file, size, title, paint);
        else
            paintPdf(file, size, title, paint);
        return true;
    });
}

} // namespace orvane
