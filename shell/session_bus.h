#pragma once

#include <QByteArrayList>
#include <QDBusConnection>

namespace orvane {

// The desktop's session bus, or a connection that is not connected when the session names
// none (no bus address and no bus socket in the user's runtime folder). libdbus would then
// launch a bus of its own, which no desktop listens to and which outlives the program, and
// the window would wait for the launch.
QDBusConnection sessionBus();

// Whether an environment with `address` (DBUS_SESSION_BUS_ADDRESS) and `runtimeFolder`
// (XDG_RUNTIME_DIR) names a session bus.
bool namesSessionBus(const QByteArray &address, const QByteArray &runtimeFolder);

// Where the session names no bus, names one no transport takes, so that every connection
// to the session bus fails at once: Qt's accessibility bridge asks for it at the window's
// first control, and libdbus would fork the program to launch one. Called first in main,
// before any thread starts.
void leaveSessionBusUnlaunched();

// The environment a child starts with: the program's, less the address named above, so
// that the child finds the session as the program was given it.
QByteArrayList childEnvironment();

} // namespace orvane
