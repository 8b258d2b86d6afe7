// The timeline in the window: the transport shown by the pointer and hidden again, its seek
// bar a slider over the ticks whose box is the track, the keys' help, full screen, clicks
// that leave the keyboard's focus alone, and moves that collapse to the last.

#include "core/key_help.h"
#include "core/layout.h"
#include "shell/full_screen_frame.h"
#include "shell/full_screen_switch.h"
#include "shell/key_help_panel.h"
#include "shell/seek_bar.h"
#include "shell/transport.h"
#include "shell/window_layout.h"
#include "support/recorders.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using P = Presentation::State;

// The window shown and active after 5 ticks.
class Timeline : public LoadedWindowFixture {
protected:
    void SetUp() override
    {
        LoadedWindowFixture::SetUp();
        showActive();
        ticks(5);
        QApplication::processEvents();
    }

    static void send(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::MouseButtons(type == QEvent::MouseMove ? button : Qt::NoButton)
                                          : Qt::MouseButtons(button);
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    }
    void pointerMovesOver(QWidget *target) { send(target, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton); }
    void click(QWidget *target, QPointF at)
    {
        send(target, QEvent::MouseButtonPress, at);
        send(target, QEvent::MouseButtonRelease, at);
    }
    void key(int code, const QString &text = {})
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
        QApplication::processEvents();
    }
    // The event loop's timers run meanwhile.
    static void wait(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
    }

    QWidget *control(const char *name) const { return window->findChild<QWidget *>(QString::fromLatin1(name)); }
    Transport &transport() const { return window->transport(); }
    // How often the surface was cleared: once a move drawn.
    static long clears(const RecordingSurface &recorder)
    {
        return std::count_if(recorder.calls().begin(), recorder.calls().end(),
                             [](const SurfaceCall &call) { return call.kind == SurfaceCall::Kind::Clear; });
    }
    SeekBar &seekBar() const { return transport().seekBar(); }
};

TEST_F(Timeline, TheTransportStaysHiddenWhileTheClockRuns)
{
    ticks(20);
    EXPECT_FALSE(transport().isVisible());
}

// Hidden again, the window is pixel for pixel as the layout makes it.
TEST_F(Timeline, APointersMoveShowsTheTransportAndThreeSecondsAfterItStopsItIsGone)
{
    const QImage before = window->grab().toImage();
    pointerMovesOver(control("Picture1"));
    ASSERT_TRUE(transport().isVisible());
    EXPECT_EQ(transport().geometry(), QRect(0, 700, 1000, 28));
    EXPECT_EQ(transport().position().text(), QStringLiteral("tick 5 \u00b7 The grid \u00b7 0:00.9 / 2:03.4"));
    EXPECT_NE(window->grab().toImage(), before);
    // Over no control of the layout's.
    for (const ControlRow &row : windowControls()) {
        if (row.kind == ControlKind::Line || row.kind == ControlKind::Timer)
            continue;
        EXPECT_FALSE(transport().geometry().intersects(pixelRect(std::get<TwipsRect>(row.shape)))) << row.name;
    }
    wait(Transport::kHideAfterMs / 2);
    pointerMovesOver(window.get());
    wait(Transport::kHideAfterMs / 2 + 300);
    EXPECT_TRUE(transport().isVisible()) << "the pointer moved again";
    wait(Transport::kHideAfterMs / 2 + 300);
    EXPECT_FALSE(transport().isVisible());
    EXPECT_EQ(window->grab().toImage(), before);
}

TEST_F(Timeline, TheSeekBarIsASliderOverTheTicksWithTheTickAsItsValue)
{
    pointerMovesOver(window.get());
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(&seekBar());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Position in the cycle"));
    QAccessibleValueInterface *value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 652);
    EXPECT_EQ(value->currentValue().toInt(), 5);
    ticks(3);
    EXPECT_EQ(value->currentValue().toInt(), 8);
    EXPECT_EQ(seekBar().accessibleDescription(), QStringLiteral("tick 8 of 652, The grid, 0:01.5 of 2:03.4"));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(&transport().playPause());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Pause"));
}

// Its box is the surface's interior, across: a click at a fraction of its width goes to that
// fraction of the cycle.
TEST_F(Timeline, AClickOnTheSeekBarGoesToThatFractionOfTheCycle)
{
    pointerMovesOver(window.get());
    EXPECT_EQ(seekBar().mapTo(window.get(), QPoint()).x(), 90);
    EXPECT_EQ(seekBar().width(), 663);
    const struct {
        double fraction;
        int tick;
    } cases[] = {{0.5, 326}, {0.0, 0}, {1.0, 652}, {300.0 / 652, 300}, {0.25, 163}};
    for (const auto &c : cases) {
        click(&seekBar(), QPointF(c.fraction * seekBar().width(), seekBar().height() / 2.0));
        EXPECT_EQ(window->presentation().tick(), c.tick) << c.fraction;
        EXPECT_EQ(window->presentation().state(), P::Running);
    }
    EXPECT_EQ(QApplication::focusWidget(), control("Picture1")) << "a click leaves the focus where it was";
}

// L's loop shows as a band across the track over its ticks, and goes with the loop.
TEST_F(Timeline, ALoopShowsOnTheSeekBarOverItsTicks)
{
    pointerMovesOver(window.get());
    const QColor band = seekBar().palette().color(QPalette::Link);
    // A row above the groove, inside the band; the ticks 0 to 31 of the section at tick 5,
    // away from the handle and the section's mark at 0.
    const int row = seekBar().height() / 2 - 3;
    const auto at = [&](int tick) {
        return seekBar().grab().toImage().pixelColor(static_cast<int>(std::lround(tick / 652.0 * 662)), row);
    };
    EXPECT_NE(at(15), band) << "no loop yet";
    key(Qt::Key_L, QStringLiteral("l"));
    ASSERT_EQ(window->presentation().loop(), (TickSpan{0, 31}));
    for (const int tick : {10, 15, 31})
        EXPECT_EQ(at(tick), band) << tick;
    for (const int tick : {40, 300, 652})
        EXPECT_NE(at(tick), band) << tick;
    key(Qt::Key_L, QStringLiteral("l"));
    EXPECT_EQ(window->presentation().loop(), std::nullopt);
    EXPECT_NE(at(15), band) << "the loop ended";
}

TEST_F(Timeline, ADragAlongTheSeekBarEndsWhereThePointerLetsGo)
{
    pointerMovesOver(window.get());
    const double y = seekBar().height() / 2.0;
    send(&seekBar(), QEvent::MouseButtonPress, QPointF(0.25 * seekBar().width(), y));
    for (int step = 26; step <= 75; ++step)
        send(&seekBar(), QEvent::MouseMove, QPointF(step / 100.0 * seekBar().width(), y));
    send(&seekBar(), QEvent::MouseButtonRelease, QPointF(0.75 * seekBar().width(), y));
    EXPECT_EQ(window->presentation().tick(), 489);
    EXPECT_EQ(seekBar().value(), 489);
}

TEST_F(Timeline, PlayPauseOnTheTransportPausesAndPlaysAndSaysWhatItWillDo)
{
    pointerMovesOver(window.get());
    click(&transport().playPause(), QPointF(5, 5));
    EXPECT_EQ(window->presentation().state(), P::Paused);
    EXPECT_EQ(transport().playPause().accessibleName(), QStringLiteral("Play"));
    click(&transport().playPause(), QPointF(5, 5));
    EXPECT_EQ(window->presentation().state(), P::Running);
    EXPECT_EQ(transport().playPause().accessibleName(), QStringLiteral("Pause"));
}

TEST_F(Timeline, TabFromTheLastButtonShowsTheTransportAndFocusesPlayPause)
{
    control("Command3")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_TRUE(transport().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &transport().playPause());
    key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(window->presentation().state(), P::Paused);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &seekBar());
    key(Qt::Key_Right);
    EXPECT_EQ(window->presentation().tick(), 6);
    // Held by the focus, it stays past the pointer's time.
    wait(Transport::kHideAfterMs + 300);
    EXPECT_TRUE(transport().isVisible());
}

TEST_F(Timeline, QuestionMarkAndF1ShowEveryKeyEscapeOrQuestionMarkCloseIt)
{
    const QString text = window->keyHelp().text();
    for (const KeyHelpLine &line : keyHelp()) {
        EXPECT_TRUE(text.contains(QString::fromStdString(line.keys).toHtmlEscaped())) << line.keys;
        EXPECT_TRUE(text.contains(QString::fromStdString(line.does).toHtmlEscaped())) << line.does;
    }
    EXPECT_GE(window->keyHelp().font().pixelSize(), 13);
    EXPECT_FALSE(window->keyHelp().isVisible());

    key(Qt::Key_Question, QStringLiteral("?"));
    EXPECT_TRUE(window->keyHelp().isVisible());
    EXPECT_TRUE(window->rect().contains(window->keyHelp().geometry()));
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->keyHelp().isVisible());
    EXPECT_TRUE(endStatuses.isEmpty()) << "Escape closed the help, not the program";

    key(Qt::Key_F1);
    EXPECT_TRUE(window->keyHelp().isVisible());
    key(Qt::Key_Question, QStringLiteral("?"));
    EXPECT_FALSE(window->keyHelp().isVisible());
    EXPECT_EQ(window->presentation().state(), P::Running);

    key(Qt::Key_Escape);
    EXPECT_EQ(endStatuses, QList<int>{0}) << "with no help shown Escape is Exit";
}

// Laid out at the start, the help's rich text held tick 0 back by about 10 ms; made on the
// first ask, it still shows the transport under the pointer as every control does.
TEST_F(Timeline, TheKeysHelpIsMadeWhenFirstAskedFor)
{
    EXPECT_EQ(window->findChild<KeyHelpPanel *>(), nullptr);
    key(Qt::Key_F1);
    auto *help = window->findChild<KeyHelpPanel *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help, &window->keyHelp()) << "made once";
    EXPECT_FALSE(transport().isVisible());
    pointerMovesOver(help);
    EXPECT_TRUE(transport().isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(endStatuses.isEmpty()) << "Escape closed the help, not the program";
}

// The mouse leaves Space alone: a click presses the button, the focus stays on the surface.
TEST_F(Timeline, AfterAClickOnResetSpacePauses)
{
    ticks(10);
    control("Picture1")->setFocus();
    click(button("Command1"), QPointF(5, 5));
    EXPECT_EQ(window->presentation().tick(), 0) << "the click pressed Reset";
    EXPECT_EQ(QApplication::focusWidget(), control("Picture1"));
    key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(window->presentation().state(), P::Paused);
    for (const char *name : {"Command1", "Command2", "Command3", "Command4"})
        EXPECT_EQ(button(name)->focusPolicy(), Qt::TabFocus) << name;
}

TEST_F(Timeline, F11FAndADoubleClickOnTheSurfaceAskForFullScreenASingleClickDoesNothing)
{
    int asked = 0;
    QObject::connect(window.get(), &Principal::fullScreenAsked, [&] { ++asked; });
    key(Qt::Key_F11);
    key(Qt::Key_F);
    EXPECT_EQ(asked, 2);
    click(control("Picture1"), QPointF(300, 300));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window->presentation().state(), P::Running) << "a click on the surface does not pause";
    send(control("Picture1"), QEvent::MouseButtonDblClick, QPointF(300, 300));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(window->presentation().state(), P::Running);
}

TEST_F(Timeline, FullScreenPutsTheWindowInTheFullScreenFrameAndBack)
{
    FullScreenSwitch fullScreen(*window, nullptr);
    control("Command2")->setFocus();
    key(Qt::Key_F11);
    auto *frame = qobject_cast<FullScreenFrame *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&fullScreen.shown(), frame);
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_EQ(QApplication::focusWidget(), control("Command2"));
    key(Qt::Key_F11);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(&fullScreen.shown(), window.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(QApplication::focusWidget(), control("Command2"));
    EXPECT_TRUE(endStatuses.isEmpty());
}

// Moves asked for faster than they are drawn: one drawing, of the last.
TEST_F(Timeline, MovesQueuedFasterThanTheyAreDrawnCollapseToTheLast)
{
    RecordingSurface recorder;
    window->attachRecorder(&recorder);
    for (int tick = 1; tick <= 100; ++tick)
        window->moveTo(tick * 6);
    EXPECT_EQ(window->presentation().tick(), 5) << "nothing drawn before the event loop gets to it";
    EXPECT_EQ(window->heading(), 600);
    QApplication::processEvents();
    EXPECT_EQ(window->presentation().tick(), 600);
    EXPECT_EQ(clears(recorder), 1);
    EXPECT_EQ(sound.names.last(), QStringLiteral("orvane.wav from 113400 ms"));
    window->attachRecorder(nullptr);
}

// A held key's repeats go on from the move still to be drawn.
TEST_F(Timeline, HeldKeysRepeatsCollapseToWhereTheyAllLead)
{
    RecordingSurface recorder;
    window->attachRecorder(&recorder);
    QWidget *surface = control("Picture1");
    for (int i = 0; i < 100; ++i)
        QApplication::postEvent(surface, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, {}, true));
    QApplication::postEvent(surface, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    // The keys that came meanwhile are all handed over before the move is drawn.
    QApplication::processEvents();
    EXPECT_EQ(window->heading(), 104);
    QApplication::processEvents();
    EXPECT_EQ(window->presentation().tick(), 104);
    EXPECT_EQ(clears(recorder), 1);
    // Another command after a move acts where the move went.
    window->moveTo(300);
    window->run(Command::Pause);
    EXPECT_EQ(window->presentation().tick(), 300);
    EXPECT_EQ(window->presentation().state(), P::Paused);
    window->attachRecorder(nullptr);
}

} // namespace
} // namespace orvane::testing
