#include "tools/frame/surface_still.h"

#include "core/presentation.h"
#include "surface/raster_surface.h"

#include <cmath>

namespace orvane {

namespace {

// A widget's device pixel ratio as Qt hands it out: in 65536ths, cut off. The picture box draws
// at that ratio, so a scale that is no whole number of them draws on that grid.
double widgetRatio(double scale)
{
    constexpr double kParts = 65536;
    return std::trunc(scale * kParts) / kParts;
}

} // namespace

QImage surfaceStill(std::int16_t tick, double scale)
{
    RasterSurface surface(PixelGrid(RasterSurface::kSide, widgetRatio(scale)));
    Presentation presentation(surface);
    presentation.load(0, {.tick = tick, .paused = true});
    presentation.drawCycle(surface, tick, CycleStart::Load);
    return surface.image();
}

} // namespace orvane
