/*
 * Turns the command line into a FrameOptions in two passes. The handlers built by frameOptions()
 * each take one option by itself and return a message, empty when it is accepted;
 * checkFrameOptions() then judges the filled struct as a whole, since options may come in any
 * order. A tick of -1, an fps of 0 or an empty video name stands for an option not given, so the
 * handlers refuse those values when typed. exportScale() serves both the check of --size and the
 * drawing, so the two agree on the scale.
 */
#include "tools/frame/frame_options.h"

#include "core/layout.h"
#include "core/presentation.h"
#include "media/video_format.h"
#include "model/cycle.h"
#include "shell/system_path.h"
#include "surface/raster_surface.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

// The suffixes a still may have, in lower case; a name without one gets a PNG.
constexpr struct {
    const char *suffix;
    StillFormat format;
} kStillSuffixes[] = {{"", StillFormat::Png},
                      {"png", StillFormat::Png},
                      {"svg", StillFormat::Svg},
                      {"pdf", StillFormat::Pdf}};

// The format a still's name asks for; nothing for a suffix the tool does not write.
std::optional<StillFormat> stillFormatOf(const QString &path)
{
    // Only what follows the last dot counts: "plot.v2.PNG" gives "png", while "plot.v2" gives "v2"
    // and is refused instead of becoming a PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto &s : kStillSuffixes)
        if (suffix == QLatin1String(s.suffix))
            return s.format;
    return std::nullopt;
}

// Takes a tick number from 0 to the last tick into `tick`.
std::function<QString(const QString &)> takeTick(const char *option, int &tick)
{
    // The handler keeps the `option` pointer and a reference to `tick`, so both must outlive it;
    // the callers pass string literals and members of the FrameOptions.
    return [option, &tick](const QString &value) {
        bool ok = false;
        // A failed conversion yields 0, itself a valid tick, so `ok` has to tell the two apart.
        // `tick` is overwritten even when the value is then refused.
        tick = value.toInt(&ok);
        if (!ok || tick < 0 || tick > kLastTick)
            return QStringLiteral("--%1 needs a whole number from 0 to %2, not '%3'")
                .arg(QLatin1String(option))
                .arg(kLastTick)
                .arg(readable(value));
        return QString();
    };
}

// Takes a non-empty name into `name`.
std::function<QString(const QString &)> takeName(const char *option, QString &name)
{
    return [option, &name](const QString &value) {
        // An empty name would look the same as an option not given in the later checks, so it is
        // refused here.
        if (value.isEmpty())
            return QStringLiteral("--%1 needs a name").arg(QLatin1String(option));
        name = value;
        return QString();
    };
}

// The sizes people share videos at, by name.
constexpr struct {
    const char *name;
    int width;
    int height;
} kSizePresets[] = {{"1080p", 1920, 1080}, {"4k", 3840, 2160}, {"square", 1080, 1080}, {"vertical", 1080, 1920}};

// Takes WxH, or a preset's name, into `options.size`.
QString takeSize(const QString &value, FrameOptions &options)
{
    // Kept as typed for the message in checkExportLook(), because whether the size suits the
    // picture depends on --surface, which may follow --size.
    options.sizeName = value;
    for (const auto &preset : kSizePresets)
        if (value.compare(QLatin1String(preset.name), Qt::CaseInsensitive) == 0) {
            options.size = QSize(preset.width, preset.height);
            return {};
        }
    // The separator is a lower-case x and must occur exactly once: "1280x720" gives two sides,
    // while "1280X720" gives one and "1x2x3" three. Both flags then stay false and the value is
    // refused.
    const QStringList sides = value.split(QLatin1Char('x'));
    bool wide = false, high = false;
    const int width = sides.size() == 2 ? sides[0].toInt(&wide) : 0;
    const int height = sides.size() == 2 ? sides[1].toInt(&high) : 0;
    // The lower bound also keeps QSize::isEmpty() meaning that no size was given, as a side of 0
    // would make the size count as empty.
    if (!wide || !high || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return QStringLiteral("--size needs WxH, each from 1 to %1, or one of 1080p, 4k, square and vertical, not '%2'")
            .arg(kMaxSide)
            .arg(readable(value));
    options.size = QSize(width, height);
    return {};
}

// What --fps, --size, --scale and --full-colour say with the kind of export.
QString checkExportLook(const FrameOptions &options)
{
    // checkExportOptions() has already refused a video name without a known format, so for a
    // --video export this holds a value.
    const auto format = media::videoFormatFor(systemPath(options.video).toStdString());
    if (options.fps && options.video.isEmpty())
        return QStringLiteral("--fps goes with --video; --frames writes one file a tick");
    // An optional without a value compares unequal to any format, so this needs no check of its
    // own before the comparison.
    if (options.fps > kMaxGifFps && format == media::VideoFormat::Gif)
        return QStringLiteral("--fps goes up to %1 for a .gif, whose delays count hundredths of a second")
            .arg(kMaxGifFps);
    if (options.fullColour && !(format && media::choosesColourDetail(*format)))
        return QStringLiteral("--full-colour goes with an .mp4 or .webm video; the other kinds keep every colour");
    // A typed --scale 1 equals the default and may stand beside --size; exportScale() disregards
    // `scale` once a size is set.
    if (!options.size.isEmpty() && options.scale != 1.0)
        return QStringLiteral("--scale and --size cannot go together");
    // Worked out only after the clash above is ruled out. A size within kMaxSide can still ask for
    // too large or too small a scale, so the bounds of --scale are applied to the result.
    const double scale = exportScale(options);
    if (!options.size.isEmpty() && !(scale >= kMinExportScale && scale <= kMaxScale))
        return QStringLiteral("--size %1 would draw the picture at %2 times its size; it takes %3 to %4")
            .arg(readable(options.sizeName))
            .arg(scale, 0, 'g', 3)
            .arg(kMinExportScale)
            .arg(kMaxScale);
    return {};
}

// Conflicts between options are settled first and the look of the export last, since the look
// depends on a recognised video format.
QString checkExportOptions(const FrameOptions &options)
{
    if (!options.video.isEmpty() && !options.frames.isEmpty())
        return QStringLiteral("--video and --frames cannot go together");
    const QString what = options.video.isEmpty() ? QStringLiteral("--frames") : QStringLiteral("--video");
    // A tick of 0 is a real request, hence the comparison with 0 and not a test for nonzero.
    if (options.tick >= 0 || !options.out.isEmpty() || options.calls)
        return QStringLiteral("%1 takes none of --tick, --out and --calls").arg(what);
    if (options.surface && options.window)
        return QStringLiteral("--surface and --window cannot go together");
    if (!options.frames.isEmpty() && !options.recording.isEmpty())
        return QStringLiteral("--recording goes with --video or --site");
    // Tested by the flag and not by the value, because an offset of 0 may have been given too.
    if (!options.frames.isEmpty() && options.offsetGiven)
        return QStringLiteral("--offset goes with --video");
    if (!options.video.isEmpty() && !media::videoFormatFor(systemPath(options.video).toStdString()))
        return QStringLiteral("--video needs a name ending in .mp4, .webm, .mkv, .gif or .webp, not '%1'")
            .arg(readable(options.video));
    // Equal ends pass and export a single tick. With one end missing there is nothing to compare:
    // the other end defaults to tick 0 or kLastTick, and takeTick() has kept the given one between
    // them.
    if (options.from >= 0 && options.to >= 0 && options.from > options.to)
        return QStringLiteral("--from %1 comes after --to %2").arg(options.from).arg(options.to);
    return checkExportLook(options);
}

} // namespace

// The handlers hold references into `options`, so it must stay alive and in place for as long as
// the returned vector is used.
std::vector<CommandOption> frameOptions(FrameOptions &options)
{
    return {
        {{QStringLiteral("tick")},
         QStringLiteral("The tick to show, 0 to %1.").arg(kLastTick),
         QStringLiteral("N"),
         takeTick("tick", options.tick)},
        {{QStringLiteral("out")},
         QStringLiteral("Write the still to FILE: .png, .svg or .pdf."),
         QStringLiteral("FILE"),
         [&options](const QString &value) {
             if (value.isEmpty())
                 return QStringLiteral("--out needs a file name");
             // The format is settled together with the name, and neither member changes when the
             // suffix is refused.
             const auto format = stillFormatOf(value);
             if (!format)
                 return QStringLiteral("--out needs a name ending in .png, .svg or .pdf, not '%1'")
                     .arg(readable(value));
             options.out = value;
             options.format = *format;
             return QString();
         }},
        {{QStringLiteral("window")},
         QStringLiteral("Picture the whole window, not only the drawing surface."),
         {},
         [&options](const QString &) {
             options.window = true;
             return QString();
         }},
        {{QStringLiteral("scale")},
         QStringLiteral("S times the size: a still 1 to %1, an export %2 to %1.").arg(kMaxScale).arg(kMinExportScale),
         QStringLiteral("S"),
         [&options](const QString &value) {
             bool ok = false;
             options.scale = value.toDouble(&ok);
             // The range is tested in negated form so that a NaN, which fails both comparisons, is
             // refused as well. The lower limit is the export's, as it is not yet known whether a
             // still is wanted; checkFrameOptions() raises it to 1 for stills.
             if (!ok || !(options.scale >= kMinExportScale && options.scale <= kMaxScale))
                 return QStringLiteral("--scale needs a number from %1 to %2, not '%3'")
                     .arg(kMinExportScale)
                     .arg(kMaxScale)
                     .arg(readable(value));
             return QString();
         }},
        {{QStringLiteral("calls")},
         QStringLiteral("Print each line and circle drawn at the tick."),
         {},
         [&options](const QString &) {
             options.calls = true;
             return QString();
         }},
        {{QStringLiteral("video")},
         QStringLiteral("A video: .mp4, .webm, .mkv (lossless), .gif or .webp."),
         QStringLiteral("FILE"),
         takeName("video", options.video)},
        {{QStringLiteral("fps")},
         QStringLiteral("N frames a second, 1 to %1; one a tick unless given.").arg(kMaxFps),
         QStringLiteral("N"),
         [&options](const QString &value) {
             bool ok = false;
             options.fps = value.toInt(&ok);
             // Refusing 0 keeps it free to mean one frame a tick.
             if (!ok || options.fps < 1 || options.fps > kMaxFps)
                 return QStringLiteral("--fps needs a whole number from 1 to %1, not '%2'")
                     .arg(kMaxFps)
                     .arg(readable(value));
             return QString();
         }},
        {{QStringLiteral("size")},
         QStringLiteral("Export at WxH, 1080p, 4k, square or vertical, centred."),
         QStringLiteral("WxH"),
         [&options](const QString &value) { return takeSize(value, options); }},
        {{QStringLiteral("full-colour")},
         QStringLiteral("Full colour (4:4:4) in .mp4 or .webm, for fewer players."),
         {},
         [&options](const QString &) {
             options.fullColour = true;
             return QString();
         }},
        {{QStringLiteral("frames")},
         QStringLiteral("Export PNG files tick-000.png ... into folder DIR."),
         QStringLiteral("DIR"),
         takeName("frames", options.frames)},
        {{QStringLiteral("surface")},
         QStringLiteral("Export the drawing surface alone, not the whole window."),
         {},
         [&options](const QString &) {
             options.surface = true;
             return QString();
         }},
        {{QStringLiteral("from")},
         QStringLiteral("Export from tick A on (0 unless given)."),
         QStringLiteral("A"),
         takeTick("from", options.from)},
        {{QStringLiteral("to")},
         QStringLiteral("Export up to tick B (%1 unless given).").arg(kLastTick),
         QStringLiteral("B"),
         takeTick("to", options.to)},
        {{QStringLiteral("site")},
         QStringLiteral("Write the web page into DIR and print its <iframe>."),
         QStringLiteral("DIR"),
         takeName("site", options.site)},
        recordingOption(QStringLiteral("Sound a video or site with FILE, not orvane.wav."), options.recording),
        offsetOption(QStringLiteral("Sound a video MS ms later (earlier below 0)."), kMostOffset, options.offset,
                     options.offsetGiven),
    };
}

// The first problem found is the one reported. The site and export branches return on their own,
// so everything below them deals with stills and call listings.
QString checkFrameOptions(const FrameOptions &options)
{
    if (!options.site.isEmpty()) {
        // A default-constructed FrameOptions supplies the values to compare with, so these tests
        // follow a change of the defaults in the header.
        const FrameOptions unset;
        if (options.tick != unset.tick || !options.out.isEmpty() || options.scale != unset.scale || options.window ||
            options.calls || !options.video.isEmpty() || !options.frames.isEmpty() || options.surface ||
            options.from != unset.from || options.to != unset.to || options.fps || !options.size.isEmpty() ||
            options.fullColour || options.offsetGiven)
            return QStringLiteral("--site takes no option but --recording");
        return {};
    }
    if (!options.video.isEmpty() || !options.frames.isEmpty())
        return checkExportOptions(options);
    // This comes before the lower limit, so --scale 0.5 with an .svg is told that vectors take no
    // scale, not that 0.5 is too small.
    if (options.scale != 1.0 && (options.calls || options.format != StillFormat::Png))
        return QStringLiteral("--scale sizes PNG stills and exports; vectors take any size as they are");
    if (options.scale < 1.0)
        return QStringLiteral("--scale needs a number from 1 to %1 for a still, not '%2'")
            .arg(kMaxScale)
            .arg(options.scale);
    if (options.surface || options.from >= 0 || options.to >= 0 || options.fps || !options.size.isEmpty() ||
        options.fullColour)
        return QStringLiteral("--surface, --from, --to, --fps, --size and --full-colour go with --video or --frames");
    if (!options.recording.isEmpty())
        return QStringLiteral("--recording goes with --video or --site");
    if (options.offsetGiven)
        return QStringLiteral("--offset goes with --video");
    // Reached with no arguments at all, among other cases. It must precede the next test, which
    // would otherwise answer a bare command with a demand for --tick alone.
    if (options.tick < 0 && options.out.isEmpty() && !options.calls)
        return QStringLiteral("say what to make: --tick N with --out FILE for a still or with --calls for its "
                              "listing, --video FILE or --frames DIR for an export, or --site DIR for the web page");
    if (options.tick < 0)
        return QStringLiteral("--tick N is required");
    if (options.calls && (!options.out.isEmpty() || options.window))
        return QStringLiteral("--calls prints on stdout and takes neither --out nor --window");
    // Past this point a tick is given together with exactly one of --out and --calls.
    if (!options.calls && options.out.isEmpty())
        return QStringLiteral("--out FILE.png, FILE.svg or FILE.pdf is required (or --calls)");
    return {};
}

// Also called for stills, where checkFrameOptions() has ruled out --size, so it returns `scale`
// unchanged.
double exportScale(const FrameOptions &options)
{
    if (options.size.isEmpty())
        return options.scale;
    // The picture's own size at scale 1, which depends on whether the surface or the whole window
    // is exported.
    const QSize own = options.surface ? QSize(RasterSurface::kSide, RasterSurface::kSide)
                                      : QSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    // The smaller ratio lets both sides fit. If the picture's own size were 400 by 300, 1920x1080
    // would give 4.8 and 3.6, and 3.6 is taken: 1440 by 1080. The casts keep the fractions that
    // integer division would drop.
    return std::min(double(options.size.width()) / own.width(), double(options.size.height()) / own.height());
}

} // namespace orvane
