#pragma once

#include <QImage>

#include <map>
#include <vector>

namespace orvane::assets {

// The drawing surface as the program shows it once the clock has reached each of the given
// ticks: the model draws every tick from 0 on, as in a running cycle, on the program's own
// raster surface.
std::map<int, QImage> figuresAtTicks(const std::vector<int> &ticks);

} // namespace orvane::assets
