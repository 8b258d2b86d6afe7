// The presentation core as the page reaches it: plain C functions over one presentation
// and its surface. Each event carries the page's monotonic time in microseconds and answers a
// Step, laid out as numbers for the page to read (web/orvane.js, wrapCore); the page applies
// it in the order the Step gives.
#include "core/announcement.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/presentation.h"
#include "web_raster.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

using namespace orvane;

namespace {

// A Step as the page reads it from memory: three 64-bit floating-point numbers, then 32-bit
// numbers in this order, the enumerations' by their values, and after them the presentation's
// state and tick once the event is taken.
struct WebStep {
    double due;       // microseconds: when the next timer event is due; NaN: none is
    double soundFrom; // microseconds into the recording
    double soundRate; // the rate the recording plays at from now on; NaN: as it was
    std::int32_t clear;
    std::int32_t sound; // SoundCue
    std::int32_t muted; // -1 unchanged, 0 the sound on, 1 off
    std::int32_t hasLook;
    std::int32_t background; // 0x00BBGGRR
    std::int32_t leadingCaption;
    std::int32_t trailingCaption;
    std::int32_t scrolled; // 0: the captions where the layout places them
    std::int32_t draw;     // Drawing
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

// Four numbers: the device pixels written since the page last copied them, or a rectangle.
struct WebBounds {
    std::int32_t left, top, right, bottom;
};

// The surface's name, when it changes: now, or at a later time unless a tick comes first.
struct WebName {
    double later;     // NaN: nothing later
    const char *name; // nullptr: unchanged
};

// A control's words for screen readers.
struct WebAccessible {
    const char *control;
    const char *name; // nullptr: the control names itself
    const char *description;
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
TickAnnouncer announcer;
WebStep answer;
WebControl control;
WebBounds written;
WebBounds rect;
WebName named;
std::string name;
WebAccessible accessible;

Micros at(double now)
{
    return static_cast<Micros>(std::llround(now));
}

const WebStep *give(const Step &step)
{
    const WindowLook look = step.look.value_or(WindowLook{});
    answer = {step.due ? static_cast<double>(*step.due) : std::nan(""),
              static_cast<double>(step.soundFrom),
              step.soundRate.value_or(std::nan("")),
              step.clear,
              static_cast<std::int32_t>(step.sound),
              step.muted ? *step.muted : -1,
              step.look.has_value(),
              static_cast<std::int32_t>(look.background),
              look.leadingCaption,
              look.trailingCaption,
              look.scrolled,
              static_cast<std::int32_t>(step.draw),
              step.end,
              static_cast<std::int32_t>(presentation.state()),
              presentation.tick()};
    return &answer;
}

} // namespace

extern "C" {

// The load at `now`, at `tick` (0 to the last), paused there or playing from it.
const WebStep *orvane_load(double now, int tick, int paused)
{
    return give(presentation.load(at(now), {static_cast<std::int16_t>(tick), paused != 0}));
}
const WebStep *orvane_timer(double now)
{
    return give(presentation.timer(at(now)));
}
const WebStep *orvane_reset(double now)
{
    return give(presentation.reset(at(now)));
}
const WebStep *orvane_document(double now)
{
    return give(presentation.document(at(now)));
}
const WebStep *orvane_unload(double now)
{
    return give(presentation.unload(at(now)));
}
// The Command a key the page read (a Key) stands for where the focus is, or -1: a focused
// button takes it itself, or it is no key of the presentation's.
int orvane_key_command(int key, int onButton)
{
    const std::optional<Command> command =
        commandFor(static_cast<Key>(key), onButton ? Focus::OnButton : Focus::Elsewhere);
    return command ? static_cast<int>(*command) : -1;
}
// A Command the page gives: a key's, the sound control's, a link to a moment's.
const WebStep *orvane_command(double now, int command)
{
    return give(presentation.command(at(now), static_cast<Command>(command)));
}
// What the page's output plays: `place` microseconds into the recording, heard at `when`.
const WebStep *orvane_heard(double now, double place, double when)
{
    return give(presentation.heard(at(now), at(place), at(when)));
}
// A move to `tick`; outside the cycle, its nearest end.
const WebStep *orvane_move_to(double now, int tick)
{
    return give(presentation.moveTo(at(now), tick));
}

// The surface's name after a step shown at `now`.
const WebName *orvane_announce(double now)
{
    const TickAnnouncer::Answer answer =
        announcer.show(at(now), presentation.tick(), presentation.state() == Presentation::State::Paused,
                       presentation.period());
    name = answer.name.value_or(std::string());
    named = {answer.later ? static_cast<double>(*answer.later) : std::nan(""), answer.name ? name.c_str() : nullptr};
    return &named;
}
// The later time the announcement gave has come: the name of the last tick shown.
const char *orvane_announce_due(double now)
{
    name = announcer.publish(at(now));
    return name.c_str();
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

// What the window shows in its free background, in twips: 0 the pause mark, 1 the sound control.
const WebBounds *orvane_free_rect(int which)
{
    const TwipsRect &twips = which == 0 ? kPauseMarkTwips : kSoundControlTwips;
    rect = {twips.left, twips.top, twips.width, twips.height};
    return &rect;
}
// The explanation a button of `role` (a ControlRole) opens, or nullptr.
const char *orvane_document_for(int role)
{
    return documentFor(static_cast<ControlRole>(role));
}
int orvane_accessible_count()
{
    return static_cast<int>(std::size(kAccessibleTexts));
}
const WebAccessible *orvane_accessible(int index)
{
    const AccessibleText &text = kAccessibleTexts[static_cast<std::size_t>(index)];
    accessible = {text.control, text.name, text.description};
    return &accessible;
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
