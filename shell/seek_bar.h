#pragma once

#include "core/presentation.h"

#include <QSlider>

#include <optional>

namespace orvane {

// The transport's seek bar: a slider over the ticks, 0 to 652, with the tick as its value.
// Its box is the track itself, so a press or a drag at a fraction of its width asks for that
// fraction of the cycle; the section starts are marked on it, and a loop's ticks by a band
// across the track. The keys are the window's: a
// step or a section's start is the presentation's own command, whichever control has the
// focus.
class SeekBar : public QSlider {
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);
    // The ticks the clock goes round, or none: the whole cycle.
    void showLoop(std::optional<TickSpan> loop);

signals:
    // The pointer asks for this tick.
    void seekAsked(int tick);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void seekTo(double x);
    // Where a tick lies along the track, in pixels from its left edge.
    int xOf(int tick) const;

    std::optional<TickSpan> loop_;
};

} // namespace orvane
