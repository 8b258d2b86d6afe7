#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

namespace orvane {

// What a control draws, kept as a picture on transparency and blended again until the
// control forgets it. Onto pixels at a whole scale and whole-pixel places only: onto a vector
// device (an SVG still) or at a fractional scale (the window shown smaller) it is drawn
// anew, sharp and in place.
class DrawnOnce {
public:
    // Shows `area` of what `draw` draws on a `size` control, from the picture when it was
    // made for the painter's scale.
    void paint(QPainter &painter, const QSize &size, const QRect &area, const std::function<void(QPainter &)> &draw);
    void forget() { picture_ = QPixmap(); }

private:
    QPixmap picture_;
};

} // namespace orvane
