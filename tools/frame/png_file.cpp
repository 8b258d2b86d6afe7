/*
 * Encodes an image as PNG in memory, then hands the finished bytes to saveWhole to put at the
 * path.
 */
#include "tools/frame/png_file.h"

#include "tools/frame/save_file.h"

#include <QBuffer>
#include <QImageWriter>

namespace orvane {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

bool writePng(const QImage &image, const QString &path, QString &error)
{
    const QByteArray bytes = pngBytes(image);
    return saveWhole(path, error, [&bytes](QIODevice &file, QString &reason) {
        // A write that takes fewer bytes than it was given counts as a failure too.
        if (file.write(bytes) == bytes.size())
            return true;
        reason = file.errorString();
        return false;
    });
}

} // namespace orvane
