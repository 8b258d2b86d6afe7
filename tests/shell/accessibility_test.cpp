// What assistive technology and keyboard users are given: names, roles and descriptions of
// the controls, the surface's name following the clock, and a visible focus.

#include "shell/key_help_panel.h"
#include "shell/transport.h"
#include "support/recorders.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace orvane::testing {
namespace {

// The window with both pictures beside it, as the build makes them.
class Accessibility : public WindowFixture {
protected:
    // The pictures go into the folder before the base fixture's SetUp runs, so whatever that step
    // reads from the folder already finds them.
    void SetUp() override
    {
        for (const char *picture : {"portada.jpg", "pintura.jpg"}) {
            const QString name = QString::fromLatin1(picture);
            // QFile::copy returns false instead of overwriting an existing file. A failed copy
            // leaves SetUp here, and the test body is then skipped.
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_BUILD_DIR "/") + name, folder.filePath(name))) << picture;
        }
        WindowFixture::SetUp();
    }

    // Finds a control by object name anywhere below the window and returns its accessible
    // interface. Qt keeps ownership of that interface, so callers must not delete it.
    QAccessibleInterface *of(const char *name) const
    {
        auto *control = window->findChild<QWidget *>(QString::fromLatin1(name));
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing control
        // is recorded as a failure and null is returned.
        EXPECT_NE(control, nullptr) << name;
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
};

struct Expected {
    const char *control;
    QAccessible::Role role;
    const char *name; // UTF-8
};

TEST_F(Accessibility, EveryControlHasItsRoleAndNameInWords)
{
    const Expected controls[] = {
        {"Command1", QAccessible::Button, "Reiniciar Reset"},
        {"Command2", QAccessible::Button, "Ayuda en español"},
        {"Command3", QAccessible::Button, "Help in English"},
        {"Command4", QAccessible::Button, "Salir Exit"},
        {"Image1", QAccessible::Graphic, "Cover picture of Velunara"},
        {"Image2", QAccessible::Graphic, "Painting: the artist's vision of the mathematical model"},
        {"Label5", QAccessible::StaticText,
         "Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       "
         "If you can't see the full view, increase your screen resolution to 1024x768."},
        {"Label6", QAccessible::StaticText, "Visión artística de este orvane matemático por Tobrin Quintrel"},
        {"Label7", QAccessible::StaticText, "Tobrin Quintrel's artistic vision of this mathematical model"},
        {"Label8", QAccessible::StaticText, "Dalvoro Quintrel's Velunara"},
    };
    for (const Expected &c : controls) {
        QAccessibleInterface *control = of(c.control);
        // This stops the test at a missing control, because the next two checks dereference the
        // pointer.
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->role(), c.role) << c.control;
        // The expected names hold accented letters as UTF-8 bytes; reading them as Latin-1 would
        // turn each "ó" into two characters and fail the comparison.
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.control;
    }
    // The pictures and the buttons also say what they show or do.
    EXPECT_TRUE(of("Image1")->text(QAccessible::Description).contains(QLatin1String("paddle steamer")));
    // Only a telling phrase is looked for here, so the rest of a description can be reworded
    // without breaking the test.
    EXPECT_TRUE(of("Image2")->text(QAccessible::Description).contains(QLatin1String("arched bridge")));
    EXPECT_TRUE(of("Command3")->text(QAccessible::Description).contains(QLatin1String("Quelvarish.pdf")));
    EXPECT_TRUE(of("Command2")->text(QAccessible::Description).contains(QLatin1String("Quelvaria.pdf")));
    // The visible captions stay as they are.
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("Command3"))->text(), QStringLiteral("? English"));
}

TEST_F(Accessibility, EachCreditLineReadsOnceAsItsText)
{
    const QString spanish = of("Label2")->text(QAccessible::Name);
    const QString english = of("Label3")->text(QAccessible::Name);
    EXPECT_TRUE(
        spanish.startsWith(QString::fromUtf8("Orvane matemático de tiempos para el 2do. movimiento de Velunara.")));
    // The two spaces before "2nd." belong to the expected text. As only the start is compared,
    // more text may follow the sentence.
    EXPECT_TRUE(english.startsWith(QStringLiteral("Mathematic tempo model for the  2nd. movement of Velunara.")));
    for (const char *label : {"Label2", "Label3", "Label9"})
        EXPECT_EQ(of(label)->role(), QAccessible::StaticText) << label;

    // The copies that scroll in behind them are no child of the window.
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window.get());
    // The lookup searches the widget tree, where these labels still exist, while indexOfChild
    // searches the accessible children and answers -1 for anything not among them.
    for (const char *copy : {"Label1", "Label4"})
        EXPECT_EQ(frame->indexOfChild(of(copy)), -1) << copy;
}

TEST_F(Accessibility, TheWindowIsAFrameWithItsControlsInReadingOrder)
{
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    // The notice, the buttons top to bottom, the surface and the keys' help over it once
    // shown, the right-hand column top to bottom, the transport below once shown, the Spanish
    // credit line above the English one.
    const std::vector<const char *> layout = {"Label5",   "Command1", "Command2", "Command3", "Command4",
                                              "Picture1", "Image1",   "Label8",   "Label9",   "Image2",
                                              "Label6",   "Label7",   "Label2",   "Label3"};
    std::vector<const char *> shown = layout;
    // Index 6 is the place right after Picture1, which stands at index 5.
    shown.insert(shown.begin() + 6, "KeyHelp");
    // Counted from the end, so the insertion above does not shift it: Transport lands between
    // Label7 and Label2, making 16 entries from 14.
    shown.insert(shown.end() - 2, "Transport");
    // The plain layout has to come first, since the panels shown for the second pass are not
    // hidden again.
    for (const auto &order : {layout, shown}) {
        if (order == shown) {
            window->transport().show();
            window->keyHelp().show();
        }
        // Fatal on purpose: the loop runs over the frame's children and indexes order with the
        // same i, so a surplus child would read past its end.
        ASSERT_EQ(frame->childCount(), static_cast<int>(order.size()));
        for (int i = 0; i < frame->childCount(); ++i) {
            QAccessibleInterface *child = frame->child(i);
            ASSERT_NE(child, nullptr) << i;
            EXPECT_EQ(child->object()->objectName(), QString::fromLatin1(order[i])) << i;
            // Going down by index, back to the index and up to the parent must agree, since a
            // client may walk the tree in either direction.
            EXPECT_EQ(frame->indexOfChild(child), i) << order[i];
            EXPECT_EQ(child->parent()->object(), window.get()) << order[i];
        }
    }
}

TEST_F(Accessibility, TheSurfaceIsACanvasNamedByItsTickAtMostOnceASecond)
{
    window->Form_Load();
    QAccessibleInterface *surface = of("Picture1");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->role(), QAccessible::Canvas);
    EXPECT_EQ(surface->text(QAccessible::Name), QStringLiteral("tempo model, tick 0 of 0 to 652"));

    ticks(3);
    // Within the second the name stays; when it is up, the latest tick is named without
    // waiting for another.
    EXPECT_EQ(surface->text(QAccessible::Name), QStringLiteral("tempo model, tick 0 of 0 to 652"));
    // The clock starts only after loading and three ticks, so it measures what is left of the
    // second, not all of it. That is why the lower bound below is 700 ms and not 1000.
    QElapsedTimer waited;
    waited.start();
    // The loop ends at the first change of name, so a surface that announced tick 1 or 2 on the
    // way would fail the exact comparison with tick 3. The 3000 ms limit keeps a name that never
    // changes from hanging the test.
    while (surface->text(QAccessible::Name).endsWith(QLatin1String("tick 0 of 0 to 652")) && waited.elapsed() < 3000) {
        QThread::msleep(10);
        // No event loop runs inside the test, so pending timers fire only when events are
        // processed here.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(surface->text(QAccessible::Name), QStringLiteral("tempo model, tick 3 of 0 to 652"));
    EXPECT_GE(waited.elapsed(), 700);
}

TEST_F(Accessibility, EachFocusableControlShowsAHighlightRingAroundItWhileFocused)
{
    window->Form_Load();
    // A widget reports focus only while its window is active, so this has to precede the setFocus
    // calls.
    showActive();
    const QColor highlight = window->palette().color(QPalette::Highlight);
    const QColor background = window->backgroundColour();
    // With equal colours the samples below could not tell a ring from bare background.
    ASSERT_NE(highlight, background);

    const char *focusable[] = {"Picture1", "Command1", "Command2", "Command3", "Command4"};
    for (const char *name : focusable) {
        auto *control = window->findChild<QWidget *>(QString::fromLatin1(name));
        // The tab reason makes the focus arrive as it does for a keyboard user.
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << name;
        // The whole window is grabbed because the sampled points lie outside the controls' own
        // rectangles.
        const QImage shot = window->grab().toImage();
        // Every control is sampled for each focused one, so a ring left behind by the previous
        // focus is caught too.
        for (const char *other : focusable) {
            // The geometry is relative to the control's parent and is used directly as pixel
            // positions in the grab, which fits direct children of the window at a device pixel
            // ratio of 1. QRect's right() is left + width - 1: a box at 10 with width 20 ends at
            // 29, so the samples fall at 9 and 30.
            const QRect box = window->findChild<QWidget *>(QString::fromLatin1(other))->geometry();
            // One pixel outside the middle of each edge.
            const QPoint around[] = {{box.left() - 1, box.center().y()},
                                     {box.right() + 1, box.center().y()},
                                     {box.center().x(), box.top() - 1},
                                     {box.center().x(), box.bottom() + 1}};
            for (const QPoint &p : around) {
                const QColor seen = shot.pixelColor(p);
                if (std::strcmp(name, other) == 0)
                    EXPECT_EQ(seen, highlight) << name << " focused, at " << p.x() << "," << p.y();
                else
                    EXPECT_EQ(seen, background)
                        << name << " focused, around " << other << " at " << p.x() << "," << p.y();
            }
        }
    }
}

} // namespace
} // namespace orvane::testing
