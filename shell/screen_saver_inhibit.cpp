/*
 * Keeps the screen saver inhibited while that is wanted, by pairing each cookie it receives with
 * one UnInhibit. setWanted() records the wish and acts on it at once, unless an Inhibit is still
 * unanswered; then the answer's handler compares the wish with what it got. The destructor is the
 * one place that blocks on the bus.
 */
#include "shell/screen_saver_inhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orvane {

namespace {

constexpr int kLastCallMilliseconds = 500;

QDBusMessage screenSaverCall(const char *method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), QLatin1String(method));
}

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QObject *parent) : QObject(parent) {}

ScreenSaverInhibit::~ScreenSaverInhibit()
{
    // The program ends: the last word must reach the bus before the connection goes. One
    // connection keeps its messages in order, so the bus's answer to a ping follows it.
    release(true);
    // Needed only after an UnInhibit sent without waiting; the blocking one has already had its
    // answer or its timeout.
    if (released_) {
        const QDBusMessage ping =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                           QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QDBusConnection::sessionBus().call(ping, QDBus::Block, kLastCallMilliseconds);
    }
}

void ScreenSaverInhibit::setWanted(bool wanted)
{
    if (wanted == wanted_)
        return;
    wanted_ = wanted;
    // Without a cookie there is nothing to release yet, and a second Inhibit would bring a second
    // cookie. Wanted, unwanted and wanted again during the wait thus ends with one cookie, kept.
    if (asking_)
        return; // the answer decides
    if (wanted)
        inhibit();
    else
        release(false);
}

void ScreenSaverInhibit::inhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall("Inhibit");
    call << QStringLiteral("orvane") << QStringLiteral("Presenting");
    asking_ = true;
    // The watcher is a child of this object, and the handler has this object as its context, so no
    // answer is handled after destruction.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        asking_ = false;
        const QDBusPendingReply<uint> reply = *answered;
        // No cookie is stored on an error, so a later release() sends nothing.
        if (reply.isError())
            return;
        cookie_ = reply.value();
        // Paused or stopped while the answer was on its way.
        if (!wanted_)
            release(false);
    });
}

void ScreenSaverInhibit::release(bool wait)
{
    if (!cookie_)
        return;
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << *cookie_;
    // Forgotten before sending, whichever way the call goes, so the same cookie is not released
    // twice.
    cookie_.reset();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (wait) {
        // The answer is not looked at: the wait is only there to let the message through, for half
        // a second at most.
        bus.call(call, QDBus::Block, kLastCallMilliseconds);
        return;
    }
    bus.asyncCall(call);
    released_ = true;
}

} // namespace orvane
