#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace orvane {

class Principal;

// The bus names of the desktop's media player interface: the first window's, and that of
// a further one opened with --new-window.
QString mediaPlayerService();
QString mediaPlayerInstanceService(qint64 pid);
inline constexpr const char *kMediaPlayerPath = "/org/mpris/MediaPlayer2";
inline constexpr const char *kMediaPlayerInterface = "org.mpris.MediaPlayer2.Player";
// The one track the player ever has: the cycle.
inline constexpr const char *kCycleTrackId = "/org/example/orvane/cycle";

// The window as a media player to the desktop (MPRIS): the panel's media widget, playerctl
// and headset buttons play, pause, stop, step through the sections and seek it. Each call
// goes to the window's handlers; the window's own changes go out as PropertiesChanged and
// Seeked.
class MediaControls : public QObject {
    Q_OBJECT
public:
    MediaControls(Principal &window, QString programFolder);

    // Takes `service` on the session bus; false, and nothing offered, without a bus or when
    // another owns the name.
    bool offer(const QString &service);

    Principal &window() const { return window_; }
    QString playbackStatus() const;
    // "Track" while a loop is set, else "None".
    QString loopStatus() const;
    qlonglong position() const;
    QVariantMap metadata() const;

private:
    void announce(const QString &interface, const QVariantMap &changed);

    Principal &window_;
    QString programFolder_;
};

} // namespace orvane
