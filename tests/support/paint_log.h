#pragma once

// What a window repaints: every paint event of the window and of its controls, gathered as
// regions until reset.

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace orvane::testing {

class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget &window) : window_(window)
    {
        window.installEventFilter(this);
        for (QWidget *child : window.findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    void reset()
    {
        painted_ = {};
        byWidget_.clear();
    }
    // Everything repainted, in the window's coordinates.
    QRegion painted() const { return painted_; }
    // What one widget repainted, in its own coordinates.
    QRegion of(const QWidget *widget) const { return byWidget_.value(widget); }

    static qint64 area(const QRegion &region)
    {
        qint64 pixels = 0;
        for (const QRect &rect : region)
            pixels += qint64(rect.width()) * rect.height();
        return pixels;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto *widget = static_cast<QWidget *>(watched);
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            byWidget_[widget] += region;
            painted_ += region.translated(widget->mapTo(&window_, QPoint())) & window_.rect();
        }
        return false;
    }

private:
    QWidget &window_;
    QRegion painted_;
    QHash<const QWidget *, QRegion> byWidget_;
};

} // namespace orvane::testing
