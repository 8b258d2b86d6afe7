#include "shell/desktop_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <algorithm>
#include <cstring>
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

bool isX11(const QByteArray &name)
{
    return name.startsWith("xcb");
}

bool isWayland(const QByteArray &name)
{
    return name.startsWith("wayland");
}

bool isDesktopPlatform(const QByteArray &name)
{
    return isX11(name) || isWayland(name);
}

// Qt's own option `-name value` (or `--name value`) in argv: the value's index, or 0.
int qtOptionValue(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char *option = argv[i];
        if (option[0] == '-' && option[1] == '-')
            ++option;
        if (option[0] == '-' && std::strcmp(option + 1, name) == 0)
            return i + 1;
    }
    return 0;
}

// libwayland looks for its socket by WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY, or a name
// in XDG_RUNTIME_DIR; without any, it prints an error of its own and fails.
bool waylandSocketNamed()
{
    return qEnvironmentVariableIsSet("WAYLAND_SOCKET") || qgetenv("WAYLAND_DISPLAY").startsWith('/') ||
           !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
}

// Whether Qt can load a Wayland platform plugin from the folders it looks in.
bool waylandPluginInstalled()
{
    const QStringList folders = QCoreApplication::libraryPaths();
    for (const QString &folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        const QStringList files = platforms.entryList(QDir::Files);
        for (const QString &file : files) {
            const QJsonArray keys = QPluginLoader(platforms.filePath(file))
                                        .metaData()
                                        .value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            if (std::any_of(keys.begin(), keys.end(),
                            [](const QJsonValue &key) { return isWayland(key.toString().toLatin1()); }))
                return true;
        }
    }
    return false;
}

} // namespace

bool DesktopPlatform::prepare(int argc, char **argv)
{
    const int argument = qtOptionValue(argc, argv, "platform");
    hadSetting_ = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    setting_ = qgetenv("QT_QPA_PLATFORM");
    QList<QByteArray> platforms = (argument ? QByteArray(argv[argument]) : setting_).split(';');
    platforms.removeAll(QByteArray());
    if (platforms.isEmpty()) {
        // Qt's own default order: the session's window system first.
        platforms = qgetenv("XDG_SESSION_TYPE") == "wayland" ? QList<QByteArray>{"wayland", "xcb"}
                                                             : QList<QByteArray>{"xcb", "wayland"};
    }
    if (!std::all_of(platforms.begin(), platforms.end(), isDesktopPlatform))
        return true; // a platform of the caller's own choosing, such as offscreen: left to Qt
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || qtOptionValue(argc, argv, "display");
    if (!display)
        platforms.removeIf(isX11);
    if (!waylandSocketNamed())
        platforms.removeIf(isWayland);
    waylandTried_ = std::any_of(platforms.begin(), platforms.end(), isWayland);
    if (platforms.isEmpty())
        return false;
    platforms << "offscreen";
    if (argument) {
        // The command line's choice outranks the environment's, so the list goes there.
        argument_ = platforms.join(';');
        argv[argument] = argument_.data();
    } else {
        qputenv("QT_QPA_PLATFORM", platforms.join(';'));
    }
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
    if (!desktop && waylandTried_ && !waylandPluginInstalled())
        waylandPluginMissing_ = true;
    return desktop;
}

QString DesktopPlatform::failure() const
{
    if (waylandPluginMissing_)
        return QStringLiteral("orvane: this Wayland desktop needs Qt's Wayland platform plugin, which is not "
                              "installed (Debian: qt6-wayland), and no X display was reached either");
    return QStringLiteral("orvane: no graphical desktop could be reached (through DISPLAY or WAYLAND_DISPLAY); "
                          "orvane-frame makes stills and videos without one (see orvane-frame --help)");
}

} // namespace orvane
