/*
 * Shows the window through a scaled graphics view, which borrows it for as long as the view lives.
 * The constructor embeds it, follows its background colour and restores its focus; the destructor
 * gives it back, so the window must outlive the view.
 */
#include "shell/scaled_view.h"

#include "shell/principal.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>

#include <cmath>

namespace orvane {

ScaledView::ScaledView(Principal &window, double scale) : window_(window)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(window.windowTitle());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Noted before the window is embedded and given back last, once the proxy is the scene's focus
    // item.
    QWidget *focused = window.focusWidget();
    proxy_ = scene_.addWidget(&window);
    scene_.setSceneRect(proxy_->boundingRect());
    setScene(&scene_);
    this->scale(scale, scale);
    // Rounded up so that no part row or column is cut off: 767 high at 0.75 is 575.25, which gives
    // 576.
    resize(static_cast<int>(std::ceil(window.width() * scale)), static_cast<int>(std::ceil(window.height() * scale)));
    setBackgroundBrush(window.backgroundColour());
    connect(&window, &Principal::backgroundChanged, this, [this] { setBackgroundBrush(window_.backgroundColour()); });
    // The control that had the focus keeps it inside the scene.
    scene_.setFocusItem(proxy_);
    if (focused)
        focused->setFocus();
}

ScaledView::~ScaledView()
{
    proxy_->setWidget(nullptr);
}

void ScaledView::closeEvent(QCloseEvent *event)
{
    // The window's own close handling runs first; the view then closes whatever that answered.
    window_.close();
    event->accept();
}

} // namespace orvane
