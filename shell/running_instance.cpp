/*
 * Passes a start request to an instance that already holds the media player name on the session
 * bus, by driving its MPRIS interface with blocking calls. The request becomes a chain of Raise,
 * Play, SetPosition and Pause, in which the first failed call keeps the later ones from being
 * sent. The result is empty when there is nobody to hand over to, otherwise an exit status.
 */
#include "shell/running_instance.h"

#include "core/media_position.h"
#include "shell/command_line.h"
#include "shell/media_controls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdio>

namespace orvane {

namespace {

// No window is shown here: waiting on the running one is fine, but not for ever.
constexpr int kCallMilliseconds = 5000;

QDBusMessage ask(const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(mediaPlayerService(), QLatin1String(kMediaPlayerPath), interface, method);
    message.setArguments(arguments);
    // The limit holds per call, not for the whole chain. A timeout comes back as an error message,
    // like a refusal.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallMilliseconds);
}

bool call(const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    return ask(interface, method, arguments).type() == QDBusMessage::ReplyMessage;
}

// Stopped by a document, the window takes no move until it plays again.
bool stopped()
{
    const QDBusMessage reply = ask(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                   {QLatin1String(kMediaPlayerInterface), QStringLiteral("PlaybackStatus")});
    // Properties.Get wraps its value in a variant, hence the second unwrapping. A failed or empty
    // reply counts as not stopped, so no Play is sent.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toString() == QLatin1String("Stopped");
}

} // namespace

std::optional<int> handOverToRunning(const HandOver &request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The connection is tested first because interface() is null without one.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(mediaPlayerService()))
        return std::nullopt;
    // Refused before the first call, so the running window is left as it was.
    if (!request.untakeable.isEmpty()) {
        std::fprintf(stderr, "orvane: orvane is running and cannot take %s on; --new-window opens another\n",
                     request.untakeable.toLocal8Bit().constData());
        return kUsageStatus;
    }
    const QString player = QLatin1String(kMediaPlayerInterface);
    bool handed = call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
    // A tick for a stopped window starts it again, as Reset does, to move it there.
    if (request.tick && handed && stopped())
        handed = call(player, QStringLiteral("Play"));
    // SetPosition takes an object path and a 64-bit integer, so both arguments are given exactly
    // those types.
    if (request.tick)
        handed = handed && call(player, QStringLiteral("SetPosition"),
                                {QVariant::fromValue(QDBusObjectPath(QLatin1String(kCycleTrackId))),
                                 qlonglong(positionOf(*request.tick))});
    // Pause goes last, since a Play sent after it would undo it: a stopped window gets Raise,
    // Play, SetPosition, Pause.
    if (request.paused)
        handed = handed && call(player, QStringLiteral("Pause"));
    // Calls that already succeeded are not undone: the window may have been raised or started even
    // so.
    if (!handed) {
        std::fprintf(stderr, "orvane: the running orvane did not answer\n");
        return EXIT_FAILURE;
    }
    return 0;
}

} // namespace orvane
