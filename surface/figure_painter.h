#pragma once

#include "surface/recording_surface.h"

#include <QPainter>

#include <vector>

namespace orvane {

// Paints a figure as vectors on the 663 x 663 interior, in its pixel units: the blue ground,
// then every call, in order, as one path in its colour with a 1-pixel pen. Points map as the
// raster maps them, pixel centres at half units. Lines keep only the part the raster keeps;
// circles stay whole, and the little of the outermost that lies beyond the interior is left
// to the page's edge or the box's border to hide.
void paintFigure(QPainter &painter, const std::vector<SurfaceCall> &calls);

} // namespace orvane
