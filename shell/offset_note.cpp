#include "shell/offset_note.h"

namespace orvane {

namespace {

constexpr int kShownMs = 1500;

} // namespace

OffsetNote::OffsetNote(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("OffsetNote"));
    // On the surface's dark blue or the background's red alike, as a player's volume note.
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 170); color: white; padding: 3px 6px;"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    hide_.setSingleShot(true);
    hide_.setInterval(kShownMs);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
}

void OffsetNote::say(const QString &words)
{
    setText(words);
    adjustSize();
    show();
    raise();
    hide_.start();
}

} // namespace orvane
