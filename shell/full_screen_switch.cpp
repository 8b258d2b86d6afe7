#include "shell/full_screen_switch.h"

#include "shell/full_screen_frame.h"
#include "shell/principal.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace orvane {

void showOverTheScreen(QWidget &widget)
{
    // Without a window manager nothing else gives it the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        widget.setGeometry(screen->geometry());
    widget.showFullScreen();
}

void showCentred(QWidget &widget)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The notice and the buttons in the top left corner stay in sight.
        const QRect room = screen->availableGeometry();
        QRect place = widget.frameGeometry();
        place.moveCenter(room.center());
        widget.move(std::max(place.left(), room.left()), std::max(place.top(), room.top()));
    }
    widget.show();
}

FullScreenSwitch::FullScreenSwitch(Principal &window, std::unique_ptr<QWidget> frame)
    : window_(window)
    , frame_(std::move(frame))
{
    connect(&window_, &Principal::fullScreenAsked, this, &FullScreenSwitch::toggle);
}

FullScreenSwitch::~FullScreenSwitch() = default;

QWidget &FullScreenSwitch::shown() const
{
    return frame_ ? *frame_ : window_;
}

void FullScreenSwitch::toggle()
{
    if (frame_ && !qobject_cast<FullScreenFrame *>(frame_.get())) {
        if (frame_->isFullScreen())
            frame_->showNormal();
        else
            showOverTheScreen(*frame_);
        return;
    }
    if (frame_) {
        // Handed back, the window is a window of its own again; the focus stays where it was.
        QWidget *focused = window_.focusWidget();
        frame_.reset();
        showCentred(window_);
        window_.activateWindow();
        if (focused)
            focused->setFocus();
        return;
    }
    frame_ = std::make_unique<FullScreenFrame>(window_);
    showOverTheScreen(*frame_);
    frame_->activateWindow();
}

} // namespace orvane
