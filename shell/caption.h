#pragma once

#include "shell/drawn_once.h"

#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace orvane {

// A transparent caption: its text wraps at spaces to the caption's width, and only the
// lines whose letters fit inside its height are shown. It never resizes to fit its text.
// The captions move on every tick but never change, so the text is laid out once for its
// font and size and drawn once, at the device pixel ratio, into a picture that a move
// only blends again.
class Caption : public QWidget {
    Q_OBJECT
public:
    Caption(const QString &text, Qt::Alignment alignment, const QColor &colour, QWidget *parent = nullptr);

    QString text() const { return text_; }
    Qt::Alignment alignment() const { return alignment_; }
    QColor colour() const { return colour_; }
    // The lines shown, as laid out for the current width and font.
    QStringList visibleLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The layout for the current font and size, made again only when either changed.
    const QTextLayout &layout() const;
    void drawText(QPainter &painter) const;

    QString text_;
    Qt::Alignment alignment_;
    QColor colour_;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable QSize laidOutSize_;
    mutable int shown_ = 0;
    mutable DrawnOnce drawn_;
};

} // namespace orvane
