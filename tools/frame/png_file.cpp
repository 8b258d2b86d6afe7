#include "tools/frame/png_file.h"

#include "shell/system_path.h"
#include "tools/frame/save_file.h"

#include <png.h>

#include <csetjmp>

namespace orvane {

namespace {

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

} // namespace

// One filter, "up", rather than libpng's trial of all five on every row, and zlib's level 5:
// on these pictures of flat colour and thin lines the files stay about the size they were
// (the surface's a little smaller, the window's photographs a tenth larger) for well under
// half the work.
QByteArray pngBytes(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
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
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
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
