#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace orvane {

class Caption;
class SharedImage;

// The scrolling credit lines as the X server draws them. Their captions are drawn into a
// picture the server keeps, a little wider than the window (from memory shared with it where
// it can); a move only asks the server to copy the part now in view onto the strip's own
// window, a request sent with whatever else goes before the program next waits. A tick then
// paints, sends and waits for nothing of them: moved as widgets, the credits repaint their
// rows every tick, and Qt's shared-memory backing store must wait on the server before it
// paints over rows it has just sent. The captions stay where the layout put them, under the
// strip, for screen readers. Only on X11, for a window shown at its own size (available()).
class CreditStrip : public QWidget {
    Q_OBJECT
public:
    // Whether `window` can have one: on X11, at one device pixel to a pixel, on a 24-bit
    // TrueColour screen, and not drawn into a graphics scene.
    static bool available(const QWidget &window);

    // Over the rows of the credits' `captions` in `window`, across its width.
    CreditStrip(std::vector<Caption *> captions, QWidget &window);
    ~CreditStrip() override;

    // Shows each caption with its left edge at `lefts` (window pixels, one for each caption in
    // the order given), on `background`.
    void place(const std::vector<int> &lefts, const QColor &background);

protected:
    QPaintEngine *paintEngine() const override { return nullptr; }
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws the captions where they stand into the server's picture, whose right part then
    // shows what is in view.
    void drawPicture();
    void copyInView();

    std::vector<Caption *> captions_;
    std::vector<QImage> texts_;
    xcb_connection_t *connection_ = nullptr;
    std::unique_ptr<SharedImage> drawn_;
    xcb_pixmap_t picture_ = 0;
    xcb_gcontext_t context_ = 0;
    std::vector<int> lefts_;
    QColor background_;
    // What the picture was drawn from: a shift of all of them since, up to its width, only
    // moves the part copied.
    std::vector<int> drawnLefts_;
    QColor drawnBackground_;
    bool unsent_ = false;
};

} // namespace orvane
