#include "shell/desktop_viewer.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/qt_sound_service.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

// The program ends at once, as unload asks: Qt Multimedia's loader and audio threads are
// left to the process's end rather than torn down one by one, which Qt 6.4 can crash in.
[[noreturn]] void endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));

    orvane::QtSoundService sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound, .automation = &viewer, .programFolder = orvane::programFolder()});
    viewer.setFailureHandler([&window](const QString &document, const QString &reason) {
        window.reportViewerFailure(document, reason);
    });

    window.Form_Load();
    if (window.ended())
        endNow(EXIT_FAILURE);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    endNow(app.exec());
}
