/*
 * Borrows the window as a child for the frame's lifetime, centres it whenever the frame is resized
 * and paints its background colour around it.
 */
#include "shell/full_screen_frame.h"

#include "shell/principal.h"

#include <QCloseEvent>
#include <QPainter>

namespace orvane {

FullScreenFrame::FullScreenFrame(Principal &window) : QWidget(nullptr, Qt::FramelessWindowHint), window_(window)
{
    setWindowTitle(window.windowTitle());
    // Qt no longer erases behind the frame, so paintEvent has to fill the entire exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QWidget *focused = window.focusWidget();
    window.setParent(this);
    // Reparenting drops the focus; the control that had it takes it again.
    if (focused)
        focused->setFocus();
    connect(&window, &Principal::backgroundChanged, this, qOverload<>(&QWidget::update));
}

FullScreenFrame::~FullScreenFrame()
{
    // QWidget's destructor deletes remaining children, and this window is a local object in main.
    window_.setParent(nullptr);
}

void FullScreenFrame::resizeEvent(QResizeEvent *)
{
    QRect centred(QPoint(), window_.size());
    centred.moveCenter(rect().center());
    window_.move(centred.topLeft());
}

void FullScreenFrame::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), window_.backgroundColour());
}

void FullScreenFrame::closeEvent(QCloseEvent *event)
{
    window_.close();
    event->accept();
}

} // namespace orvane
