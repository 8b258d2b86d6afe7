#pragma once

#include "core/layout.h"

#include <QColor>
#include <QLine>
#include <QPalette>
#include <QRect>

namespace orvane {

// The layout table's twips as the window's pixels at 15 twips to a pixel.
QRect pixelRect(const TwipsRect &rect);
QLine pixelLine(const TwipsLine &line);
// 0x00BBGGRR, or a system colour taken from the application's palette.
QColor windowsColour(std::uint32_t value, const QPalette &palette);

} // namespace orvane
