#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::assets {

// The bytes of the file the generator makes under this name (relative to its output folder):
// the six files beside the program and the icons "hicolor/NxN/apps/orvane.png". An unknown
// name raises AssetError.
QByteArray makeAsset(const QString &name);

} // namespace orvane::assets
