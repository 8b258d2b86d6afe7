#pragma once

#include <QByteArray>

namespace orvane::assets {

// The program's icon at size x size pixels: the complete figure, as the model leaves it at
// the last tick of a cycle.
QByteArray appIconPng(int size);

} // namespace orvane::assets
