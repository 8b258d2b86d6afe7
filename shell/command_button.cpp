/*
 * Paints a push button whose wrapped caption is drawn apart from the style's frame, and forgets
 * the kept picture when the button's Look differs.
 */
#include "shell/command_button.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane {

void CommandButton::paintFace(QPainter &painter, QStyleOptionButton option) const
{
    const QString caption = option.text;
    // The style would draw the caption itself, so it gets an empty one and the text is drawn
    // below, wrapped. `option` is a copy, so the caller's keeps its text.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        area.translate(1, 1);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const Look look{option.state, option.features, option.palette.cacheKey(), option.text};
    if (!(look == drawnLook_)) {
        drawn_.forget();
        drawnLook_ = look;
    }
    QPainter painter(this);
    drawn_.paint(painter, size(), event->rect(), [this, &option](QPainter &onto) { paintFace(onto, option); });
}

} // namespace orvane
