#include "support/recorders.h"

#include <QApplication>
#include <QKeyEvent>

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
    // between them take no focus.
    const QStringList forward = {QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command4"),
                                 QStringLiteral("Command3"), QStringLiteral("Picture1")};
    focus("Picture1");
    QStringList visited;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        press(Qt::Key_Tab);
        visited << focused();
    }
    EXPECT_EQ(visited, forward);

    const QStringList backward = {QStringLiteral("Command3"), QStringLiteral("Command4"), QStringLiteral("Command2"),
                                  QStringLiteral("Command1"), QStringLiteral("Picture1")};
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

} // namespace
} // namespace orvane::testing
