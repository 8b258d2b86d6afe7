/*
 * Runs the model tick by tick on one raster surface and keeps the picture at the requested ticks.
 */
#include "assets/generator/model_figures.h"

#include "model/procedimientos.h"
#include "surface/raster_surface.h"

#include <algorithm>

namespace orvane::assets {

std::map<int, QImage> figuresAtTicks(const std::vector<int> &ticks)
{
    RasterSurface surface;
    Procedimientos model(surface);
    model.load();

    // For {40, 7, 40} ticks 0 to 40 are drawn and two pictures returned; an empty list gives -1,
    // so nothing is drawn.
    const int last = ticks.empty() ? -1 : *std::max_element(ticks.begin(), ticks.end());
    std::map<int, QImage> figures;
    for (int tick = 0; tick <= last; ++tick) {
        model.Contador = static_cast<std::int16_t>(tick);
        model.Dibujar();
        if (std::find(ticks.begin(), ticks.end(), tick) != ticks.end())
            figures.emplace(tick, surface.image().copy());
    }
    return figures;
}

} // namespace orvane::assets
