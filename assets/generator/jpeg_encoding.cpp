/*
 * Encodes an image as JPEG in memory, through a QBuffer that writes into the returned byte array,
 * and throws AssetError with the writer's message on failure.
 */
#include "assets/generator/jpeg_encoding.h"

#include "assets/generator/asset_error.h"

#include <QBuffer>
#include <QImageWriter>

namespace orvane::assets {

QByteArray baselineJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    // Huffman tables fitted to this image make the data smaller without changing a pixel.
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        throw AssetError(QStringLiteral("JPEG encoding failed: %1").arg(writer.errorString()));
    return bytes;
}

} // namespace orvane::assets
