#include "shell/desktop_platform.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler startupPrevious = nullptr;
QList<HeldMessage> heldMessages;

// While the platforms are tried, the ones that fail say so, which is expected and not shown;
// the rest waits until it is known whether a desktop was reached, and is dropped when not.
void holdStartupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        startupPrevious(type, context, message);
        return;
    }
    const QByteArray category(context.category ? context.category : "");
    if (!category.startsWith("qt.qpa"))
        heldMessages.append({type, category, message});
}

bool isDesktopPlatform(const QByteArray &name)
{
    return name.startsWith("xcb") || name.startsWith("wayland");
}

} // namespace

bool DesktopPlatform::prepare()
{
    hadSetting_ = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    setting_ = qgetenv("QT_QPA_PLATFORM");
    QList<QByteArray> platforms = setting_.split(';');
    platforms.removeAll(QByteArray());
    if (platforms.isEmpty()) {
        // Qt's own default order: the session's window system first.
        platforms = qgetenv("XDG_SESSION_TYPE") == "wayland" ? QList<QByteArray>{"wayland", "xcb"}
                                                             : QList<QByteArray>{"xcb", "wayland"};
    }
    if (!std::all_of(platforms.begin(), platforms.end(), isDesktopPlatform))
        return true; // a platform of the caller's own choosing, such as offscreen: left to Qt
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    platforms << "offscreen";
    qputenv("QT_QPA_PLATFORM", platforms.join(';'));
    fallback_ = true;
    startupPrevious = qInstallMessageHandler(holdStartupMessages);
    return true;
}

bool DesktopPlatform::reached()
{
    if (!fallback_)
        return true;
    qInstallMessageHandler(startupPrevious);
    if (hadSetting_)
        qputenv("QT_QPA_PLATFORM", setting_);
    else
        qunsetenv("QT_QPA_PLATFORM");
    const bool desktop = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QList<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage &message : held) {
        if (desktop)
            startupPrevious(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                            message.text);
    }
    return desktop;
}

} // namespace orvane
