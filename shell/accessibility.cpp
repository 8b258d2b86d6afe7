#include "shell/accessibility.h"

#include "core/announcement.h"
#include "shell/caption.h"
#include "shell/picture_box.h"
#include "shell/principal.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

// The order a reader meets the window's controls in: the notice, the buttons top to
// bottom, the surface and the keys' help over it, the right-hand column top to bottom, the
// transport below them, when shown, and the credit lines. Each credit
// line scrolls as two captions, one of them the copy that follows it in from off screen:
// the copies (Label1, Label4) are not read, or the line would be read twice.
constexpr const char *kReadingOrder[] = {
    "Label5", "Command1", "Command2", "Command3", "Command4", "Picture1",  "KeyHelp", "Image1",
    "Label8", "Label9",   "Image2",   "Label6",   "Label7",   "Transport", "Label2",  "Label3",
};

// The window: a frame whose children are its controls in reading order, looked up when
// asked, as the interface may be made before the window has all its controls.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(controls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const std::vector<QWidget *> shown = controls();
        if (index < 0 || index >= static_cast<int>(shown.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<QWidget *> shown = controls();
        const auto found = std::find(shown.begin(), shown.end(), child ? child->object() : nullptr);
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }

private:
    std::vector<QWidget *> controls() const
    {
        std::vector<QWidget *> shown;
        for (const char *name : kReadingOrder) {
            // The transport and the keys' help only while they are shown.
            auto *control = widget()->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
            if (control && !control->isHidden())
                shown.push_back(control);
        }
        return shown;
    }
};

// The application reads as the program's name, not as the id it gives the desktop.
class ProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text text) const override
    {
        return text == QAccessible::Name ? QGuiApplication::applicationDisplayName()
                                         : QAccessibleApplication::text(text);
    }
};

QAccessibleInterface *windowControlAccessible(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1String(qApp->metaObject()->className()))
        return new ProgramAccessible;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(Principal::staticMetaObject.className()))
        return new WindowAccessible(widget);
    if (className == QLatin1String(Caption::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(windowControlAccessible);
        return true;
    }();
}

void describeForScreenReaders(QWidget *control)
{
    installAccessibleInterfaces();

    if (const auto *caption = qobject_cast<Caption *>(control)) {
        control->setAccessibleName(caption->text());
        return;
    }
    for (const AccessibleText &entry : kAccessibleTexts) {
        if (control->objectName() == QLatin1String(entry.control)) {
            if (entry.name)
                control->setAccessibleName(QString::fromUtf8(entry.name));
            control->setAccessibleDescription(QString::fromUtf8(entry.description));
        }
    }
}

} // namespace orvane
