#pragma once

#include <QImage>
#include <QString>

namespace orvane {

// Writes `image` as a PNG file, whole or not at all; on failure sets `error` to one line
// naming the file and the reason.
bool writePng(const QImage &image, const QString &path, QString &error);

} // namespace orvane
