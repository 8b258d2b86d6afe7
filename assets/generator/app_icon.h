#pragma once

#include <QByteArray>

namespace orvane::assets {

// The program's icon at size x size pixels: the complete figure, as the model leaves it at
// the last tick of a cycle, or at 32 pixels and less its outline in strong strokes.
QByteArray appIconPng(int size);

// The scalable icon: the complete figure as SVG vectors on the 663 x 663 interior.
QByteArray appIconSvg();

} // namespace orvane::assets
