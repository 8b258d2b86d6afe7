/*
 * Turns the core's key table into one rich-text label, built once in the constructor. The panel
 * starts hidden, and placeOver only sizes and centres it, so showing it is left to the owner.
 */
#include "shell/key_help_panel.h"

#include "core/key_help.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr int kMargin = 16;

QString helpText()
{
    QString rows;
    for (const KeyHelpLine &line : keyHelp()) {
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromStdString(line.keys).toHtmlEscaped(),
                         QString::fromStdString(line.does).toHtmlEscaped());
    }
    // Rows and note go in through one arg call, so a %1 or %2 within the rows stays text and is
    // not filled by the note.
    return QStringLiteral("<h3>Keys</h3><table cellspacing=\"4\">%1</table><p>%2</p>")
        .arg(rows, QString::fromStdString(keyHelpNote()).toHtmlEscaped());
}

} // namespace

KeyHelpPanel::KeyHelpPanel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("KeyHelp"));
    setAccessibleName(QStringLiteral("Keys"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setText(helpText());
    setMargin(kMargin);
    QFont font = this->font();
    font.setPixelSize(kTextPixels);
    font.setBold(false);
    setFont(font);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(24, 24, 32));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    hide();
}

void KeyHelpPanel::placeOver(const QRect &room)
{
    const int width = room.width() - 2 * kMargin;
    // The height follows from wrapping at this width, capped at the room's: a room 400 wide leaves
    // 400 - 2 * 16 = 368.
    QRect place(0, 0, width, std::min(heightForWidth(width), room.height()));
    place.moveCenter(room.center());
    setGeometry(place);
}

} // namespace orvane
