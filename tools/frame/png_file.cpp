#include "tools/frame/png_file.h"

#include "shell/system_path.h"
#include "tools/frame/save_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace orvane {

namespace {

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// An opaque picture of at most 256 colours (the surface: its pens on its background) as a
// palette and a byte a pixel; none for more colours, which it stops looking at once found.
struct Indexed {
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels;
};

std::optional<Indexed> indexed(const QImage &opaque)
{
    constexpr std::size_t kMostColours = 256;
    Indexed out;
    out.pixels.resize(std::size_t(opaque.width()) * std::size_t(opaque.height()));
    std::uint8_t *at = out.pixels.data();
    QRgb last = 0;
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < opaque.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb colour = row[x] | 0xFF000000u;
            if (colour != last || out.palette.empty()) {
                auto found = std::find(out.palette.begin(), out.palette.end(), colour);
                if (found == out.palette.end()) {
                    if (out.palette.size() == kMostColours)
                        return std::nullopt;
                    out.palette.push_back(colour);
                    found = std::prev(out.palette.end());
                }
                last = colour;
                lastIndex = std::uint8_t(found - out.palette.begin());
            }
            *at++ = lastIndex;
        }
    }
    return out;
}

} // namespace

// One filter, "up", rather than libpng's trial of all five on every row, and zlib's level 5:
// on these pictures of flat colour and thin lines the files stay about the size they were
// (the window's photographs a tenth larger) for well under half the work. A picture of few
// colours goes out as a palette and a byte a pixel, a third of the bytes to filter and
// compress (the surface's still a quarter smaller), the same pixels when read.
QByteArray pngBytes(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const std::optional<Indexed> few = alpha ? std::nullopt : indexed(image.convertToFormat(QImage::Format_RGB32));
    const QImage rows = few ? QImage() : image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::vector<png_color> palette;
    if (few) {
        for (const QRgb colour : few->palette)
            palette.push_back({png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
    }
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, append, nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 5);
    const int colourType = few ? PNG_COLOR_TYPE_PALETTE : alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (few)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png,
                      few ? few->pixels.data() + std::size_t(y) * std::size_t(image.width()) : rows.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool writePng(const QImage &image, const QString &path, QString &error)
{
    const QByteArray bytes = pngBytes(image);
    if (bytes.isEmpty()) {
        error = QStringLiteral("cannot write '%1': %2").arg(readable(path), QString::fromLatin1(kPngFailed));
        return false;
    }
    return saveWhole(path, error, [&bytes](QIODevice &file, QString &reason) {
        if (file.write(bytes) == bytes.size())
            return true;
        reason = file.errorString();
        return false;
    });
}

} // namespace orvane
