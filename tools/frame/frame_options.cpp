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

std::optional<FrameOptions> parseFrameOptions(const QStringList &arguments, QString &error)
{
    FrameOptions options;
    bool haveTick = false;
    bool haveOut = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == QLatin1String("--tick") && !haveTick) {
            const auto text = value();
            if (!text)
                return std::nullopt;
            bool ok = false;
            options.tick = text->toInt(&ok);
            if (!ok || options.tick < 0 || options.tick > kLastTick) {
                error = QStringLiteral("--tick needs a whole number from 0 to %1, not '%2'").arg(kLastTick).arg(*text);
                return std::nullopt;
            }
            haveTick = true;
        } else if (argument == QLatin1String("--out") && !haveOut) {
            const auto text = value();
            if (!text)
                return std::nullopt;
            if (text->isEmpty()) {
                error = QStringLiteral("--out needs a file name");
                return std::nullopt;
            }
            options.out = *text;
            options.format = stillFormatOf(*text);
            haveOut = true;
        } else if (argument == QLatin1String("--window") && !options.window) {
            options.window = true;
        } else if (argument == QLatin1String("--calls") && !options.calls) {
            options.calls = true;
        } else {
            error = argument.startsWith(QLatin1String("--"))
                        ? QStringLiteral("unknown or repeated option '%1'").arg(argument)
                        : QStringLiteral("unexpected argument '%1'").arg(argument);
            return std::nullopt;
        }
    }
    if (!haveTick) {
        error = QStringLiteral("--tick N is required");
        return std::nullopt;
    }
    if (options.calls && (haveOut || options.window)) {
        error = QStringLiteral("--calls prints on stdout and takes neither --out nor --window");
        return std::nullopt;
    }
    if (!options.calls && !haveOut) {
        error = QStringLiteral("--out FILE.png, FILE.svg or FILE.pdf is required (or --calls)");
        return std::nullopt;
    }
    return options;
}

} // namespace orvane
