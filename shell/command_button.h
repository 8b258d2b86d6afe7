#pragma once

#include "shell/drawn_once.h"

#include <QPushButton>
#include <QStyleOptionButton>

namespace orvane {

// A push button whose caption wraps onto a second line when it is wider than the button,
// as the window's narrow buttons need. Its face is drawn once for each look it takes
// (pressed, focused, under the mouse) and blended again when only the window behind it
// changed, as the window's background does on a third of the ticks.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFace(QPainter &painter, QStyleOptionButton option) const;

    // What the face was drawn for (pressed is in the state; its size the picture knows).
    struct Look {
        QStyle::State state;
        QStyleOptionButton::ButtonFeatures features;
        qint64 palette = 0;
        QString text;
        bool operator==(const Look &) const = default;
    };
    DrawnOnce drawn_;
    Look drawnLook_;
};

} // namespace orvane
