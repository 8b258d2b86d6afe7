#pragma once

// The model run through the ticks of a cycle, as the window runs it.

#include "model/procedimientos.h"

#include <cstdint>

namespace orvane::testing {

// Loads the model and draws every tick from 0 to `last` in turn, leaving on its surface what
// a running cycle leaves there.
inline void drawTicksUpTo(Procedimientos &model, std::int16_t last)
{
    model.load();
    for (std::int16_t tick = 0; tick <= last; ++tick) {
        model.Contador = tick;
        model.Dibujar();
    }
}

} // namespace orvane::testing
