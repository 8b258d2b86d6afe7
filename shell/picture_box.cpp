#include "shell/picture_box.h"

#include "surface/raster_surface.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane {

PictureBox::PictureBox(QWidget *parent) : QFrame(parent), surface_(PixelGrid(RasterSurface::kSide, devicePixelRatioF()))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // The border and the image cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::present()
{
    const double ratio = surface_.grid().ratio();
    for (const QRect &rect : surface_.present()) {
        const QRectF logical(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio);
        update(logical.toAlignedRect().translated(contentsRect().topLeft()));
    }
}

void PictureBox::followRatio(double ratio)
{
    if (ratio == surface_.grid().ratio())
        return;
    surface_ = IncrementalRaster(PixelGrid(RasterSurface::kSide, ratio));
    if (redraw_)
        redraw_();
    surface_.present();
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    if (interiorPainter_) {
        // The border last, over whatever of the figure reaches beyond the interior.
        QPainter painter(this);
        painter.save();
        painter.translate(contentsRect().topLeft());
        interiorPainter_(painter);
        painter.restore();
        drawFrame(&painter);
        return;
    }
    followRatio(devicePixelRatioF());
    const QRegion region = event->region();
    // The border only where the region reaches it.
    if (!contentsRect().contains(region.boundingRect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRegion(region & contentsRect());
    // Device pixel for device pixel. The copy shares the surface's pixels and is gone before
    // the surface next writes them.
    QImage image = surface_.image();
    image.setDevicePixelRatio(surface_.grid().ratio());
    painter.drawImage(contentsRect().topLeft(), image);
}

} // namespace orvane
