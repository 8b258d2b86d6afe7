#include "tools/frame/frame_options.h"

#include "model/cycle.h"

namespace orvane {

namespace {

StillFormat stillFormatOf(const QString &path)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return StillFormat::Svg;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return StillFormat::Pdf;
    return StillFormat::Png;
}

} // namespace

std::vector<CommandOption> frameOptions(FrameOptions &options)
{
    return {
        {{QStringLiteral("tick")}, QStringLiteral("The tick to show, 0 to %1.").arg(kLastTick), QStringLiteral("N"),
         [&options](const QString &value) {
             bool ok = false;
             options.tick = value.toInt(&ok);
             if (!ok || options.tick < 0 || options.tick > kLastTick)
                 return QStringLiteral("--tick needs a whole number from 0 to %1, not '%2'").arg(kLastTick).arg(value);
             return QString();
         }},
        {{QStringLiteral("out")}, QStringLiteral("Write the still to FILE: SVG or PDF by its suffix, else PNG."), QStringLiteral("FILE"),
         [&options](const QString &value) {
             if (value.isEmpty())
                 return QStringLiteral("--out needs a file name");
             options.out = value;
             options.format = stillFormatOf(value);
             return QString();
         }},
        {{QStringLiteral("window")}, QStringLiteral("Picture the whole window, not only the drawing surface."), {},
         [&options](const QString &) {
             options.window = true;
             return QString();
         }},
        {{QStringLiteral("calls")}, QStringLiteral("Print every line and circle drawn at the tick, one a line."), {},
         [&options](const QString &) {
             options.calls = true;
             return QString();
         }},
    };
}

QString checkFrameOptions(const FrameOptions &options)
{
    if (options.tick < 0)
        return QStringLiteral("--tick N is required");
    if (options.calls && (!options.out.isEmpty() || options.window))
        return QStringLiteral("--calls prints on stdout and takes neither --out nor --window");
    if (!options.calls && options.out.isEmpty())
        return QStringLiteral("--out FILE.png, FILE.svg or FILE.pdf is required (or --calls)");
    return {};
}

} // namespace orvane
