/*
 * Lays a play/pause button, a seek bar and a position label on a translucent band, and passes
 * presses and seeks on as signals without acting on them. The owner answers through showAt, which
 * brings all three up to date. Showing is temporary: reveal starts a single-shot timer, whose
 * timeout hides the band or, while the focus is inside, waits another round.
 */
#include "shell/transport.h"

#include "core/layout.h"
#include "core/timeline.h"
#include "shell/seek_bar.h"
#include "shell/window_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>

namespace orvane {

namespace {

constexpr int kButtonSide = 24;
constexpr int kGap = 6;
constexpr int kTextPixels = 13;
// Dark enough under the text on every background the ramp gives, from purple to red.
constexpr QRgb kShade = qRgba(0, 0, 0, 170);
constexpr int kIconSide = 14;

// What a press does, in the text's white: two bars to pause, a triangle to play.
QIcon playPauseIcon(bool playing, qreal ratio)
{
    // Sized in device pixels, 28 by 28 at a ratio of 2; with the ratio set before the painter
    // begins, the drawing below keeps to its 14 units.
    QPixmap pixmap(QSize(kIconSide, kIconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (playing) {
        painter.drawRect(QRectF(2, 1, 3.5, kIconSide - 2));
        painter.drawRect(QRectF(kIconSide - 5.5, 1, 3.5, kIconSide - 2));
    } else {
        painter.drawPolygon(
            QPolygonF({QPointF(2, 1), QPointF(kIconSide - 1, kIconSide / 2.0), QPointF(2, kIconSide - 1)}));
    }
    return QIcon(pixmap);
}

} // namespace

Transport::Transport(QWidget *parent)
    : QWidget(parent)
    , playPause_(new QToolButton(this))
    , seekBar_(new SeekBar(this))
    , position_(new QLabel(this))
{
    setObjectName(QStringLiteral("Transport"));
    setAccessibleName(QStringLiteral("Transport"));
    const QRect band = pixelRect(kTransportTwips);
    // A child's geometry counts from its parent's corner, so the band's own position is taken off.
    const QRect track = pixelRect(kSeekTrackTwips).translated(-band.topLeft());
    setGeometry(band);

    playPause_->setObjectName(QStringLiteral("PlayPause"));
    playPause_->setAutoRaise(true);
    playPause_->setIconSize(QSize(kIconSide, kIconSide));
    playPause_->setFocusPolicy(Qt::TabFocus);
    playPause_->setGeometry(track.left() - kGap - kButtonSide, (band.height() - kButtonSide) / 2, kButtonSide,
                            kButtonSide);
    connect(playPause_, &QToolButton::clicked, this, &Transport::playPauseAsked);

    seekBar_->setGeometry(track);
    connect(seekBar_, &SeekBar::seekAsked, this, &Transport::seekAsked);

    position_->setObjectName(QStringLiteral("TransportPosition"));
    QFont font = position_->font();
    font.setPixelSize(kTextPixels);
    position_->setFont(font);
    QPalette text = position_->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    position_->setPalette(text);
    // QRect::right() is the last column inside, hence the + 1. With a band of 500 and the track's
    // right at 399, the label starts at 406 and is 88 wide, ending a gap short of the band's edge.
    position_->setGeometry(track.right() + 1 + kGap, 0, band.width() - track.right() - 1 - 2 * kGap, band.height());

    hideLater_.setSingleShot(true);
    hideLater_.setInterval(kHideAfterMs);
    connect(&hideLater_, &QTimer::timeout, this, &Transport::hideUnlessFocused);
    // The button has no name yet, so this first call also gives it its icon. The explicit hide
    // after it keeps the band hidden when the parent is shown.
    showAt(0, true);
    hide();
}

void Transport::showAt(int tick, bool playing, std::optional<TickSpan> loop)
{
    seekBar_->showLoop(loop);
    const QString name = QString::fromUtf8(playPauseName(playing));
    // The name stands for the state last shown, so the icon is drawn anew only when play and pause
    // change over, not at each tick. This needs playPauseName to differ between the two.
    if (playPause_->accessibleName() != name) {
        playPause_->setAccessibleName(name);
        playPause_->setToolTip(name);
        playPause_->setIcon(playPauseIcon(playing, devicePixelRatioF()));
    }
    // Moving the handle asks for no seek, since seekAsked comes from the pointer handlers and not
    // from a change of value.
    seekBar_->setValue(tick);
    seekBar_->setAccessibleDescription(QString::fromStdString(seekBarValueText(tick)));
    position_->setText(QString::fromStdString(transportText(tick)));
}

void Transport::reveal()
{
    show();
    raise();
    // Starting a running timer begins its interval again, so each call puts the hiding off.
    hideLater_.start();
}

void Transport::hideUnlessFocused()
{
    // With no focus in the program the widget is null, which counts as not inside, and the band
    // hides.
    if (isAncestorOf(QApplication::focusWidget()))
        hideLater_.start();
    else
        hide();
}

void Transport::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kShade));
}

} // namespace orvane
