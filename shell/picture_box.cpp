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
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.setChangedHandler([this](const QRect &rect) {
        update(rect.translated(contentsRect().topLeft()));
    });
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
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect target = event->rect() & contentsRect();
    painter.drawImage(target, surface_.image(), target.translated(-contentsRect().topLeft()));
}

} // namespace orvane
