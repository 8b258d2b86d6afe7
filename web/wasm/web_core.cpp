// The presentation core as the page reaches it: plain C functions over one presentation
// and its surface. Each event answers a Step, laid out as whole numbers for the page to read
// (web/orvane.js, wrapCore); the page applies it in the order the Step gives.
#include "core/keys.h"
#include "core/layout.h"
#include "core/presentation.h"
#include "model/cycle.h"
#include "web_raster.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

using namespace orvane;

namespace {

// A Step as the page reads it from memory: 32-bit numbers in this order, the enumerations'
// by their values, and after them the presentation's state and tick once the event is taken.
struct WebStep {
    std::int32_t clock; // ClockChange
    std::int32_t clear;
    std::int32_t sound; // SoundCue
    std::int32_t soundFromMs;
    std::int32_t muted; // -1 unchanged, 0 the sound on, 1 off
    std::int32_t hasLook;
    std::int32_t background; // 0x00BBGGRR
    std::int32_t leadingCaption;
    std::int32_t trailingCaption;
    std::int32_t draw; // Drawing
    std::int32_t end;
    std::int32_t state; // Presentation::State
    std::int32_t tick;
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
              step.soundFromMs,
              step.muted ? *step.muted : -1,
              step.look.has_value(),
              static_cast<std::int32_t>(look.background),
              look.leadingCaption,
              look.trailingCaption,
              static_cast<std::int32_t>(step.draw),
              step.end,
              static_cast<std::int32_t>(presentation.state()),
              presentation.tick()};
    return &answer;
}

} // namespace

extern "C" {

// The load, at `tick` (0 to the last), paused there or playing from it.
const WebStep *orvane_load(int tick, int paused)
{
    return give(presentation.load({static_cast<std::int16_t>(tick), paused != 0}));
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
// A key the page read (a Key), answered by the command the keys' table gives it.
const WebStep *orvane_key(int key)
{
    const std::optional<Command> command = commandFor(static_cast<Key>(key));
    return give(command ? presentation.command(*command) : Step{});
}
// A Command the page gives without a key: the sound control, a link to a moment.
const WebStep *orvane_command(int command)
{
    return give(presentation.command(static_cast<Command>(command)));
}
// A move to `tick`, kept inside the cycle; out-of-range ticks are the page's to refuse.
const WebStep *orvane_move_to(int tick)
{
    return give(presentation.moveTo(static_cast<std::int16_t>(std::clamp(tick, 0, static_cast<int>(kLastTick)))));
}

void orvane_clear()
{
    surface.clear();
}
// What a step draws (a Drawing).
void orvane_draw(int drawing)
{
    presentation.draw(static_cast<Drawing>(drawing));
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
