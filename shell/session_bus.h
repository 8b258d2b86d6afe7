#pragma once

#include <QByteArrayList>

namespace orvane {

// Whether an environment with `address` (DBUS_SESSION_BUS_ADDRESS) and `runtimeFolder`
// (XDG_RUNTIME_DIR) names a session bus.
bool namesSessionBus(const QByteArray &address, const QByteArray &runtimeFolder);

// Where the session names no bus, names one no transport takes, so that every connection
// to the session bus fails at once. libdbus would otherwise fork the program to launch a bus
// of its own, which no desktop listens to and which outlives the program, and the window
// would wait for it: Qt's accessibility bridge asks for the bus at the window's first
// control, the media controls and the second launch's hand-over before that. Called first in main,
// before any thread starts.
void leaveSessionBusUnlaunched();

// The environment a child starts with: the program's, less the address named above, so
// that the child finds the session as the program was given it.
QByteArrayList childEnvironment();

} // namespace orvane
