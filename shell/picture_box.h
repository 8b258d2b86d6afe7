#pragma once

#include "surface/raster_surface.h"

#include <QFrame>

#include <functional>

namespace orvane {

// Picture1: a sunken 2-pixel border around the 663 x 663 drawing surface. The surface keeps
// its own backing image; this widget repaints only the part an operation changed.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    RasterSurface &surface() { return surface_; }
    const RasterSurface &surface() const { return surface_; }

    // Paints the interior with this instead of the raster, in its pixel units: the frame
    // tool's vector stills of the whole window. An empty one restores the raster.
    void setInteriorPainter(std::function<void(QPainter &)> paint) { interiorPainter_ = std::move(paint); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RasterSurface surface_;
    std::function<void(QPainter &)> interiorPainter_;
};

} // namespace orvane
