#include "assets/generator/asset_catalogue.h"

#include "assets/generator/abstract_painting.h"
#include "assets/generator/app_icon.h"
#include "assets/generator/asset_error.h"
#include "assets/generator/cover_picture.h"
#include "assets/generator/jpeg_encoding.h"
#include "assets/generator/pdf_document.h"
#include "assets/generator/recording.h"
#include "assets/generator/wav_encoding.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace orvane::assets {

namespace {

// Qualities that keep the pictures near the sizes the window was made for (57 and 66 kB)
// while their texture and edges stay clean.
constexpr int kCoverQuality = 88;
constexpr int kPaintingQuality = 80;

// The text comes from the Qt resources under ":/documents", not from a folder on disk; a name that
// is not there ends in AssetError.
QString documentSource(const QString &name)
{
    QFile file(QStringLiteral(":/documents/%1").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw AssetError(QStringLiteral("no text source %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Holds a function rather than the bytes, so listing a file costs nothing until its name is asked
// for.
struct ProgramFile {
    const char *name;
    std::function<QByteArray()> make;
};

const ProgramFile kProgramFiles[] = {
    {"portada.jpg", [] { return baselineJpeg(paintCover(), kCoverQuality); }},
    {"pintura.jpg", [] { return baselineJpeg(paintAbstractPainting(), kPaintingQuality); }},
    {"orvane.wav", [] { return pcm16MonoWav(synthesiseRecording(scoreFromModel()), kSampleRate); }},
    {"null.wav", [] { return pcm16MonoWav(silence(), kSampleRate); }},
    {"Quelvaria.pdf", [] { return renderDocument(documentSource(QStringLiteral("Quelvaria.md")), "es"); }},
    {"Quelvarish.pdf", [] { return renderDocument(documentSource(QStringLiteral("Quelvarish.md")), "en"); }},
};

// Files made at a size their name gives, in pixels: the program's icons, and the cover as a
// media player's square artwork.
struct SizedFile {
    const char *pattern; // the size its first capture
    std::function<QByteArray(int)> make;
};

const SizedFile kSizedFiles[] = {
    {"^hicolor/(\\d+)x\\1/apps/orvane\\.png$", appIconPng},
    {"^portada-(\\d+)\\.jpg$", [](int side) { return baselineJpeg(coverArtwork(side), kCoverQuality); }},
};

} // namespace

QByteArray makeAsset(const QString &name)
{
    for (const ProgramFile &file : kProgramFiles) {
        if (name == QLatin1String(file.name))
            return file.make();
    }
    if (name == QLatin1String("hicolor/scalable/apps/orvane.svg"))
        return appIconSvg();
    for (const SizedFile &file : kSizedFiles) {
        const QRegularExpressionMatch match = QRegularExpression(QLatin1String(file.pattern)).match(name);
        const int size = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (size >= 16 && size <= 1024)
            return file.make(size);
    }
    throw AssetError(QStringLiteral("unknown file %1").arg(name));
}

} // namespace orvane::assets
