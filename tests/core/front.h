#pragma once

// The smallest front end of the presentation core, for its tests: it applies each answer
// to a recording surface, as the window does.

#include "core/presentation.h"
#include "surface/recording_surface.h"

#include <algorithm>
#include <vector>

namespace orvane::testing {

enum class Event { Load, Timer, Reset, Document, Unload };

// An event, or a run of timer events.
struct Events {
    Event event;
    int times = 1;
};

class Front {
public:
    Step run(Event event) { return apply(answer(event)); }
    Step run(Command command) { return apply(presentation.command(command)); }
    Step run(StartAt start) { return apply(presentation.load(start)); }
    Step run(const std::vector<Events> &events)
    {
        Step last;
        for (const Events &e : events) {
            for (int i = 0; i < e.times; ++i)
                last = run(e.event);
        }
        return last;
    }
    // The calls on the surface since (and with) its last clear: what it shows.
    std::vector<SurfaceCall> shown() const
    {
        const auto &calls = surface.calls();
        const auto clear = std::find_if(calls.rbegin(), calls.rend(),
                                        [](const SurfaceCall &c) { return c.kind == SurfaceCall::Kind::Clear; });
        return {clear == calls.rend() ? calls.begin() : std::prev(clear.base()), calls.end()};
    }

    RecordingSurface surface;
    Presentation presentation{surface};

private:
    Step apply(const Step &step)
    {
        if (step.clear)
            surface.clear();
        presentation.draw(step.draw);
        return step;
    }
    Step answer(Event event)
    {
        switch (event) {
        case Event::Load:
            return presentation.load();
        case Event::Timer:
            return presentation.timer();
        case Event::Reset:
            return presentation.reset();
        case Event::Document:
            return presentation.document();
        case Event::Unload:
            return presentation.unload();
        }
        return {};
    }
};

} // namespace orvane::testing
