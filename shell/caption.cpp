#include "shell/caption.h"

#include <QPainter>
#include <QTextLayout>

namespace orvane {

Caption::Caption(const QString &text, Qt::Alignment alignment, const QColor &colour, QWidget *parent)
    : QWidget(parent), text_(text), alignment_(alignment), colour_(colour)
{
    setFocusPolicy(Qt::NoFocus);
}

template <typename Visit> void Caption::layOut(Visit &&visit) const
{
    QTextLayout layout(text_, font());
    QTextOption option(alignment_);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int shown = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        // A line shows when its letters fit; only its descenders may be cut off.
        if (y + line.ascent() > height())
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++shown;
    }
    layout.endLayout();
    for (int i = 0; i < shown; ++i)
        visit(layout.lineAt(i));
}

QStringList Caption::visibleLines() const
{
    QStringList lines;
    layOut([&lines, this](const QTextLine &line) {
        lines << text_.mid(line.textStart(), line.textLength());
    });
    return lines;
}

void Caption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(colour_);
    layOut([&painter](const QTextLine &line) { line.draw(&painter, QPointF()); });
}

} // namespace orvane
