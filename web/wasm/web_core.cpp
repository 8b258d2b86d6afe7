// The presentation core as the page reaches it: plain C functions over one presentation
// and its surface. Each event answers a Step, laid out as whole numbers for the page to read
// (web/orvane.js, readStep); the page applies it in the order the Step gives.
#include "core/layout.h"
#include "core/presentation.h"
#include "model/cycle.h"
#include "web_raster.h"

#include <cstdint>
#include <memory>

using namespace orvane;

namespace {

// A Step as the page reads it from memory: nine 32-bit numbers in this order.
struct WebStep {
    std::int32_t clock; // 0 none, 1 start, 2 stop
    std::int32_t clear;
    std::int32_t sound; // 0 none, 1 recording, 2 silence, 3 silence then recording
    std::int32_t hasLook;
    std::int32_t background; // 0x00BBGGRR
    std::int32_t leadingCaption;
    std::int32_t trailingCaption;
    std::int32_t draw; // 0 none, 1 the tick
    std::int32_t end;
};

// One control of the window's layout: its name and text as UTF-8 (addresses in memory), and
// its rectangle in twips, or a line's two ends.
struct WebControl {
    const char *name;
    std::int32_t kind; // ControlKind
    std::int32_t role; // ControlRole
    std::int32_t line; // 1: a, b, c, d are the ends' x, y, x, y; else left, top, width, height
    std::int32_t a, b, c, d;
    const char *text;
    std::int32_t colour; // 0x00BBGGRR, or 0x800000nn for system colour nn
    std::int32_t align;  // TextAlign
    std::int32_t tabIndex;
};

// Four numbers: the device pixels written since the page last copied them.
struct WebBounds {
    std::int32_t left, top, right, bottom;
};

// The surface the presentation draws on; replaced when the page's device pixel ratio
// changes, the presentation then drawing on the new one.
class Forwarder final : public Surface {
public:
    void clear() override { raster->clear(); }
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override
    {
        raster->line(x1, y1, x2, y2, colour);
    }
    void circle(float x, float y, float r, std::int32_t colour) override { raster->circle(x, y, r, colour); }
    std::unique_ptr<WebRaster> raster = std::make_unique<WebRaster>(PixelGrid(663));
};

// The picture box's interior, in pixels, as on the desktop.
constexpr int kInteriorSide = 663;

Forwarder surface;
Presentation presentation(surface);
WebStep answer;
WebControl control;
WebBounds written;

const WebStep *give(const Step &step)
{
    const WindowLook look = step.look.value_or(WindowLook{});
    answer = {static_cast<std::int32_t>(step.clock),
              step.clear,
              static_cast<std::int32_t>(step.sound),
              step.look.has_value(),
              static_cast<std::int32_t>(look.background),
              look.leadingCaption,
              look.trailingCaption,
              static_cast<std::int32_t>(step.draw),
              step.end};
    return &answer;
}

const WebStep *giveLook(std::int16_t tick)
{
    Step step;
    step.look = Presentation::lookAt(tick);
    return give(step);
}

} // namespace

extern "C" {

const WebStep *orvane_load()
{
    return give(presentation.load());
}
const WebStep *orvane_timer()
{
    return give(presentation.timer());
}
const WebStep *orvane_reset()
{
    return give(presentation.reset());
}
const WebStep *orvane_document()
{
    return give(presentation.document());
}
const WebStep *orvane_unload()
{
    return give(presentation.unload());
}

void orvane_clear()
{
    surface.clear();
}
void orvane_draw()
{
    presentation.draw(Drawing::Tick);
}
int orvane_tick()
{
    return presentation.tick();
}
int orvane_last_tick()
{
    return kLastTick;
}
int orvane_tick_milliseconds()
{
    return kTickMilliseconds;
}

// The look a timer event gives `tick`, as a Step that only sets it.
const WebStep *orvane_look_at(int tick)
{
    return giveLook(static_cast<std::int16_t>(tick));
}

// The presentation at `tick` of a cycle begun at load (start 0) or by the wrap (1): the
// surface as the live window shows it there, with the look that tick's timer event sets.
// Out-of-range ticks are the page's to refuse; here they stay inside the cycle.
const WebStep *orvane_go_to(int tick, int start)
{
    const auto at = static_cast<std::int16_t>(tick < 0 ? 0 : tick > kLastTick ? kLastTick : tick);
    presentation.modulo().Contador = at;
    presentation.drawCycle(surface, at, start == 1 ? CycleStart::Wrap : CycleStart::Load);
    return giveLook(at);
}

// A surface for `ratio` device pixels a pixel, with the current cycle drawn on it up to the
// current tick; answers its side in device pixels.
int orvane_surface(double ratio)
{
    surface.raster = std::make_unique<WebRaster>(PixelGrid(kInteriorSide, ratio));
    if (presentation.state() != Presentation::State::Unloaded)
        presentation.drawCycle(surface, presentation.tick(), presentation.cycleStart());
    return surface.raster->grid().side();
}
const std::uint32_t *orvane_pixels()
{
    return surface.raster->pixels();
}
const WebBounds *orvane_written()
{
    const WebRaster::Bounds bounds = surface.raster->takeWritten();
    written = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    return &written;
}

int orvane_twips_to_pixels(int twips)
{
    return twipsToPixels(twips);
}
int orvane_control_count()
{
    return static_cast<int>(windowControls().size());
}
// The layout's row `index`, in the order the window holds them.
const WebControl *orvane_control(int index)
{
    const ControlRow &row = windowControls()[static_cast<std::size_t>(index)];
    control = {
        row.name, static_cast<std::int32_t>(row.kind),   static_cast<std::int32_t>(row.role),  0,           0, 0, 0, 0,
        row.text, static_cast<std::int32_t>(row.colour), static_cast<std::int32_t>(row.align), row.tabIndex};
    if (const auto *line = std::get_if<TwipsLine>(&row.shape)) {
        control.line = 1;
        control.a = line->from.x, control.b = line->from.y, control.c = line->to.x, control.d = line->to.y;
    } else {
        const auto &rect = std::get<TwipsRect>(row.shape);
        control.a = rect.left, control.b = rect.top, control.c = rect.width, control.d = rect.height;
    }
    return &control;
}

} // extern "C"
