/*
 * Walks one cycle's ticks in order, numbering each mark's colour by first appearance and opening a
 * section at each new one. The ascending walk leaves sectionStarts sorted, as sectionAt's binary
 * search needs.
 */
#include "assets/generator/score.h"

#include "model/procedimientos.h"

#include <algorithm>
#include <cstdint>

namespace orvane::assets {

int Score::sectionAt(int tick) const
{
    const auto after = std::upper_bound(sectionStarts.begin(), sectionStarts.end(), tick);
    // A tick equal to a start already belongs to that section; one before the first start gives
    // -1.
    return int(after - sectionStarts.begin()) - 1;
}

Score scoreFromModel()
{
    Score score;
    std::vector<std::int16_t> colours; // by voice
    std::vector<int> counts;           // marks so far, by voice
    for (std::int16_t tick = 0; tick <= kLastTick; ++tick) {
        for (const std::int16_t colour : gridMarksAt(tick)) {
            auto known = std::find(colours.begin(), colours.end(), colour);
            if (known == colours.end()) {
                colours.push_back(colour);
                counts.push_back(0);
                score.sectionStarts.push_back(tick);
                // push_back may reallocate, so the iterator is taken afresh.
                known = colours.end() - 1;
            }
            const int voice = int(known - colours.begin());
            score.marks.push_back({tick, voice, counts[voice]++});
        }
    }
    return score;
}

} // namespace orvane::assets
