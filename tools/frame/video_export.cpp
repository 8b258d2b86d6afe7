#include "tools/frame/video_export.h"

#include "media/audio_decoder.h"
#include "media/codecs.h"
#include "model/cycle.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"
#include "tools/frame/chapters.h"
#include "tools/frame/export_progress.h"
#include "tools/frame/frame_clock.h"
#include "tools/frame/frame_pipeline.h"
#include "tools/frame/pending_folder.h"
#include "tools/frame/png_file.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace orvane {

namespace {

// PNG compression is the slow part of a folder of frames, and files are independent: one
// writer per core the process may use, as long as the pictures waiting for them (about three
// a writer) stay within this.
constexpr qint64 kWaitingPictureBytes = qint64(512) << 20;

int pngWriters(QSize picture)
{
    cpu_set_t cores;
    const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
    return int(std::clamp<qint64>(usable, 1, std::max<qint64>(1, kWaitingPictureBytes / (3 * bytes))));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-frame: %s\n", qPrintable(message));
    return 1;
}

void warn(const QString &message)
{
    std::fprintf(stderr, "orvane-frame: warning: %s\n", qPrintable(message));
}

// The recording as the video's sound from the range's first tick, `offset` later (its start
// that much silence, or earlier: that far into it), mixed down to what the format's codec
// takes, or nothing (with a warning) when it cannot be read: the video is worth having
// without it.
std::optional<media::AudioSource> recordingSound(const QString &recording, media::VideoFormat format, TickRange range,
                                                 Micros offset, std::unique_ptr<media::AudioDecoder> &decoder)
{
    std::string reason;
    decoder = media::AudioDecoder::open(systemPath(recording).toStdString(), media::mostAudioChannels(format), reason);
    if (!decoder) {
        warn(QStringLiteral("the video has no sound: '%1': %2")
                 .arg(readable(recording), QString::fromStdString(reason)));
        return std::nullopt;
    }
    const std::int64_t startMs = std::int64_t(range.from) * kTickMilliseconds - offset / 1000;
    const media::PcmFormat pcm = decoder->output();
    auto silent = static_cast<std::size_t>(std::max<std::int64_t>(-startMs, 0) * pcm.sampleRate / 1000);
    const auto channels = static_cast<std::size_t>(pcm.channels);
    return media::AudioSource{
        .format = pcm,
        .read =
            [d = decoder.get(), silent, channels](std::int16_t *out, std::size_t frames) mutable {
                const std::size_t lead = std::min(silent, frames);
                std::fill_n(out, lead * channels, std::int16_t{0});
                silent -= lead;
                return lead + (lead < frames ? d->read(out + lead * channels, frames - lead) : 0);
            },
        .skipMs = std::max<std::int64_t>(startMs, 0),
        .speakerMask = decoder->speakerMask(),
    };
}

// The signal that stopped the export, if one did: it then ends, as a failure does, leaving
// nothing half-written.
volatile std::sig_atomic_t interruption = 0;

// SIGINT and SIGTERM stop the export for its length, unless its caller ignores them.
class Interruptions {
public:
    Interruptions()
    {
        for (int signal : kSignals)
            if (std::signal(signal, [](int s) { interruption = s; }) == SIG_IGN)
                std::signal(signal, SIG_IGN);
    }
    ~Interruptions()
    {
        for (int signal : kSignals)
            if (std::signal(signal, SIG_DFL) == SIG_IGN)
                std::signal(signal, SIG_IGN);
    }
    Interruptions(const Interruptions &) = delete;
    Interruptions &operator=(const Interruptions &) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
};

// The size of the pictures an export writes, in pixels.
QSize pictureSize(Principal &window, const ExportRequest &request)
{
    if (!request.canvas.isEmpty())
        return request.canvas;
    return tickPicture(window, request.surfaceOnly).size();
}

// `picture`, pixel for pixel, in the middle of a canvas of `size` filled with `background`.
QImage centred(QImage picture, QSize size, const QColor &background)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(background);
    // Its pixels as they are: at the device pixel ratio it was drawn at, the painter would
    // scale it.
    picture.setDevicePixelRatio(1.0);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2), picture);
    return canvas;
}

// Renders on this thread while `pipeline` consumes, then `finish`es; the exit status, with
// `why` the failure's one line.
int run(Principal &window, const ExportRequest &request, FramePipeline &pipeline, ExportProgress &progress,
        const std::function<bool()> &finish, const std::function<QString()> &why)
{
    const bool rendered =
        runTicks(window, request.range, request.surfaceOnly, [&window, &request, &pipeline](int tick, QImage picture) {
            if (!request.canvas.isEmpty())
                picture = centred(std::move(picture), request.canvas, window.backgroundColour());
            return !interruption && pipeline.push(tick, std::move(picture));
        });
    const bool done = pipeline.finish() && rendered && !interruption && finish();
    progress.end();
    if (window.ended())
        return 1; // the handler's error is already reported
    if (interruption) {
        fail(QStringLiteral("interrupted before '%1' was complete")
                 .arg(readable(request.video.isEmpty() ? request.framesFolder : request.video)));
        return 128 + interruption;
    }
    return done ? 0 : fail(why());
}

int exportVideo(Principal &window, const ExportRequest &request, const QString &recording)
{
    const QSize size = pictureSize(window, request);
    const FrameClock clock(request.range, request.fps);
    media::VideoEncoder::Settings settings;
    const std::string path = systemPath(request.video).toStdString();
    settings.format = *media::videoFormatFor(path);
    settings.width = size.width();
    settings.height = size.height();
    settings.rate = clock.rate();
    settings.fullColour = request.fullColour;
    if (media::holdsChapters(settings.format))
        settings.chapters = chaptersWithin(request.range, settings.format == media::VideoFormat::Mp4);
    std::unique_ptr<media::AudioDecoder> decoder;
    if (media::mostAudioChannels(settings.format) > 0)
        settings.audio = recordingSound(recording, settings.format, request.range, request.offset, decoder);

    const auto failure = [&request](const std::string &reason) {
        return QStringLiteral("cannot write '%1': %2").arg(readable(request.video), QString::fromStdString(reason));
    };
    std::string reason;
    const media::Codecs *codecs = media::loadCodecs(systemPath(programFolder()).toStdString(), reason);
    if (!codecs)
        return fail(failure("cannot load the video codecs: " + reason));
    codecs->silenceLog();
    const auto encoder = codecs->videoEncoder(path, std::move(settings), reason);
    if (!encoder)
        return fail(failure(reason));

    ExportProgress progress(request.range.count());
    FramePipeline pipeline(1, [&](int tick, const QImage &picture) {
        const FrameClock::Frames frames = clock.framesOf(tick);
        if (frames.end > frames.first &&
            !encoder->writeFrame(picture.constBits(), picture.bytesPerLine(), frames.end - frames.first))
            return false;
        progress.frameDone();
        return true;
    });
    const int status = run(
        window, request, pipeline, progress, [&]() { return encoder->finish(); },
        [&]() { return failure(encoder->error()); });
    if (status == 0 && decoder && !decoder->error().empty())
        warn(QStringLiteral("the sound stops early: '%1': %2")
                 .arg(readable(recording), QString::fromStdString(decoder->error())));
    return status;
}

// Writes `bytes` as a new file at `path` in a folder of the export's own; false with the
// system's words in `reason`.
bool writeNewFile(const QString &path, const QByteArray &bytes, QString &reason)
{
    const auto failed = [&reason] {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    // Straight to the system, so a full disk fails the write itself and says so. A disk
    // filling up may first take only part of the bytes, with no error: the rest, written
    // again, fails with the system's reason.
    const int file = ::open(systemPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        return failed();
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file, bytes.constData() + done, bytes.size() - done);
        if (written < 0) {
            failed();
            ::close(file);
            return false;
        }
        done += written;
    }
    return ::close(file) == 0 || failed();
}

int exportPngs(Principal &window, const ExportRequest &request)
{
    const auto failure = [&request](const QString &reason) {
        return QStringLiteral("cannot write '%1': %2").arg(readable(request.framesFolder), reason);
    };
    QString reason;
    const auto folder = PendingFolder::create(request.framesFolder, reason);
    if (!folder)
        return fail(failure(reason));

    const QDir into(folder->path());
    ExportProgress progress(request.range.count());
    std::mutex errorMutex;
    QString error;
    FramePipeline pipeline(pngWriters(pictureSize(window, request)), [&](int tick, const QImage &picture) {
        const QString path = into.filePath(QStringLiteral("tick-%1.png").arg(tick, 3, 10, QLatin1Char('0')));
        const QByteArray bytes = pngBytes(picture);
        QString why = QString::fromLatin1(kPngFailed);
        if (bytes.isEmpty() || !writeNewFile(path, bytes, why)) {
            std::lock_guard lock(errorMutex);
            if (error.isEmpty())
                error = why;
            return false;
        }
        progress.frameDone();
        return true;
    });
    return run(
        window, request, pipeline, progress, [&]() { return folder->commit(error); }, [&]() { return failure(error); });
}

} // namespace

int exportTicks(Principal &window, const ExportRequest &request, const QString &recording)
{
    const Interruptions interruptions;
    return request.video.isEmpty() ? exportPngs(window, request) : exportVideo(window, request, recording);
}

} // namespace orvane
