#pragma once

#include <QByteArray>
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

} // namespace orvane
