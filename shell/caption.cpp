/*
 * Lays text out into wrapped lines and paints those that fit. Painting and listing the lines both
 * go through layout(), which rebuilds only when the size or font differs. That call also sets
 * shown_, so the count is good only after it.
 */
#include "shell/caption.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane {

Caption::Caption(const QString &text, Qt::Alignment alignment, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , alignment_(alignment)
    , colour_(colour)
{
    setFocusPolicy(Qt::NoFocus);
}

const QTextLayout &Caption::layout() const
{
    if (layout_ && laidOutSize_ == size() && layout_->font() == font())
        return *layout_;
    layout_ = std::make_unique<QTextLayout>(text_, font());
    laidOutSize_ = size();
    drawn_.forget();
    QTextOption option(alignment_);
    option.setWrapMode(QTextOption::WordWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    qreal y = 0;
    shown_ = 0;
    // With an ascent of 12, lines of 15 and a height of 28, the second line starts at 15 and
    // shows, since 27 fits, though its box ends at 30. A third would need 42 and ends the loop
    // uncounted, yet it stays in the layout, so readers must stop at shown_, not at the line
    // count.
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(width());
        // A line shows when its letters fit; only its descenders may be cut off.
        if (y + line.ascent() > height())
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++shown_;
    }
    layout_->endLayout();
    return *layout_;
}

QStringList Caption::visibleLines() const
{
    QStringList lines;
    const QTextLayout &laidOut = layout();
    for (int i = 0; i < shown_; ++i) {
        const QTextLine line = laidOut.lineAt(i);
        lines << text_.mid(line.textStart(), line.textLength());
    }
    return lines;
}

void Caption::drawText(QPainter &painter) const
{
    painter.setPen(colour_);
    const QTextLayout &laidOut = layout();
    for (int i = 0; i < shown_; ++i)
        laidOut.lineAt(i).draw(&painter, QPointF());
}

void Caption::paintEvent(QPaintEvent *event)
{
    layout(); // first: a new layout forgets the picture
    QPainter painter(this);
    drawn_.paint(painter, size(), event->rect(), [this](QPainter &onto) { drawText(onto); });
}

} // namespace orvane
