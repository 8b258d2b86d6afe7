// The least a window whose Qt widgets paint everything costs on X11 for what the program
// shows on every tick: its window, drawn by one widget the cheapest way Qt's painting allows.
// Each tick it moves the four credits as the program does (the text drawn once, then
// blended), repaints one column of the picture for the tick's mark, and on a new background
// repaints the whole window; there is no model, no surface, no control and no sound.
// bench/measure.sh runs it over the same cycle beside the builds, as the floor of painting
// the credits through Qt's backing store.
//
//   orvane_least_window

#include "core/layout.h"
#include "core/presentation.h"
#include "model/cycle.h"
#include "shell/window_layout.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

using namespace orvane;

// The picture's area inside its 2-pixel border, and the columns its marks fall in.
constexpr int kBorder = 2;
constexpr int kSurfacePixels = 663;

class LeastWindow : public QWidget {
public:
    LeastWindow() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
        setAttribute(Qt::WA_OpaquePaintEvent);
        QFont font(QStringLiteral("Liberation Sans Narrow"));
        font.setPixelSize(11);
        for (const ControlRow &row : windowControls()) {
            const auto *shape = std::get_if<TwipsRect>(&row.shape);
            if (!shape)
                continue;
            const QRect at = pixelRect(*shape);
            if (row.kind == ControlKind::PictureBox)
                surface_ = at.adjusted(kBorder, kBorder, -kBorder, -kBorder);
            if (row.role != ControlRole::LeadingCredit && row.role != ControlRole::TrailingCredit)
                continue;
            QPixmap text(at.size());
            text.fill(Qt::transparent);
            QPainter painter(&text);
            painter.setFont(font);
            painter.setPen(windowsColour(row.colour, palette()));
            painter.drawText(QRectF(text.rect()), QString::fromUtf8(row.text), QTextOption(Qt::AlignLeft));
            credits_.push_back({text, at, row.role == ControlRole::LeadingCredit});
        }
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMilliseconds);
        connect(&timer_, &QTimer::timeout, this, &LeastWindow::tick);
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (const QRect &rect : event->region()) {
            painter.setClipRect(rect);
            painter.fillRect(rect, background_);
            if (rect.intersects(mark_))
                painter.fillRect(mark_, Qt::black);
            for (const Credit &credit : credits_) {
                if (rect.intersects(credit.at))
                    painter.drawPixmap(credit.at.topLeft(), credit.text);
            }
        }
    }

private:
    struct Credit {
        QPixmap text;
        QRect at;
        bool leading;
    };

    void tick()
    {
        tick_ = static_cast<std::int16_t>((tick_ + 1) % (kLastTick + 1));
        const WindowLook look = Presentation::lookAt(tick_);
        const QColor background = windowsColour(look.background, palette());
        if (background != background_) {
            background_ = background;
            update();
        }
        for (Credit &credit : credits_) {
            const QRect was = credit.at;
            credit.at.moveLeft(twipsToPixels(credit.leading ? look.leadingCaption : look.trailingCaption));
            update(was.united(credit.at));
        }
        mark_ = QRect(surface_.left() + qRound(tick_ * (kSurfacePixels - 1) / double(kLastTick)), surface_.top(), 1,
                      kSurfacePixels);
        update(mark_);
    }

    std::vector<Credit> credits_;
    QRect surface_;
    QRect mark_;
    QColor background_{Qt::black};
    std::int16_t tick_ = 0;
    QTimer timer_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    LeastWindow window;
    window.setWindowTitle(QStringLiteral("orvane_least_window"));
    window.show();
    return QApplication::exec();
}
