#pragma once

#include "surface/incremental_raster.h"

#include <QFrame>

#include <functional>

namespace orvane {

// Picture1: a sunken 2-pixel border around the 663 x 663 drawing surface. The surface keeps
// its own backing image, in the screen's device pixels; this widget repaints from it only
// what was exposed or changed. On a screen of another ratio the surface starts afresh at
// that ratio and the window draws its figure again.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    IncrementalRaster &surface() { return surface_; }
    const IncrementalRaster &surface() const { return surface_; }

    // Shows what was drawn since the last call: repaints the pixels that changed.
    void present();

    // Draws the figure again on a fresh surface when the device pixel ratio changes.
    void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
    // The surface at `ratio`: as it is, or afresh and drawn again when the ratio differs.
    // Painting follows the screen's ratio through this.
    void followRatio(double ratio);

    // Paints the interior with this instead of the raster, in its pixel units: the frame
    // tool's vector stills of the whole window. An empty one restores the raster.
    void setInteriorPainter(std::function<void(QPainter &)> paint) { interiorPainter_ = std::move(paint); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IncrementalRaster surface_;
    std::function<void()> redraw_;
    std::function<void(QPainter &)> interiorPainter_;
};

} // namespace orvane
