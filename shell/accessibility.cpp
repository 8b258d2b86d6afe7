#include "shell/accessibility.h"

#include "model/cycle.h"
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

constexpr int kAnnounceMilliseconds = 1000;

struct Description {
    const char *control;
    const char *name; // nullptr: the control names itself
    const char *description;
};

// The buttons' visible captions are kept; a question mark is no word to read out.
constexpr Description kDescriptions[] = {
    {"Command1", "Reiniciar Reset", "Starts the cycle again from tick 0, with the recording."},
    {"Command2", "Ayuda en español",
     "Stops the presentation and opens the Spanish explanation, Quelvaria.pdf, in the PDF viewer."},
    {"Command3", "Help in English",
     "Stops the presentation and opens the English explanation, Quelvarish.pdf, in the PDF viewer."},
    {"Command4", "Salir Exit", "Silences the recording and ends the program."},
    {"Picture1", nullptr,
     "The drawing surface: the time grid and the nested polygons and circles, drawn tick by tick."},
    {"Image1", "Cover picture of Velunara",
     "An island with towers on a central hill, sailing ships and a paddle steamer on swirling water "
     "and figures floating in the sky, with the composer's name and the title lettered in yellow across the top."},
    {"Image2", "Painting: the artist's vision of the mathematical model",
     "Angular bands, staircases, an arched bridge, a rolled scroll with a spiral and a drum beneath a sun "
     "with long rays in a blue sky with clouds."},
};

// The order a reader meets the window's controls in: the notice, the buttons top to
// bottom, the surface, the right-hand column top to bottom, the credit lines. Each credit
// line scrolls as two captions, one of them the copy that follows it in from off screen:
// the copies (Label1, Label4) are not read, or the line would be read twice.
constexpr const char *kReadingOrder[] = {
    "Label5", "Command1", "Command2", "Command3", "Command4", "Picture1", "Image1",
    "Label8", "Label9",   "Image2",   "Label6",   "Label7",   "Label2",   "Label3",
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
            if (auto *control = widget()->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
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
    for (const Description &entry : kDescriptions) {
        if (control->objectName() == QLatin1String(entry.control)) {
            if (entry.name)
                control->setAccessibleName(QString::fromUtf8(entry.name));
            control->setAccessibleDescription(QString::fromUtf8(entry.description));
        }
    }
}

TickAnnouncer::TickAnnouncer(QWidget *surface) : surface_(surface)
{
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &TickAnnouncer::publish);
}

void TickAnnouncer::show(int tick, bool paused)
{
    // A person stepping through a still waits for each answer, and pausing or playing is
    // said at once.
    const bool now = paused || paused != paused_;
    tick_ = tick;
    paused_ = paused;
    if (now) {
        pending_.stop();
        publish();
    } else if (!sincePublished_.isValid() || sincePublished_.elapsed() >= kAnnounceMilliseconds) {
        pending_.stop();
        publish();
    } else {
        // While the clock runs, the first tick after the second names itself, so the name
        // never wakes the program between ticks; the timer only names the last tick shown.
        const int left = kAnnounceMilliseconds - static_cast<int>(sincePublished_.elapsed());
        pending_.start(std::max(left, kTickMilliseconds + kTickMilliseconds / 2));
    }
}

void TickAnnouncer::publish()
{
    surface_->setAccessibleName(paused_ ? QStringLiteral("paused at tick %1").arg(tick_)
                                        : QStringLiteral("tempo model, tick %1 of 0 to %2").arg(tick_).arg(kLastTick));
    sincePublished_.restart();
}

} // namespace orvane
