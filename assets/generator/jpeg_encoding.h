#pragma once

#include <QByteArray>
#include <QImage>

namespace orvane::assets {

// A baseline (sequential) JPEG: the form every decoder shows, unlike a progressive one.
QByteArray baselineJpeg(const QImage &image, int quality);

} // namespace orvane::assets
