/*
 * Decides whether the environment names a session bus, puts an unreachable address there if not,
 * and hides that address from child processes. unreachableNamed links the two steps.
 */
#include "shell/session_bus.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport libdbus knows.
constexpr char kUnreachable[] = "disabled:";
bool unreachableNamed = false;

} // namespace

bool namesSessionBus(const QByteArray &address, const QByteArray &runtimeFolder)
{
    if (!address.isEmpty())
        return true;
    // With no address given, a socket called bus in the runtime folder counts; an ordinary file of
    // that name does not.
    struct stat status {};
    return !runtimeFolder.isEmpty() && ::stat((runtimeFolder + "/bus").constData(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

void leaveSessionBusUnlaunched()
{
    if (namesSessionBus(qgetenv(kAddressVariable), qgetenv("XDG_RUNTIME_DIR")))
        return;
    qputenv(kAddressVariable, kUnreachable);
    unreachableNamed = true;
}

QByteArrayList childEnvironment()
{
    const QByteArray named = QByteArray(kAddressVariable) + '=' + kUnreachable;
    QByteArrayList environment;
    for (char **entry = environ; *entry; ++entry) {
        // Dropped only if it was put there by leaveSessionBusUnlaunched(): the same text inherited
        // from outside is passed on.
        if (!unreachableNamed || named != *entry)
            environment << QByteArray(*entry);
    }
    return environment;
}

} // namespace orvane
