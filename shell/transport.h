#pragma once

#include "core/presentation.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace orvane {

class SeekBar;

// The transport: play/pause, the seek bar and what the tick is (its number, section and
// time), in the band between the surface and the credits. Outside the layout's controls, it
// is hidden until the pointer moves over the window or the keyboard walks into it, and hidden
// again 3 s after the pointer stops, unless the focus is in it; then the window is as the
// layout makes it.
class Transport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 3000;

    explicit Transport(QWidget *parent = nullptr);

    // What it shows of the presentation: the tick, whether a press of play/pause pauses, and
    // the loop the clock goes round.
    void showAt(int tick, bool playing, std::optional<TickSpan> loop = std::nullopt);
    // Shown now, and hidden again once the pointer has been still long enough.
    void reveal();

    QToolButton &playPause() { return *playPause_; }
    SeekBar &seekBar() { return *seekBar_; }
    QLabel &position() { return *position_; }

signals:
    void playPauseAsked();
    void seekAsked(int tick);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void hideUnlessFocused();

    QToolButton *playPause_;
    SeekBar *seekBar_;
    QLabel *position_;
    QTimer hideLater_;
};

} // namespace orvane
