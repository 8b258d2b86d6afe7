// The floor of what the window shows on every tick, as the X server alone draws it: a plain
// XCB client of the window's size that each tick fills the grid mark's one-pixel column,
// copies the credit strip from a picture the server keeps, 64 pixels wider than the window,
// and on a new background (every third tick) fills the window around the picture and draws
// the strip's picture again, all on the server. No toolkit, no model, no sound: what is left
// is the X server's work and the least a client can ask of it. bench/measure.sh runs it over
// the same cycle beside the builds and the least window.
//
//   orvane_xcb_floor

#include "core/layout.h"
#include "core/presentation.h"
#include "model/cycle.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <poll.h>

namespace {

using namespace orvane;
using Steady = std::chrono::steady_clock;

constexpr int kLead = 64; // what the strip's picture holds left of the window
constexpr int kBorder = 2;
constexpr int kSurfacePixels = 663;
constexpr std::uint32_t kCreditColour = 0xffffe1; // the tooltip background the credits are drawn in
constexpr std::uint32_t kMarkColour = 0x808080;

struct Credit {
    const char *text;
    int top; // in the strip
    bool leading;
};

xcb_rectangle_t rectangle(int x, int y, int width, int height)
{
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height)};
}

// 0x00BBGGRR as a 24-bit TrueColour pixel.
std::uint32_t pixel(std::uint32_t colour)
{
    return (colour & 0xff) << 16 | (colour & 0xff00) | (colour >> 16 & 0xff);
}

class Floor {
public:
    explicit Floor(xcb_connection_t *connection) : connection_(connection)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        int top = 0, bottom = 0;
        for (const ControlRow &row : windowControls()) {
            const auto *shape = std::get_if<TwipsRect>(&row.shape);
            if (row.kind == ControlKind::PictureBox)
                picture_ = twipsToPixels(*shape);
            if (row.role != ControlRole::LeadingCredit && row.role != ControlRole::TrailingCredit)
                continue;
            const PixelRect at = twipsToPixels(*shape);
            top = credits_.empty() ? at.top : std::min(top, at.top);
            bottom = std::max(bottom, at.top + at.height);
            credits_.push_back({row.text, at.top, row.role == ControlRole::LeadingCredit});
        }
        for (Credit &credit : credits_)
            credit.top -= top;
        strip_ = {0, top, width_, bottom - top};
        window_ = xcb_generate_id(connection);
        const std::uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, width_, height_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, values);
        const char title[] = "orvane_xcb_floor";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        strip_picture_ = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, strip_picture_, window_, kLead + width_, strip_.height);
        gc_ = xcb_generate_id(connection);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        xcb_map_window(connection, window_);
    }

    // Everything, as on an expose.
    void drawAll()
    {
        fill(window_, {rectangle(0, 0, width_, height_)}, background_);
        fill(window_, {rectangle(picture_.left, picture_.top, picture_.width, picture_.height)}, 0);
        drawn_.clear();
        show(Presentation::lookAt(tick_));
    }

    void tick()
    {
        tick_ = static_cast<std::int16_t>((tick_ + 1) % kCycleTicks);
        show(Presentation::lookAt(tick_));
    }

private:
    void show(const WindowLook &look)
    {
        const PixelRect &p = picture_;
        if (pixel(look.background) != background_) {
            background_ = pixel(look.background);
            // Around the picture, whose pixels stay.
            fill(window_,
                 {rectangle(0, 0, width_, p.top), rectangle(0, p.top, p.left, p.height),
                  rectangle(p.left + p.width, p.top, width_, p.height),
                  rectangle(0, p.top + p.height, width_, height_)},
                 background_);
            drawn_.clear();
        }
        std::vector<int> lefts;
        for (const Credit &credit : credits_)
            lefts.push_back(twipsToPixels(credit.leading ? look.leadingCaption : look.trailingCaption));
        int by = drawn_.empty() ? -1 : lefts.front() - drawn_.front();
        for (std::size_t i = 0; by >= 0 && i < lefts.size(); ++i)
            by = lefts[i] - drawn_[i] == by ? by : -1;
        if (by < 0 || by > kLead) {
            drawStrip(lefts);
            by = 0;
        }
        xcb_copy_area(connection_, strip_picture_, window_, gc_, static_cast<std::int16_t>(kLead - by), 0, 0,
                      static_cast<std::int16_t>(strip_.top), static_cast<std::uint16_t>(width_),
                      static_cast<std::uint16_t>(strip_.height));
        const int mark = p.left + kBorder + (tick_ * (kSurfacePixels - 1) + kLastTick / 2) / kLastTick;
        fill(window_, {rectangle(mark, p.top + kBorder, 1, kSurfacePixels)}, kMarkColour);
        xcb_flush(connection_);
    }

    void drawStrip(const std::vector<int> &lefts)
    {
        fill(strip_picture_, {rectangle(0, 0, kLead + width_, strip_.height)}, background_);
        const std::uint32_t values[] = {kCreditColour, background_};
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, values);
        for (std::size_t i = 0; i < credits_.size(); ++i) {
            // The server's own font; the text's length is what it costs.
            xcb_image_text_8(connection_,
                             static_cast<std::uint8_t>(std::min<std::size_t>(255, std::strlen(credits_[i].text))),
                             strip_picture_, gc_, static_cast<std::int16_t>(kLead + lefts[i]),
                             static_cast<std::int16_t>(credits_[i].top + 12), credits_[i].text);
        }
        drawn_ = lefts;
    }

    void fill(xcb_drawable_t on, const std::vector<xcb_rectangle_t> &rectangles, std::uint32_t colour)
    {
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(connection_, on, gc_, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    }

    xcb_connection_t *connection_;
    const int width_ = twipsToPixels(kClientWidthTwips);
    const int height_ = twipsToPixels(kClientHeightTwips);
    PixelRect picture_{};
    PixelRect strip_{};
    std::vector<Credit> credits_;
    std::vector<int> drawn_; // the credits' lefts the strip's picture was drawn at
    xcb_window_t window_ = 0;
    xcb_pixmap_t strip_picture_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::uint32_t background_ = pixel(kLoadBackground);
    std::int16_t tick_ = 0;
};

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "orvane_xcb_floor: cannot open the display\n");
        return 1;
    }
    Floor floor(connection);
    pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
    // Ticks on one time base, as the program's clock keeps them.
    auto due = Steady::now() + std::chrono::milliseconds(kTickMilliseconds);
    while (!xcb_connection_has_error(connection)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Steady::now()).count();
        if (left > 0 && poll(&display, 1, static_cast<int>(left)) != 0) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_EXPOSE)
                    floor.drawAll();
                std::free(event);
            }
            continue;
        }
        floor.tick();
        due += std::chrono::milliseconds(kTickMilliseconds);
    }
    std::fprintf(stderr, "orvane_xcb_floor: the display closed\n");
    return 1;
}
