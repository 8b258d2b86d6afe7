#pragma once

// The smallest front end of the presentation core, for its tests: it applies each answer
// to a recording surface, as the window does, on a clock of its own. Each timer event comes
// when the last answer said the next tick is due; other events at the time it stands at.

#include "core/presentation.h"
#include "surface/distinct_calls.h"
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
    Step run(Command command) { return apply(presentation.command(now, command)); }
    Step run(StartAt start) { return apply(presentation.load(now, start)); }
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
    // What it shows as a figure: each distinct call once, at its latest place. Two fronts
    // with the same figure show the same picture, however each drew it.
    std::vector<SurfaceCall> figure() const { return distinct(shown()); }
    static std::vector<SurfaceCall> distinct(const std::vector<SurfaceCall> &calls)
    {
        DistinctCallsSurface figure;
        for (const SurfaceCall &call : calls) {
            if (call.kind == SurfaceCall::Kind::Line)
                figure.line(call.v[0], call.v[1], call.v[2], call.v[3], call.colour);
            else if (call.kind == SurfaceCall::Kind::Circle)
                figure.circle(call.v[0], call.v[1], call.v[2], call.colour);
        }
        return figure.calls();
    }

    RecordingSurface surface;
    Presentation presentation{surface};
    // Microseconds; the load comes at 1 s.
    Micros now = 1'000'000;
    std::optional<Micros> due;

    Step apply(const Step &step)
    {
        due = step.due;
        if (step.clear)
            surface.clear();
        presentation.draw(step.draw);
        return step;
    }

private:
    Step answer(Event event)
    {
        switch (event) {
        case Event::Load:
            return presentation.load(now);
        case Event::Timer:
            now = due.value_or(now);
            return presentation.timer(now);
        case Event::Reset:
            return presentation.reset(now);
        case Event::Document:
            return presentation.document(now);
        case Event::Unload:
            return presentation.unload(now);
        }
        return {};
    }
};

} // namespace orvane::testing
