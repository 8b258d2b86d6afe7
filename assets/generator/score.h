#pragma once

#include "model/cycle.h"

#include <vector>

namespace orvane::assets {

// What the recording follows: the grid marks the model draws over one cycle of the clock.
// A mark's voice is the order in which its pen colour first appears; a colour names the
// section a band belongs to, so voice v also opens section v, whose tick is sectionStarts[v].
struct Score {
    struct Mark {
        int tick;
        int voice;
        int ordinal; // how many marks of the same voice sounded before this one
    };
    std::vector<Mark> marks; // in time order, and within a tick in drawing order
    std::vector<int> sectionStarts;

    // The section that sounds at a tick: the last one started by then.
    int sectionAt(int tick) const;
};

inline constexpr double kTickSeconds = kTickMilliseconds / 1000.0;

Score scoreFromModel();

} // namespace orvane::assets
