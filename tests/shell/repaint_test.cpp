#include "support/paint_log.h"
#include "support/recorders.h"

#include <QCoreApplication>
#include <QFile>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::testing {
namespace {

// The shown window, with both pictures beside it, and a log of what each tick repaints.
class Repaint : public WindowFixture {
protected:
    void SetUp() override
    {
        for (const char *name : {"portada.jpg", "pintura.jpg"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_BUILD_DIR "/") + QLatin1String(name),
                                    folder.filePath(QLatin1String(name))))
                << name;
        }
        WindowFixture::SetUp();
        window->Form_Load();
        window->show();
        for (int i = 0; i < 100 && !window->windowHandle()->isExposed(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(window->windowHandle()->isExposed());
        QCoreApplication::processEvents();
        log = std::make_unique<PaintLog>(*window);
    }

    // Runs up to the tick before `tick`, then that tick alone with the log on.
    void tickTo(int tick)
    {
        ticks(tick - 1 - window->modulo().Contador);
        log->reset();
        ticks(1);
        ASSERT_EQ(window->modulo().Contador, tick);
    }
    const QWidget *control(const char *name) const { return window->findChild<QWidget *>(QString::fromLatin1(name)); }

    // The four scrolling captions' rows, across the window (Label1 to Label4 at 728 and 745,
    // 17 pixels high).
    const QRect captionStrip{0, 728, 1000, 34};
    std::unique_ptr<PaintLog> log;
};

TEST_F(Repaint, ATickThatKeepsTheColourAndDrawsNothingNewRepaintsOnlyTheCaptionStrip)
{
    // Ticks 3 and 4 both have red 1; no mark falls at 4.
    tickTo(4);
    EXPECT_FALSE(log->painted().isEmpty()) << "the captions moved";
    EXPECT_EQ(log->painted() - captionStrip, QRegion());
    EXPECT_EQ(log->of(control("Picture1")), QRegion());
}

TEST_F(Repaint, ATickWithANewMarkRepaintsThatMarksRectangleOfTheSurface)
{
    // The black mark at x = 64 (red 21 at ticks 63 and 64): column 64 x 662/652, rounded, 65,
    // across all 663 rows, inside the 2-pixel border.
    tickTo(64);
    EXPECT_EQ(log->of(control("Picture1")), QRegion(QRect(2 + 65, 2, 1, 663)));
    const QRect mark = QRect(2 + 65, 2, 1, 663).translated(control("Picture1")->pos());
    EXPECT_EQ(log->painted() - captionStrip - mark, QRegion());
}

TEST_F(Repaint, AColourChangeRepaintsTheWholeBackgroundAndNoOpaqueControl)
{
    // Red 1 at tick 4, 2 at tick 5; no mark falls at 5.
    tickTo(5);
    QRegion background(window->rect());
    for (const char *opaque : {"Picture1", "Image1", "Image2"})
        background -= control(opaque)->geometry();
    EXPECT_EQ(log->of(window.get()), background);
    for (const char *opaque : {"Picture1", "Image1", "Image2"})
        EXPECT_EQ(log->of(control(opaque)), QRegion()) << opaque;
}

TEST_F(Repaint, ASectionStartRepaintsItsMarksColumnAndTheNewPolygonsBounds)
{
    // Tick 32 (red 11 at ticks 31 and 32): the marks at x = 32 (column 32.49, rounded, 32) and
    // the first pentagon, vertex 0 at x = 652 (column 662), its left side at
    // x = 326 - 326 cos 36 = 62.26 (column 63).
    tickTo(32);
    const QRegion surface = log->of(control("Picture1")).translated(-2, -2);
    EXPECT_EQ(surface.boundingRect(), QRect(QPoint(32, 0), QPoint(662, 662)));
    EXPECT_EQ(surface - QRect(32, 0, 1, 663) - QRect(QPoint(63, 0), QPoint(662, 662)), QRegion())
        << "nothing between the marks and the pentagon";
}

} // namespace
} // namespace orvane::testing
