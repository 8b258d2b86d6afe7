#include "shell/full_screen_frame.h"
#include "shell/scaled_view.h"
#include "shell/screen_fit.h"
#include "support/recorders.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

struct Room {
    QSizeF room;
    double scale;
};

TEST(ScreenFit, ScalesTheWindowToTheLargestSizeTheRoomHoldsUniformly)
{
    const QSizeF window(1000, 767);
    const Room cases[] = {
        {{1000, 767}, 1.0},                                // exactly the window
        {{1024, 768}, 768 / 767.0},                        // the screen it was made for: one row to spare
        {{1920, 1050}, 1050 / 767.0},                      // a laptop's available area: the height decides
        {{3840, 2160}, 2160 / 767.0}, {{2000, 3000}, 2.0}, // a tall screen: the width decides
        {{800, 600}, 600 / 767.0},
    };
    for (const Room &c : cases)
        EXPECT_DOUBLE_EQ(fitScale(c.room, window), c.scale) << c.room.width() << "x" << c.room.height();
}

// A whole scale is drawn at as it is, so that a screen of twice the window's size shows what
// --scale 2 draws; any other a hair under, so that whole device pixels stay in the room.
TEST(ScreenFit, DrawsAtAWholeScaleAsItIsAndAHairUnderAnyOther)
{
    const QSizeF window(1000, 767);
    const struct {
        QSizeF room;
        double drawn;
    } cases[] = {
        {{2000, 1534}, 2.0},
        {{3000, 2400}, 3.0},
        {{1000, 767}, 1.0},
        {{1600 * 1.25, 1227.2 * 1.25}, 2.0}, // a screen of ratio 1.25
        {{1920, 1050}, 1050 / 767.0 * (1 - 1e-6)},
        {{2001, 1535}, 2001 / 1000.0 * (1 - 1e-6)},
        {{800, 600}, 600 / 767.0 * (1 - 1e-6)},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(drawnScale(fitScale(c.room, window)), c.drawn) << c.room.width() << "x" << c.room.height();
    // A scale within the arithmetic's noise of a whole one: the whole one.
    EXPECT_EQ(drawnScale(std::nextafter(2.0, 0.0)), 2.0);
    EXPECT_EQ(drawnScale(std::nextafter(2.0, 3.0)), 2.0);
}

class FullScreen : public testing::WindowFixture {};

TEST_F(FullScreen, CentresTheWindowAndPaintsTheMarginsInItsBackgroundAsItRamps)
{
    window->Form_Load();
    FullScreenFrame frame(*window);
    frame.resize(1400, 900);
    frame.show();
    EXPECT_EQ(window->parentWidget(), &frame);
    EXPECT_EQ(window->geometry(), QRect(200, 66, 1000, 767));
    for (int tick : {30, 300}) {
        ticks(tick);
        const QImage shown = frame.grab().toImage();
        const QColor background = window->backgroundColour();
        for (const QPoint margin : {QPoint(5, 450), QPoint(1394, 5), QPoint(700, 895), QPoint(700, 2)})
            EXPECT_EQ(shown.pixelColor(margin), background) << tick << " at " << margin.x() << "," << margin.y();
    }
    EXPECT_EQ(window->backgroundColour(), QColor(110, 0, 0)); // round(330 / 3)
}

TEST_F(FullScreen, ClosingTheFrameUnloadsTheWindowAndEndsTheProgram)
{
    window->Form_Load();
    FullScreenFrame frame(*window);
    frame.show();
    frame.close();
    EXPECT_TRUE(window->ended());
    EXPECT_EQ(endStatuses, QList<int>{EXIT_SUCCESS});
    EXPECT_EQ(sound.names.last(), QStringLiteral("null.wav"));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

class ScaledDown : public testing::WindowFixture {};

// Drawn at its own size and shown at half of it: the view is the window's half, shows the
// window's background, and a click at half Exit's place ends the program.
TEST_F(ScaledDown, ShowsTheWholeWindowScaledAndTakesClicksAtTheirScaledPlaces)
{
    window->Form_Load();
    ticks(300);
    ScaledView view(*window, 0.5);
    view.show();
    EXPECT_EQ(view.size(), QSize(500, 384)); // 1000 x 767 halved, rounded up
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 200), window->backgroundColour()); // the window's (40, 400)

    const auto *exit = button("Command4");
    const QPoint place = exit->geometry().center() / 2;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(place), view.viewport()->mapToGlobal(QPointF(place)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    EXPECT_EQ(endStatuses, QList<int>{0});
}

} // namespace
} // namespace orvane
