#include "shell/session_bus.h"

#include <QString>

#include <sys/stat.h>

namespace orvane {

bool namesSessionBus(const QByteArray &address, const QByteArray &runtimeFolder)
{
    if (!address.isEmpty())
        return true;
    struct stat status {};
    return !runtimeFolder.isEmpty() && ::stat((runtimeFolder + "/bus").constData(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

QDBusConnection sessionBus()
{
    static const bool named = namesSessionBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR"));
    return named ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("orvane-no-session-bus"));
}

} // namespace orvane
