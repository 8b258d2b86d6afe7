/*
 * Turns presses and drags of the left button into requests for a tick, and paints the track
 * itself. Such a press leaves the slider's value alone: it emits seekAsked, and the handle moves
 * once the owner answers with setValue. The base class's slider-down flag ties press, move and
 * release into one drag.
 */
#include "shell/seek_bar.h"

#include "core/timeline.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvane {

namespace {

constexpr int kGrooveHeight = 4;
constexpr int kMarkHeight = 12;
constexpr int kLoopHeight = 8;
constexpr int kHandleWidth = 5;

} // namespace

SeekBar::SeekBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("SeekBar"));
    setRange(0, kLastTick);
    // A click leaves the keyboard's focus where it was; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString::fromUtf8(kSeekBarName));
}

void SeekBar::showLoop(std::optional<TickSpan> loop)
{
    // Called with every tick shown, so an unchanged loop costs no repaint.
    if (loop == loop_)
        return;
    loop_ = loop;
    update();
}

int SeekBar::xOf(int tick) const
{
    // Scaled to the last pixel column, so that a fraction of 1 still lands inside: 653 pixels
    // wide, 0.5 gives 326 and 1 gives 652.
    return static_cast<int>(std::lround(fractionOf(tick) * (width() - 1)));
}

void SeekBar::seekTo(double x)
{
    // During a drag the pointer may leave the widget, and the fraction goes on unclamped: x = -10
    // on a width of 500 gives -0.02.
    emit seekAsked(tickAtFraction(x / width()));
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    // Marks the drag as begun; without it the move and release handlers pass their events to
    // QSlider.
    setSliderDown(true);
    seekTo(event->position().x());
    event->accept();
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return QSlider::mouseMoveEvent(event);
    seekTo(event->position().x());
    event->accept();
}

void SeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return QSlider::mouseReleaseEvent(event);
    setSliderDown(false);
    event->accept();
}

void SeekBar::keyPressEvent(QKeyEvent *event)
{
    // The steps and section starts are the window's keys; the slider's own would move it
    // by another rule.
    event->ignore();
}

void SeekBar::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void SeekBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const int middle = height() / 2;
    const QRect groove(0, middle - kGrooveHeight / 2, width(), kGrooveHeight);
    painter.fillRect(groove, colours.color(QPalette::Mid));
    // Both corners belong to the QRect, so a loop of one tick is still a pixel wide. The played
    // part, painted next, is thinner and leaves the band showing above and below.
    if (loop_)
        painter.fillRect(QRect(QPoint(xOf(loop_->first), middle - kLoopHeight / 2),
                               QPoint(xOf(loop_->last), middle + kLoopHeight / 2 - 1)),
                         colours.color(QPalette::Link));
    painter.fillRect(QRect(groove.topLeft(), QPoint(xOf(value()), groove.bottom())),
                     colours.color(QPalette::Highlight));
    for (const Section &section : kSections)
        painter.fillRect(QRect(xOf(section.start), middle - kMarkHeight / 2, 1, kMarkHeight),
                         colours.color(QPalette::Light));
    const QRect handle(xOf(value()) - kHandleWidth / 2, 2, kHandleWidth, height() - 4);
    painter.fillRect(handle, colours.color(QPalette::BrightText));
    if (hasFocus()) {
        painter.setPen(colours.color(QPalette::Highlight));
        // A one-pixel outline extends a pixel beyond its rectangle's size, hence the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace orvane
