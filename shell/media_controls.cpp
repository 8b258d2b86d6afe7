/*
 * Puts the window on the session bus as an MPRIS media player. Two adaptors, children of
 * MediaControls, take the desktop's calls and turn them into calls on Principal, so a panel button
 * ends in the same handlers as a key or a click. The way back is by signals: the constructor
 * connects the window's changes to PropertiesChanged messages and to Seeked. No playback state is
 * kept here; each property is worked out from the window when read. The adaptors are made in the
 * constructor, before offer() registers the object that carries them.
 */
#include "shell/media_controls.h"

#include "core/media_position.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace orvane {

namespace {

// org.mpris.MediaPlayer2: the program itself.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ yes)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit RootAdaptor(MediaControls *controls) : QDBusAbstractAdaptor(controls), controls_(controls) {}
    bool yes() const { return true; }
    bool no() const { return false; }
    QString identity() const { return QStringLiteral("orvane"); }
    QString desktopEntry() const { return QStringLiteral("org.example.orvane"); }
    QStringList none() const { return {}; }

public slots:
    void Raise()
    {
        // Principal may sit inside another widget, so the top-level one is raised, not the
        // surface's own window. It is shown first, since raising a hidden widget would not bring
        // it into view.
        Principal &window = controls_->window();
        QWidget *top = window.window();
        top->show();
        top->raise();
        top->activateWindow();
    }
    // Goes through the Exit button's handler, so the window closes by closeEvent, which unloads
    // the presentation first. Once the program has ended it does nothing.
    void Quit() { controls_->window().Command4_Click(); }

private:
    MediaControls *controls_;
};

// org.mpris.MediaPlayer2.Player: what plays, and how to move through it.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit PlayerAdaptor(MediaControls *controls) : QDBusAbstractAdaptor(controls), controls_(controls) {}
    QString playbackStatus() const { return controls_->playbackStatus(); }
    double one() const { return 1.0; }
    double rate() const { return controls_->window().presentation().rate(); }
    // 0 asks for a pause, as MPRIS has it; another rate outside the two is the nearer of them.
    void setRate(double rate)
    {
        // Zero must not reach Principal::setRate: it is a request to pause, not a speed.
        if (rate == 0)
            run(Command::Pause);
        else
            controls_->window().setRate(rate);
    }
    double minimumRate() const { return kSlowestRate; }
    double maximumRate() const { return kFastestRate; }
    QString loopStatus() const { return controls_->loopStatus(); }
    // "Track" loops the current section, unless a loop is set; "None" and "Playlist" go round
    // the whole cycle, the one track there is.
    void setLoopStatus(const QString &status)
    {
        Principal &window = controls_->window();
        if (status == QLatin1String("Track") && !window.presentation().loop())
            window.run(Command::LoopSection);
        else if (status == QLatin1String("None") || status == QLatin1String("Playlist"))
            window.setLoop(std::nullopt);
    }
    QVariantMap metadata() const { return controls_->metadata(); }
    qlonglong position() const { return controls_->position(); }
    bool yes() const { return true; }

public slots:
    void Play() { run(Command::Play); }
    void Pause() { run(Command::Pause); }
    void PlayPause() { run(Command::PlayPause); }
    // Stops by the same presentation step as the document buttons, without opening a document.
    void Stop() { controls_->window().stop(); }
    void Next() { run(Command::SectionForward); }
    void Previous() { run(Command::SectionBack); }
    void Seek(qlonglong offset) { moveTo(offsetPosition(controls_->position(), offset)); }
    // The range is checked here because Principal::moveTo would clamp a position outside the track
    // to its nearest end instead of ignoring it.
    void SetPosition(const QDBusObjectPath &track, qlonglong position)
    {
        // A position for another track, or outside this one, is ignored.
        if (track.path() == QLatin1String(kCycleTrackId) && onTrack(position))
            moveTo(position);
    }
    void OpenUri(const QString &) {}

signals:
    void Seeked(qlonglong position);

private:
    void run(Command command) { controls_->window().run(command); }
    // Positions are microseconds on the bus and ticks in the window. The move is queued, not drawn
    // at once: of several asked for before the event loop draws one, the last wins.
    void moveTo(qlonglong position) { controls_->window().moveTo(tickAtPosition(position)); }

    MediaControls *controls_;
};

} // namespace

QString mediaPlayerService()
{
    return QStringLiteral("org.mpris.MediaPlayer2.orvane");
}

QString mediaPlayerInstanceService(qint64 pid)
{
    // A process id of 4321 gives org.mpris.MediaPlayer2.orvane.instance4321. The word before the
    // number is needed, as no part of a bus name may begin with a digit.
    return mediaPlayerService() + QStringLiteral(".instance%1").arg(pid);
}

MediaControls::MediaControls(Principal &window, QString programFolder)
    : QObject(&window)
    , window_(window)
    , programFolder_(std::move(programFolder))
{
    // Adaptors must be on the heap: their parent, this object, deletes them.
    new RootAdaptor(this);
    auto *player = new PlayerAdaptor(this);
    // Qt sends no PropertiesChanged for an adaptor's properties, so each change is announced by
    // hand.
    connect(&window_, &Principal::stateChanged, this, [this] {
        announce(QLatin1String(kMediaPlayerInterface), {{QStringLiteral("PlaybackStatus"), playbackStatus()}});
    });
    // A jump is told by Seeked and not as a property change, because MPRIS clients work out the
    // position themselves between jumps.
    connect(&window_, &Principal::moved, player, [this, player] { emit player->Seeked(position()); });
    // Both values go out together, even when only one of them has changed.
    connect(&window_, &Principal::timingChanged, this, [this] {
        announce(QLatin1String(kMediaPlayerInterface), {{QStringLiteral("Rate"), window_.presentation().rate()},
                                                        {QStringLiteral("LoopStatus"), loopStatus()}});
    });
}

bool MediaControls::offer(const QString &service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object comes before the name, so a client that sees the name appear finds the player
    // already answering. If the object cannot be registered, the name is not asked for.
    return bus.registerObject(QLatin1String(kMediaPlayerPath), this) && bus.registerService(service);
}

QString MediaControls::playbackStatus() const
{
    switch (window_.presentation().state()) {
    case Presentation::State::Running:
        return QStringLiteral("Playing");
    case Presentation::State::Paused:
        return QStringLiteral("Paused");
    // Covers every state but running and paused, a presentation not yet loaded among them.
    default:
        return QStringLiteral("Stopped");
    }
}

QString MediaControls::loopStatus() const
{
    return window_.presentation().loop() ? QStringLiteral("Track") : QStringLiteral("None");
}

qlonglong MediaControls::position() const
{
    // A move asked for is where the player is, though it is still to be drawn: a Seek goes
    // on from there.
    return positionOf(window_.heading());
}

QVariantMap MediaControls::metadata() const
{
    const QString cover = programFolderPath(programFolder_, QStringLiteral("\\portada.jpg"));
    // The C++ types decide the D-Bus types clients expect: an object path for the track id, a
    // 64-bit integer for the length, and string lists for artist and composer, though each holds
    // one name.
    return {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QLatin1String(kCycleTrackId)))},
        {QStringLiteral("mpris:length"), qlonglong(kCycleMicros)},
        // Percent-encoded from the name's bytes, which need not be UTF-8.
        {QStringLiteral("mpris:artUrl"),
         QUrl::fromEncoded("file://" + systemPath(cover).toPercentEncoding("/")).toString()},
        {QStringLiteral("xesam:title"), QString::fromUtf8(kPiece.title)},
        {QStringLiteral("xesam:album"), QString::fromUtf8(kPiece.album)},
        {QStringLiteral("xesam:artist"), QStringList{QString::fromUtf8(kPiece.composer)}},
        {QStringLiteral("xesam:composer"), QStringList{QString::fromUtf8(kPiece.composer)}},
    };
}

void MediaControls::announce(const QString &interface, const QVariantMap &changed)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(kMediaPlayerPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The order is fixed by the signal's signature: interface, changed values, then names of
    // properties whose values are left out. The last list is empty because every change carries
    // its value, but it must still be sent.
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace orvane

#include "media_controls.moc"
