/*
 * Converts the layout's twips and Windows colour values into the rectangles, lines and colours Qt
 * takes.
 */
#include "shell/window_layout.h"

#include "surface/raster_surface.h"

namespace orvane {

QRect pixelRect(const TwipsRect &rect)
{
    const PixelRect pixels = twipsToPixels(rect);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

QLine pixelLine(const TwipsLine &line)
{
    return {twipsToPixels(line.from.x), twipsToPixels(line.from.y), twipsToPixels(line.to.x), twipsToPixels(line.to.y)};
}

QColor windowsColour(std::uint32_t value, const QPalette &palette)
{
    // Tested first, since a flagged value names a palette entry and holds no colour for toColor to
    // read.
    if (value & kSystemColour) {
        // The only system colour the window uses is the tooltip background.
        return value == kInfoBackground ? palette.color(QPalette::ToolTipBase) : QColor(Qt::black);
    }
    return RasterSurface::toColor(static_cast<std::int32_t>(value));
}

} // namespace orvane
