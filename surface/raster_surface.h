#pragma once

#include "surface/pixel_grid.h"

#include <QColor>
#include <QImage>

namespace orvane {

// The drawing surface on a backing image of the 663 x 663 interior, every call drawn at
// once in full: aliased 1-pixel pen, copy mode, outlines only. Stills and the documents'
// figures are drawn on it, and it is the reference the picture box's incremental raster is
// held to.
class RasterSurface : public Surface {
public:
    static constexpr int kSide = 663;

    explicit RasterSurface(PixelGrid grid = PixelGrid(kSide));

    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    const QImage &image() const { return image_; }

    static QColor toColor(std::int32_t colour);
    static QRgb toRgb(std::int32_t colour) { return toColor(colour).rgb(); }

private:
    PixelGrid grid_;
    QImage image_;
};

} // namespace orvane
