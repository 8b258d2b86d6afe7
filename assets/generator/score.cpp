#include "assets/generator/score.h"

#include "model/procedimientos.h"
#include "surface/recording_surface.h"

#include <algorithm>

namespace orvane::assets {

namespace {

// A grid mark: the full-height vertical line at the tick's own position.
bool isMarkAt(const SurfaceCall &call, int tick)
{
    return call.kind == SurfaceCall::Kind::Line && call.v[0] == float(tick) && call.v[2] == float(tick) &&
           call.v[1] == 0.0f && call.v[3] == kScaleHeight;
}

} // namespace

int Score::sectionAt(int tick) const
{
    const auto after = std::upper_bound(sectionStarts.begin(), sectionStarts.end(), tick);
    return int(after - sectionStarts.begin()) - 1;
}

Score scoreFromModel()
{
    RecordingSurface surface;
    Procedimientos model(surface);
    model.fillTables();
    model.Pi = Procedimientos::singlePi();

    Score score;
    std::vector<std::int32_t> colours; // by voice
    std::vector<int> counts;           // marks so far, by voice
    for (int tick = 0; tick < kCycleTicks; ++tick) {
        surface.reset();
        model.Contador = static_cast<std::int16_t>(tick);
        model.Dibujar();
        for (const SurfaceCall &call : surface.calls()) {
            if (!isMarkAt(call, tick))
                continue;
            auto known = std::find(colours.begin(), colours.end(), call.colour);
            if (known == colours.end()) {
                colours.push_back(call.colour);
                counts.push_back(0);
                score.sectionStarts.push_back(tick);
                known = colours.end() - 1;
            }
            const int voice = int(known - colours.begin());
            score.marks.push_back({tick, voice, counts[voice]++});
        }
    }
    return score;
}

} // namespace orvane::assets
