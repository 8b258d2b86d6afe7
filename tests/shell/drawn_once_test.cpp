// A control's drawing kept as a picture: drawn once per scale, blended after, drawn anew
// where a picture would lose sharpness or vectors; and the controls that keep one show what
// drawing them directly shows.

#include "shell/caption.h"
#include "shell/command_button.h"
#include "shell/drawn_once.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane {
namespace {

// The figure drawn in each case.
void drawFigure(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, 1.5));
    painter.drawEllipse(QRectF(2.5, 1.5, 25, 7));
}

// A white device with a painter at `scale` device pixels per pixel, `offset` device pixels in.
template <typename Paint> QImage onDevice(qreal scale, QPointF offset, Paint &&paint)
{
    QImage device(QSize(40, 20) * 3, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::white);
    QPainter painter(&device);
    painter.translate(offset);
    painter.scale(scale, scale);
    paint(painter);
    return device;
}

// The figure on a 30 x 10 control through `drawn`, counting how often it was drawn.
struct Painting {
    DrawnOnce drawn;
    int draws = 0;
    QImage paint(qreal scale, QPointF offset = {})
    {
        return onDevice(scale, offset, [this](QPainter &painter) {
            drawn.paint(painter, QSize(30, 10), QRect(0, 0, 30, 10), [this](QPainter &onto) {
                ++draws;
                drawFigure(onto);
            });
        });
    }
};

// Drawn directly, for what a picture must match.
QImage directly(qreal scale, QPointF offset = {})
{
    return onDevice(scale, offset, drawFigure);
}

// The largest difference of any channel at any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    }
    return largest;
}

TEST(DrawnOnce, DrawsOncePerScaleAtWholePixelPlacesAndAnewBetweenThem)
{
    struct Case {
        qreal scale;
        QPointF offset;
        bool kept;
    };
    const Case cases[] = {
        {1, {3, 4}, true},    {2, {3, 4}, true},    {3, {0, 0}, true},      {0.6, {6, 0}, false},
        {1, {0.5, 0}, false}, {2, {0, 1.5}, false}, {0.6, {0.3, 0}, false},
    };
    for (const Case &c : cases) {
        Painting painting;
        const QImage first = painting.paint(c.scale, c.offset);
        const QImage again = painting.paint(c.scale, c.offset);
        EXPECT_EQ(painting.draws, c.kept ? 1 : 2)
            << "at " << c.scale << " from " << c.offset.x() << ", " << c.offset.y();
        EXPECT_EQ(again, first);
        // A picture kept from another scale would be blurred, many levels off.
        EXPECT_LE(largestDifference(first, directly(c.scale, c.offset)), 1) << "at " << c.scale;
    }
    // One control painted at another scale in turn (a still at twice the size).
    Painting painting;
    painting.paint(1);
    painting.paint(2);
    EXPECT_EQ(painting.draws, 2);
    EXPECT_LE(largestDifference(painting.paint(2), directly(2)), 1);
}

TEST(DrawnOnce, DrawsAnewOnVectorDevices)
{
    Painting painting;
    QPicture vectors;
    QPainter painter(&vectors);
    int draws = 0;
    painting.drawn.paint(painter, QSize(30, 10), QRect(0, 0, 30, 10), [&](QPainter &onto) {
        ++draws;
        EXPECT_EQ(onto.device(), &vectors) << "drawn on a picture of its own, not the vectors";
    });
    EXPECT_EQ(draws, 1);
}

TEST(DrawnOnce, ForgettingDrawsAgain)
{
    Painting painting;
    painting.paint(1);
    painting.drawn.forget();
    painting.paint(1);
    EXPECT_EQ(painting.draws, 2);
}

// A control rendered into an image at `ratio`.
QImage rendered(QWidget &control, qreal ratio)
{
    QImage image(control.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(200, 0, 0));
    control.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(DrawnOnceControls, ACaptionShowsItsTextAsDrawnAtEachRatio)
{
    Caption caption(QStringLiteral("Mathematic tempo model for the 2nd. movement"), Qt::AlignLeft, Qt::white);
    caption.resize(300, 17);
    for (const qreal ratio : {1.0, 2.0}) {
        QImage direct(caption.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(ratio);
        direct.fill(QColor(200, 0, 0));
        {
            QPainter painter(&direct);
            painter.setFont(caption.font());
            painter.setPen(Qt::white);
            QTextLayout layout(caption.text(), caption.font());
            layout.beginLayout();
            layout.createLine().setLineWidth(caption.width());
            layout.endLayout();
            layout.draw(&painter, QPointF());
        }
        EXPECT_LE(largestDifference(rendered(caption, ratio), direct), 2) << "at " << ratio;
    }
}

TEST(DrawnOnceControls, AButtonShowsEachLookItTakes)
{
    CommandButton button(QStringLiteral("Reiniciar Reset"));
    button.resize(71, 33);
    const QImage up = rendered(button, 1);
    button.setDown(true);
    const QImage down = rendered(button, 1);
    EXPECT_NE(down, up) << "pressed, it looks pressed";
    button.setDown(false);
    EXPECT_EQ(rendered(button, 1), up);
    button.setText(QStringLiteral("Salir Exit"));
    EXPECT_NE(rendered(button, 1), up) << "a new caption shows";
}

} // namespace
} // namespace orvane
