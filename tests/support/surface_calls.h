#pragma once

// What a recorded surface call is, in the terms the tests look for.

#include "surface/recording_surface.h"

#include <cstdint>

namespace orvane::testing {

// A grid mark: a vertical line across the whole height of the 652 x 3 scale.
inline bool isGridMark(const SurfaceCall &call)
{
    return call.kind == SurfaceCall::Kind::Line && call.v[0] == call.v[2] && call.v[1] == 0.0f && call.v[3] == 3.0f;
}

// The grid mark at x in this colour.
inline bool isGridMarkAt(const SurfaceCall &call, float x, std::int32_t colour)
{
    return isGridMark(call) && call.v[0] == x && call.colour == colour;
}

} // namespace orvane::testing
