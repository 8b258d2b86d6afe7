#include "shell/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane {

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // The border and the image cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::present()
{
    for (const QRect &rect : surface_.present())
        update(rect.translated(contentsRect().topLeft()));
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
    const QRegion region = event->region();
    // The border only where the region reaches it.
    if (!contentsRect().contains(region.boundingRect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    for (const QRect &rect : region & contentsRect())
        painter.drawImage(rect, surface_.image(), rect.translated(-contentsRect().topLeft()));
}

} // namespace orvane
