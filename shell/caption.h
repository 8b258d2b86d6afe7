#pragma once

#include <QWidget>

namespace orvane {

// A transparent caption: its text wraps at spaces to the caption's width, and only the
// lines whose letters fit inside its height are shown. It never resizes to fit its text.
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
    template <typename Visit> void layOut(Visit &&visit) const;

    QString text_;
    Qt::Alignment alignment_;
    QColor colour_;
};

} // namespace orvane
