#pragma once

// The model run through the ticks of a cycle, as the window runs it.

#include "model/procedimientos.h"

#include <cstdint>

namespace orvane::testing {

// Loads the model and draws every tick from `first` to `last` in turn, leaving on its
// surface what a running cycle leaves there: one begun at load or by the wrap from tick 0, one
// begun by Reset from tick 1.
inline void drawTicksUpTo(Procedimientos &model, std::int16_t last, std::int16_t first = 0)
{
    model.load();
    for (std::int16_t tick = first; tick <= last; ++tick) {
        model.Contador = tick;
        model.Dibujar();
    }
}

} // namespace orvane::testing
