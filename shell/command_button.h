#pragma once

#include <QPushButton>

namespace orvane {

// A push button whose caption wraps onto a second line when it is wider than the button,
// as the window's narrow buttons need.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvane
