#pragma once

#include "surface/surface.h"

#include <QImage>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>
#include <utility>

namespace orvane {

// The drawing surface on a backing image of the 663 x 663 interior, so that what is drawn
// survives the window being covered. Aliased 1-pixel pen, copy mode, outlines only.
//
// User units map onto pixel centres: x = 0 and x = 652 fall on the first and the last
// column, y = 0 and y = 3 on the first and the last row, so marks and circles that touch the
// edges of the scale stay visible there. Both axes have the same pixel size, so circles are
// round on the screen. Pixels are set directly: a tick draws a few hundred long outlines,
// and a still of the last tick replays 653 of them.
class RasterSurface : public Surface {
public:
    static constexpr int kSide = 663;

    RasterSurface();

    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    const QImage &image() const { return image_; }

    // Told the pixel rectangle each operation touched, so a view repaints only that.
    void setChangedHandler(std::function<void(const QRect &)> handler) { changed_ = std::move(handler); }

    static QPointF toPixel(float x, float y);
    static double pixelsPerUnit();
    static QColor toColor(std::int32_t colour);
    // The part of segment a-b (pixel coordinates) inside the interior, or nothing.
    static std::optional<std::pair<QPointF, QPointF>> clipToInterior(QPointF a, QPointF b);

private:
    void beginPixels();
    void plot(int x, int y, QRgb rgb);
    void changed(const QRect &rect);

    QImage image_;
    QRgb *pixels_ = nullptr;
    int stride_ = 0;
    std::function<void(const QRect &)> changed_;
};

} // namespace orvane
