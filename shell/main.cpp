#include "shell/command_line.h"
#include "shell/desktop_platform.h"
#include "shell/desktop_viewer.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/qt_sound_service.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

// What the command line asks of the program.
struct ProgramOptions {
    QString recording; // empty: the recording beside the program
};

// The program's options, each with its one line of help and how it is taken.
std::vector<orvane::CommandOption> programOptions(ProgramOptions &options)
{
    return {
        {{QStringLiteral("recording")}, QStringLiteral("Play FILE in place of orvane.wav beside the program."),
         QStringLiteral("FILE"),
         [&options](const QString &value) {
             const QFileInfo file(value);
             if (!file.exists())
                 return QStringLiteral("--recording: no such file '%1'").arg(value);
             if (!file.isFile())
                 return QStringLiteral("--recording: '%1' is not a file").arg(value);
             options.recording = file.absoluteFilePath();
             return QString();
         }},
    };
}

// The program ends at once, as unload asks: Qt Multimedia's loader and audio threads are
// left to the process's end rather than torn down one by one, which Qt 6.4 can crash in.
[[noreturn]] void endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

int noDesktop()
{
    std::fprintf(stderr, "%s\n", orvane::kNoDesktopMessage);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramOptions options;
    if (const auto status = orvane::parseCommandLine(
            QStringLiteral("orvane"),
            QStringLiteral("Presents the tempo model of the second movement of Velunara, drawn tick by tick "
                           "while its recording plays."),
            programOptions(options), orvane::argumentList(argc, argv)))
        return *status;

    orvane::DesktopPlatform platform;
    if (!platform.prepare())
        return noDesktop();
    QApplication app(argc, argv);
    if (!platform.reached())
        return noDesktop();
    QApplication::setApplicationName(QStringLiteral("orvane"));
    QApplication::setApplicationVersion(orvane::programVersion());

    orvane::QtSoundService sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound,
                              .automation = &viewer,
                              .programFolder = orvane::programFolder(),
                              .recording = options.recording});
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
