#include "shell/window_layout.h"
#include "support/recorders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::testing {
namespace {

// The window shown and active after 5 ticks, both documents beside it; keys go where the
// application sends them, to the focused control first.
class Keyboard : public LoadedWindowFixture {
protected:
    void SetUp() override
    {
        LoadedWindowFixture::SetUp();
        showActive();
        ticks(5);
    }

    void focus(const char *name)
    {
        auto *control = window->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control) << name;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
        // A move is drawn once the event loop gets to it.
        QApplication::processEvents();
    }

    QString focused() const
    {
        const QWidget *control = QApplication::focusWidget();
        return control ? control->objectName() : QStringLiteral("<none>");
    }

    // What the key did: "exit", "open <document>" for each document opened, "reset".
    QStringList effects() const
    {
        QStringList seen;
        for (const QString &line : automation.log) {
            if (line.startsWith(QStringLiteral("AcroExch.AVDoc.Open(")))
                seen << QStringLiteral("open ") + line.section(QLatin1Char('"'), 3, 3);
        }
        if (window->modulo().Contador == 0)
            seen << QStringLiteral("reset");
        if (!endStatuses.isEmpty())
            seen << QStringLiteral("exit");
        return seen;
    }
};

struct KeyCase {
    const char *focus;
    int key;
    const char *keyName;
    QStringList effects;
};

// Enter means Reset and Escape means Exit, except that a focused button takes Enter itself;
// Space presses the focused button and nothing else.
const KeyCase kKeyCases[] = {
    {"Picture1", Qt::Key_Return, "Return", {"reset"}},
    {"Picture1", Qt::Key_Enter, "keypad Enter", {"reset"}},
    {"Picture1", Qt::Key_Escape, "Escape", {"exit"}},
    {"Picture1", Qt::Key_Space, "Space", {}},
    {"Picture1", Qt::Key_A, "A", {}},
    {"Command1", Qt::Key_Return, "Return", {"reset"}},
    {"Command1", Qt::Key_Space, "Space", {"reset"}},
    {"Command1", Qt::Key_Escape, "Escape", {"exit"}},
    {"Command2", Qt::Key_Return, "Return", {"open Quelvaria.pdf"}},
    {"Command2", Qt::Key_Enter, "keypad Enter", {"open Quelvaria.pdf"}},
    {"Command2", Qt::Key_Space, "Space", {"open Quelvaria.pdf"}},
    {"Command2", Qt::Key_Escape, "Escape", {"exit"}},
    {"Command3", Qt::Key_Return, "Return", {"open Quelvarish.pdf"}},
    {"Command3", Qt::Key_Space, "Space", {"open Quelvarish.pdf"}},
    {"Command3", Qt::Key_Escape, "Escape", {"exit"}},
    {"Command4", Qt::Key_Return, "Return", {"exit"}},
    {"Command4", Qt::Key_Space, "Space", {"exit"}},
    {"Command4", Qt::Key_Escape, "Escape", {"exit"}},
};

class KeyPress : public Keyboard, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, PressesTheButtonItsRoleAndTheFocusGive)
{
    const KeyCase &c = GetParam();
    focus(c.focus);
    press(c.key);
    EXPECT_EQ(effects(), c.effects);
    EXPECT_TRUE(fatals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FromEachFocus, KeyPress, ::testing::ValuesIn(kKeyCases), [](const auto &info) {
    std::string name = std::string(info.param.focus) + "_" + info.param.keyName;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(Keyboard, AfterLoadTheSurfaceHoldsTheFocus)
{
    EXPECT_EQ(focused(), QStringLiteral("Picture1"));
}

TEST_F(Keyboard, TabWalksTheControlsInTabIndexOrderAndBacktabWalksBack)
{
    // Tab indices: Picture1 0, Command1 3, Command2 4, Command4 5, Command3 13; the labels
    // between them take no focus. The transport, shown as the keyboard walks into it, is last.
    const QStringList forward = {QStringLiteral("Command1"), QStringLiteral("Command2"),  QStringLiteral("Command4"),
                                 QStringLiteral("Command3"), QStringLiteral("PlayPause"), QStringLiteral("SeekBar"),
                                 QStringLiteral("Picture1")};
    focus("Picture1");
    QStringList visited;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        press(Qt::Key_Tab);
        visited << focused();
    }
    EXPECT_EQ(visited, forward);

    const QStringList backward = {QStringLiteral("SeekBar"),  QStringLiteral("PlayPause"), QStringLiteral("Command3"),
                                  QStringLiteral("Command4"), QStringLiteral("Command2"),  QStringLiteral("Command1"),
                                  QStringLiteral("Picture1")};
    visited.clear();
    for (qsizetype i = 0; i < backward.size(); ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        visited << focused();
    }
    EXPECT_EQ(visited, backward);
    EXPECT_TRUE(effects().isEmpty()) << effects().join(QLatin1Char(',')).toStdString();
}

TEST_F(Keyboard, EnterAfterTabbingToAButtonPressesThatButton)
{
    focus("Picture1");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("Command2"));
    press(Qt::Key_Return);
    EXPECT_EQ(effects(), QStringList{QStringLiteral("open Quelvaria.pdf")});
}

using P = Presentation::State;

struct CommandKeyCase {
    const char *name;
    const char *focus;
    int key;
    Qt::KeyboardModifiers modifiers;
    int tick; // from tick 5
    P state;
    const char *sound; // the last sound request, or nullptr for none
};

// Section starts 0, 32, 112, ...; a step or jump plays the recording on from its tick.
const CommandKeyCase kCommandKeys[] = {
    {"SpaceOnTheSurfacePauses", "Picture1", Qt::Key_Space, Qt::NoModifier, 5, P::Paused, "pause"},
    {"KOnAButtonPauses", "Command2", Qt::Key_K, Qt::NoModifier, 5, P::Paused, "pause"},
    {"MediaPlayPauses", "Picture1", Qt::Key_MediaPlay, Qt::NoModifier, 5, P::Paused, "pause"},
    {"MediaTogglePauses", "Command1", Qt::Key_MediaTogglePlayPause, Qt::NoModifier, 5, P::Paused, "pause"},
    {"RightSteps", "Picture1", Qt::Key_Right, Qt::NoModifier, 6, P::Running, "orvane.wav from 1134 ms"},
    {"LeftOnAButtonSteps", "Command1", Qt::Key_Left, Qt::NoModifier, 4, P::Running, "orvane.wav from 756 ms"},
    {"RightOnExitSteps", "Command4", Qt::Key_Right, Qt::NoModifier, 6, P::Running, "orvane.wav from 1134 ms"},
    {"PageDownToTheNextSection", "Picture1", Qt::Key_PageDown, Qt::NoModifier, 32, P::Running,
     "orvane.wav from 6048 ms"},
    {"PageUpToThisSectionsStart", "Command3", Qt::Key_PageUp, Qt::NoModifier, 0, P::Running, "orvane.wav"},
    {"EndToTheLastTick", "Picture1", Qt::Key_End, Qt::NoModifier, 652, P::Running, "orvane.wav from 123228 ms"},
    {"KeypadHome", "Picture1", Qt::Key_Home, Qt::KeypadModifier, 0, P::Running, "orvane.wav"},
    {"MMutes", "Picture1", Qt::Key_M, Qt::NoModifier, 5, P::Running, "mute on"},
    {"ControlKIsNoKeyOfOurs", "Picture1", Qt::Key_K, Qt::ControlModifier, 5, P::Running, nullptr},
    {"AltRightIsNoKeyOfOurs", "Picture1", Qt::Key_Right, Qt::AltModifier, 5, P::Running, nullptr},
    // The recording 10 ms later or earlier than the picture at tick 5 (945 ms).
    {"ControlEqualsHearsItLater", "Picture1", Qt::Key_Equal, Qt::ControlModifier, 5, P::Running,
     "orvane.wav from 935 ms"},
    {"ControlPlusHearsItLater", "Command2", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 5, P::Running,
     "orvane.wav from 935 ms"},
    {"ControlMinusHearsItEarlier", "Picture1", Qt::Key_Minus, Qt::ControlModifier, 5, P::Running,
     "orvane.wav from 955 ms"},
    {"KeypadControlMinus", "Picture1", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 5, P::Running,
     "orvane.wav from 955 ms"},
    {"EqualsAloneIsNoKeyOfOurs", "Picture1", Qt::Key_Equal, Qt::NoModifier, 5, P::Running, nullptr},
    {"AltMinusIsNoKeyOfOurs", "Picture1", Qt::Key_Minus, Qt::AltModifier, 5, P::Running, nullptr},
};

class CommandKey : public Keyboard, public ::testing::WithParamInterface<CommandKeyCase> {};

TEST_P(CommandKey, ActsOnThePresentationAndLeavesTheFocusWhereItIs)
{
    const CommandKeyCase &c = GetParam();
    focus(c.focus);
    const qsizetype soundsBefore = sound.names.size();
    press(c.key, c.modifiers);
    EXPECT_EQ(window->presentation().tick(), c.tick);
    EXPECT_EQ(window->presentation().state(), c.state);
    EXPECT_EQ(focused(), QString::fromLatin1(c.focus));
    if (c.sound)
        EXPECT_EQ(sound.names.value(sound.names.size() - 1), QString::fromLatin1(c.sound));
    else
        EXPECT_EQ(sound.names.size(), soundsBefore);
    EXPECT_TRUE(automation.log.isEmpty()) << "no document opened";
    EXPECT_TRUE(fatals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeysOfThePresentation, CommandKey, ::testing::ValuesIn(kCommandKeys),
                         [](const auto &info) { return std::string(info.param.name); });

// Ctrl+= and Ctrl+- say the offset for a moment over the surface's corner, where no control
// moves for it, and have it kept for the next run.
TEST_F(Keyboard, TheOffsetIsShownForAMomentAndKept)
{
    const QRect before = button("Command1")->geometry();
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier);
    auto *note = window->findChild<QLabel *>(QStringLiteral("OffsetNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("sound 20 ms later than the picture"));
    EXPECT_TRUE(window->picture().geometry().contains(note->geometry())) << "over the surface, inside it";
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(note->text(), QStringLiteral("sound 10 ms later than the picture"));
    EXPECT_EQ(rememberedOffsets, (QList<Micros>{10'000, 20'000, 10'000}));
    EXPECT_EQ(button("Command1")->geometry(), before);
    EXPECT_EQ(window->presentation().tick(), 5) << "the picture stays where it is";
    QElapsedTimer waited;
    waited.start();
    while (note->isVisible() && waited.elapsed() < 5000) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(note->isVisible()) << "gone after a moment";
    EXPECT_GE(waited.elapsed(), 1000);
}

// The free background beside the notice, where the pause mark stands.
int whitePixelsBesideTheNotice(QWidget &window)
{
    const QImage image = window.grab(pixelRect(TwipsRect{11640, 120, 3240, 255})).toImage();
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    return white;
}

TEST_F(Keyboard, PausedTheMarkAndTheSurfacesNameSayTheTickAndPlayingTakesThemAway)
{
    EXPECT_EQ(whitePixelsBesideTheNotice(*window), 0);
    press(Qt::Key_Space);
    ASSERT_EQ(window->presentation().state(), P::Paused);
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_GT(whitePixelsBesideTheNotice(*window), 20);
    EXPECT_EQ(window->picture().accessibleName(), QStringLiteral("tempo model, paused at tick 5"));
    press(Qt::Key_Right);
    EXPECT_EQ(window->picture().accessibleName(), QStringLiteral("tempo model, paused at tick 6"));
    EXPECT_EQ(sound.names.last(), QStringLiteral("orvane.wav from 1134 ms held"));

    press(Qt::Key_Space);
    EXPECT_EQ(window->presentation().state(), P::Running);
    EXPECT_EQ(sound.names.last(), QStringLiteral("resume"));
    EXPECT_EQ(whitePixelsBesideTheNotice(*window), 0);
    EXPECT_FALSE(window->picture().accessibleName().startsWith(QStringLiteral("paused")));
    // No control took a new text.
    for (const char *name : {"Command1", "Command2", "Command3", "Command4"})
        EXPECT_FALSE(button(name)->text().contains(QStringLiteral("6"))) << name;
}

TEST_F(Keyboard, ResumedTheClockWaitsOnlyForWhatWasLeftOfTheTickThenWholeTicks)
{
    window->timer().start();
    press(Qt::Key_Space);
    EXPECT_FALSE(window->timer().isActive());
    press(Qt::Key_Space);
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_GE(window->timer().interval(), 1);
    EXPECT_LE(window->timer().interval(), 189);
    ticks(1);
    EXPECT_EQ(window->presentation().tick(), 6);
    EXPECT_EQ(window->timer().interval(), 189);
}

TEST_F(Keyboard, StoppedByADocumentSpaceResetsAndTheArrowsDoNothing)
{
    focus("Command2");
    press(Qt::Key_Return);
    ASSERT_EQ(window->presentation().state(), P::Stopped);
    focus("Picture1");
    press(Qt::Key_Right);
    EXPECT_EQ(window->presentation().tick(), 5);
    press(Qt::Key_Space);
    EXPECT_EQ(window->presentation().state(), P::Running);
    EXPECT_EQ(window->presentation().tick(), 0);
    EXPECT_EQ(sound.names.mid(sound.names.size() - 2),
              (QStringList{QStringLiteral("null.wav"), QStringLiteral("orvane.wav")}));
}

using StartOptions = WindowFixture;

TEST_F(StartOptions, AStillAtATickIsTheCycleThereWithTheRecordingHeldAndTheClockWaiting)
{
    makeWindow(sound, automation, {300, true});
    window->Form_Load();
    EXPECT_EQ(window->presentation().tick(), 300);
    EXPECT_EQ(window->presentation().state(), P::Paused);
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_EQ(sound.names, QStringList{QStringLiteral("orvane.wav from 56700 ms held")});
    EXPECT_EQ(window->picture().accessibleName(), QStringLiteral("tempo model, paused at tick 300"));

    // The same picture as a window that ran there from load.
    RecordingSound otherSound;
    RecordingAutomation otherAutomation;
    const QImage still = drawing();
    auto held = std::move(window);
    makeWindow(otherSound, otherAutomation);
    window->Form_Load();
    ticks(300);
    EXPECT_EQ(drawing(), still);
    EXPECT_EQ(background(), held->backgroundColour().rgb());
}

TEST_F(StartOptions, AtATickPlayingTheRecordingPlaysFromThere)
{
    makeWindow(sound, automation, {112, false});
    window->Form_Load();
    EXPECT_EQ(window->presentation().state(), P::Running);
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(sound.names, QStringList{QStringLiteral("orvane.wav from 21168 ms")});
}

} // namespace
} // namespace orvane::testing
