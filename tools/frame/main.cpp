// orvane-frame: stills and exports of the presentation without a display. It runs the
// program's own window, handlers and surface on Qt's offscreen platform, calling the handlers
// directly and as fast as they run, with the sound muted.

#include "shell/desktop_viewer.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"
#include "shell/window_pictures.h"
#include "surface/distinct_calls.h"
#include "surface/figure_painter.h"
#include "surface/raster_surface.h"
#include "surface/recording_surface.h"
#include "tools/frame/frame_options.h"
#include "tools/frame/png_file.h"
#include "tools/frame/site_export.h"
#include "tools/frame/surface_still.h"
#include "tools/frame/vector_still.h"
#include "tools/frame/video_export.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

int fail(const QString &message, int status)
{
    std::fprintf(stderr, "orvane-frame: %s\n", qPrintable(message));
    return status;
}

void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The tool's stderr carries its own one-line errors; Qt's chatter stays out of it.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvane-frame: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    const QString program = QStringLiteral("orvane-frame");
    orvane::FrameOptions options;
    if (const auto status = orvane::parseCommandLine(
            program,
            QStringLiteral("Stills, call listings and video exports of the orvane presentation, without a display."),
            orvane::frameOptions(options), orvane::argumentList(argc, argv)))
        return *status;
    if (const QString problem = orvane::checkFrameOptions(options); !problem.isEmpty())
        return orvane::usageError(program, problem);
    // A folder where the still is to go is refused before anything is drawn.
    struct stat status {};
    if (!options.out.isEmpty() && ::stat(orvane::systemPath(options.out).constData(), &status) == 0 &&
        S_ISDIR(status.st_mode))
        return fail(QStringLiteral("cannot write '%1': %2")
                        .arg(orvane::readable(options.out), QString::fromLocal8Bit(std::strerror(EISDIR))),
                    orvane::kSystemStatus);

    if (!options.site.isEmpty()) {
        QCoreApplication app(argc, argv);
        return orvane::writeSite(options.site, options.recording, orvane::programFolder());
    }

    const bool exporting = !options.video.isEmpty() || !options.frames.isEmpty();
    const bool vector = !options.calls && options.format != orvane::StillFormat::Png;
    // The surface's PNG still is the core's drawing alone: nothing of Qt's application, its
    // platform or its fonts is started for it.
    if (!exporting && !options.calls && !vector && !options.window) {
        QString error;
        if (!orvane::writePng(orvane::surfaceStill(std::int16_t(options.tick), orvane::exportScale(options)),
                              options.out, error))
            return fail(error, orvane::kSystemStatus);
        return 0;
    }

    qInstallMessageHandler(quietQt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The still's or export's scale is the offscreen screen's device pixel ratio, whatever the caller's
    // environment says: the window then draws itself as it does on such a screen.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(orvane::exportScale(options), 'g', 17));
    QApplication app(argc, argv);
    QString error;

    orvane::SilentSound sound;
    orvane::DesktopViewerRegistry viewer;
    int failure = 0;
    const QString folder = orvane::programFolder();
    const QString recording = options.recording.isEmpty() ? orvane::recordingBeside(folder) : options.recording;
    const bool windowShown = exporting ? !options.surface : options.window;
    std::optional<orvane::WindowPictures> unshown;
    if (!windowShown)
        unshown.emplace(orvane::WindowPictures::none());
    // A PNG still is the cycle at its tick as a load there draws it: pixel for pixel what
    // playing up to it draws, for one tick's drawing. The calls and a vector still need the
    // tick's own drawing.
    const bool loadAtTick = !exporting && !options.calls && !vector;
    orvane::Principal window({
        .sound = &sound,
        .automation = &viewer,
        .programFolder = folder,
        .manualClock = true,
        .fatal =
            [&failure](const QString &handler, const orvane::RuntimeError &e) {
                failure =
                    fail(QStringLiteral("%1: run-time error %2: %3").arg(handler).arg(e.number()).arg(e.what()), 1);
            },
        .notice = [](const QString &text) { fail(text, 0); },
        .end = [](int) {},
        .recording = recording,
        .start = {std::int16_t(loadAtTick ? options.tick : 0), false},
        .pictures = unshown ? &*unshown : nullptr,
    });

    if (exporting) {
        const orvane::ExportRequest request{
            .video = options.video,
            .framesFolder = options.frames,
            .surfaceOnly = options.surface,
            .range = {std::max(options.from, 0), options.to < 0 ? orvane::kLastTick : options.to},
            .fps = options.fps,
            .canvas = options.size,
            .fullColour = options.fullColour,
            .offset = options.offset,
        };
        const int status = orvane::exportTicks(window, request, recording);
        return failure ? failure : status;
    }

    // The call of Dibujar at the tick asked for is the load step's (tick 0) or the last
    // timer event's; only that one is recorded.
    orvane::RecordingSurface recorder;
    if (options.calls && options.tick == 0)
        window.attachRecorder(&recorder);
    // A vector still needs the whole figure since the last clear, each call once.
    orvane::DistinctCallsSurface figure;
    if (vector)
        window.attachRecorder(&figure);
    window.Form_Load();
    for (int tick = loadAtTick ? options.tick + 1 : 1; tick <= options.tick && !window.ended(); ++tick) {
        if (options.calls && tick == options.tick)
            window.attachRecorder(&recorder);
        window.Timer1_Timer();
    }
    if (failure)
        return failure;

    if (options.calls) {
        for (const orvane::SurfaceCall &call : recorder.calls()) {
            if (call.kind != orvane::SurfaceCall::Kind::Clear)
                std::printf("%s\n", orvane::formatCall(call).c_str());
        }
        return 0;
    }
    if (vector) {
        const auto paint = [&figure](QPainter &painter) { orvane::paintFigure(painter, figure.calls()); };
        const auto format =
            options.format == orvane::StillFormat::Svg ? orvane::VectorFormat::Svg : orvane::VectorFormat::Pdf;
        const QString title = QStringLiteral("orvane, tick %1").arg(options.tick);
        bool written = false;
        if (options.window) {
            window.picture().setInteriorPainter(paint);
            written = orvane::writeVectorStill(
                options.out, format, window.size(), title, [&window](QPainter &painter) { window.render(&painter); },
                error);
        } else {
            written = orvane::writeVectorStill(options.out, format,
                                               QSize(orvane::RasterSurface::kSide, orvane::RasterSurface::kSide), title,
                                               paint, error);
        }
        return written ? 0 : fail(error, orvane::kSystemStatus);
    }
    const QImage image = options.window ? window.grab().toImage() : window.picture().surface().image();
    if (!orvane::writePng(image, options.out, error))
        return fail(error, orvane::kSystemStatus);
    return 0;
}
