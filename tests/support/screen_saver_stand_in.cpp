// A stand-in for the desktop's screen saver on the session bus it is started on, for the
// end-to-end checks: it takes org.freedesktop.ScreenSaver and prints each Inhibit and
// UnInhibit it is asked, one a line ("Inhibit orvane 1", "UnInhibit 1"), as it happens.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <cstdio>

namespace {

class ScreenSaver : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaver(QObject *parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    uint Inhibit(const QString &application, const QString &)
    {
        std::printf("Inhibit %s %u\n", application.toLocal8Bit().constData(), ++last_);
        std::fflush(stdout);
        return last_;
    }
    void UnInhibit(uint cookie)
    {
        std::printf("UnInhibit %u\n", cookie);
        std::fflush(stdout);
    }

private:
    uint last_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QObject root;
    new ScreenSaver(&root);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &root) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "screen saver stand-in: no session bus to serve on\n");
        return 1;
    }
    return app.exec();
}

#include "screen_saver_stand_in.moc"
