#pragma once

#include <QImage>
#include <QString>

namespace orvane {

// `image` as the bytes of a PNG file, or none when it cannot be encoded (no memory left).
// Encoded in memory, so a file that cannot be written is told by the file's own error, not
// by the encoder's (libpng prints its own on stderr).
QByteArray pngBytes(const QImage &image);
inline constexpr char kPngFailed[] = "the picture cannot be encoded as PNG";

// Writes `image` as a PNG file, whole or not at all; on failure sets `error` to one line
// naming the file and the reason.
bool writePng(const QImage &image, const QString &path, QString &error);

} // namespace orvane
