#include "model/cycle.h"
#include "shell/accessibility.h"
#include "shell/command_line.h"
#include "shell/desktop_platform.h"
#include "shell/desktop_viewer.h"
#include "shell/full_screen_frame.h"
#include "shell/full_screen_switch.h"
#include "shell/media_controls.h"
#include "shell/player_sound.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/running_instance.h"
#include "shell/scaled_view.h"
#include "shell/screen_fit.h"
#include "shell/screen_saver_inhibit.h"
#include "shell/session_bus.h"
#include "shell/system_path.h"
#include "shell/window_layout.h"
#include "shell/window_pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// What the command line asks of the program.
struct ProgramOptions {
    QString recording; // empty: the recording beside the program
    orvane::ScreenMode screen = orvane::ScreenMode::AsMade;
    orvane::StartAt start;
    bool tickGiven = false;
    bool offsetGiven = false;
    bool newWindow = false;
};

// Where the offset a key gave is kept, in milliseconds.
const QString kOffsetSetting = QStringLiteral("sound/offset-ms");

// Takes --fit or --fullscreen, which exclude each other.
std::function<QString(const QString &)> screenOption(ProgramOptions &options, orvane::ScreenMode mode)
{
    return [&options, mode](const QString &) {
        if (options.screen != orvane::ScreenMode::AsMade && options.screen != mode)
            return QStringLiteral("--fit and --fullscreen do not go together");
        options.screen = mode;
        return QString();
    };
}

// The program's options, each with its one line of help and how it is taken.
std::vector<orvane::CommandOption> programOptions(ProgramOptions &options)
{
    return {
        orvane::recordingOption(QStringLiteral("Play FILE in place of orvane.wav beside the program."),
                                options.recording),
        {{QStringLiteral("tick")},
         QStringLiteral("Start at tick N, 0 to %1.").arg(orvane::kLastTick),
         QStringLiteral("N"),
         [&options](const QString &value) {
             bool number = false;
             const int tick = value.toInt(&number);
             if (!number || tick < 0 || tick > orvane::kLastTick)
                 return QStringLiteral("--tick: '%1' is not a tick from 0 to %2")
                     .arg(orvane::readable(value))
                     .arg(orvane::kLastTick);
             options.start.tick = static_cast<std::int16_t>(tick);
             options.tickGiven = true;
             return QString();
         }},
        {{QStringLiteral("paused")},
         QStringLiteral("Start paused: a still to step through."),
         QString(),
         [&options](const QString &) {
             options.start.paused = true;
             return QString();
         }},
        orvane::offsetOption(QStringLiteral("Hear the sound MS ms later (earlier below 0)."), orvane::kMostOffset,
                             options.start.offset, options.offsetGiven),
        {{QStringLiteral("new-window")},
         QStringLiteral("Open another window even when orvane is running."),
         QString(),
         [&options](const QString &) {
             options.newWindow = true;
             return QString();
         }},
        {{QStringLiteral("fit")},
         QStringLiteral("Scale the window to the largest size the screen holds."),
         QString(),
         screenOption(options, orvane::ScreenMode::Fit)},
        {{QStringLiteral("fullscreen")},
         QStringLiteral("The same, centred on the whole screen."),
         QString(),
         screenOption(options, orvane::ScreenMode::FullScreen)},
    };
}

// The icon built into the program (every size the build made), or the installed theme's.
QIcon windowIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("orvane.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("orvane")) : icon;
}

// What a second launch hands to the running window, and what it cannot.
orvane::HandOver handOver(const ProgramOptions &options)
{
    QStringList untakeable;
    if (!options.recording.isEmpty())
        untakeable << QStringLiteral("--recording");
    if (options.offsetGiven)
        untakeable << QStringLiteral("--offset");
    if (options.screen == orvane::ScreenMode::Fit)
        untakeable << QStringLiteral("--fit");
    if (options.screen == orvane::ScreenMode::FullScreen)
        untakeable << QStringLiteral("--fullscreen");
    return {options.tickGiven ? std::optional<int>(options.start.tick) : std::nullopt, options.start.paused,
            untakeable.join(QStringLiteral(", "))};
}

// Qt ends the program in five lines and an abort when it cannot start the platform asked for
// (-platform, QT_QPA_PLATFORM): while it starts, its plugin loader's words are held, and such
// an end is one line of them with a command line's status.
QtMessageHandler qtMessages = nullptr;
QStringList heldPluginMessages;

void startingPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && context.category && std::strcmp(context.category, "qt.qpa.plugin") == 0) {
        heldPluginMessages << message;
        return;
    }
    if (type == QtFatalMsg) {
        const QString why = heldPluginMessages.isEmpty() ? message : heldPluginMessages.first();
        std::fprintf(stderr, "orvane: %s\n", qPrintable(why.section(QLatin1Char('\n'), 0, 0)));
        std::_Exit(2);
    }
    qtMessages(type, context, message);
}

// Once it has started: the words held, as they would have come.
void platformStarted()
{
    qInstallMessageHandler(qtMessages);
    const QMessageLogContext plugins(nullptr, 0, nullptr, "qt.qpa.plugin");
    for (const QString &message : std::exchange(heldPluginMessages, {}))
        qtMessages(QtWarningMsg, plugins, message);
}

int noDesktop(const orvane::DesktopPlatform &platform)
{
    std::fprintf(stderr, "%s\n", qPrintable(platform.failure()));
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
            programOptions(options), orvane::argumentList(argc, argv), orvane::QtOptions::Taken, orvane::keysForHelp()))
        return *status;
    orvane::leaveSessionBusUnlaunched();

    // Qt's own messages too are the program's: each line says whose it is.
    qSetMessagePattern(QStringLiteral("orvane: %{if-category}%{category}: %{endif}%{message}"));
    orvane::DesktopPlatform platform;
    if (!platform.prepare(argc, argv))
        return noDesktop(platform);
    qtMessages = qInstallMessageHandler(startingPlatform);
    const double shownScale = orvane::scaleForScreen(argc, argv, options.screen,
                                                     QSize(orvane::twipsToPixels(orvane::kClientWidthTwips),
                                                           orvane::twipsToPixels(orvane::kClientHeightTwips)));
    orvane::installAccessibleInterfaces();
    QApplication app(argc, argv);
    platformStarted();
    if (!platform.reached())
        return noDesktop(platform);
    // The desktop entry's id is the window's X11 class (Qt takes it from the application's
    // name) and its Wayland app id, so docks link the window to its launcher and icon.
    QApplication::setApplicationName(QString::fromLatin1(orvane::kDesktopId));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(orvane::kDesktopId));
    QApplication::setApplicationDisplayName(QStringLiteral("orvane"));
    QApplication::setApplicationVersion(orvane::programVersion());
    if (!options.newWindow) {
        if (const auto status = orvane::handOverToRunning(handOver(options)))
            return *status;
    }

    const QString folder = orvane::programFolder();
    // Decoded while the sound starts and the window is built.
    orvane::WindowPictures pictures(folder);
    orvane::PlayerSound sound;
    orvane::DesktopViewerRegistry viewer;
    // The offset a key last gave, unless the command line gives one for this run.
    QSettings settings(QStringLiteral("orvane"), QStringLiteral("orvane"));
    if (!options.offsetGiven)
        options.start.offset = settings.value(kOffsetSetting).toLongLong() * 1000;
    orvane::Principal window(
        {.sound = &sound,
         .automation = &viewer,
         .programFolder = folder,
         .recording = options.recording.isEmpty() ? orvane::recordingBeside(folder) : options.recording,
         .start = options.start,
         .rememberOffset =
             [&settings](orvane::Micros offset) {
                 settings.setValue(kOffsetSetting, qint64(offset / 1000));
                 settings.sync();
             },
         .pictures = &pictures});
    viewer.setFailureHandler(
        [&window](const QString &document, const QString &reason) { window.reportViewerFailure(document, reason); });

    // The desktop's media controls and its screen saver, when there is a session bus.
    orvane::ScreenSaverInhibit screenSaver;
    QObject::connect(&window, &orvane::Principal::stateChanged, &screenSaver, [&window, &screenSaver] {
        screenSaver.setWanted(window.presentation().state() == orvane::Presentation::State::Running);
    });
    auto *controls = new orvane::MediaControls(window, folder);
    controls->offer(options.newWindow ? orvane::mediaPlayerInstanceService(QCoreApplication::applicationPid())
                                      : orvane::mediaPlayerService());

    window.Form_Load();
    if (window.ended())
        return EXIT_FAILURE;
    // What shows the window when it does not show itself: scaled down on a screen that cannot
    // hold it, or centred on the whole screen.
    std::unique_ptr<QWidget> frame;
    if (shownScale < 1.0)
        frame = std::make_unique<orvane::ScaledView>(window, shownScale);
    else if (options.screen == orvane::ScreenMode::FullScreen)
        frame = std::make_unique<orvane::FullScreenFrame>(window);
    orvane::FullScreenSwitch fullScreen(window, std::move(frame));
    if (options.screen == orvane::ScreenMode::FullScreen)
        orvane::showOverTheScreen(fullScreen.shown());
    else
        orvane::showCentred(fullScreen.shown());
    // Once the window is on its way: the icon's first image loads every image plugin.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(windowIcon()); });
    return app.exec();
}
