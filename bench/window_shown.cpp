// Waits on the X display for a top-level window named NAME to be mapped and prints when, in
// nanoseconds of CLOCK_REALTIME, as `date +%s%N` does. It prints "ready" first, once it
// watches, so that whatever it times can be started after it.
//
//   orvane_window_shown NAME SECONDS
//
// Exit status 0 once the window showed, 1 when it did not within SECONDS, 2 on bad use.

#include "wall_clock.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <poll.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::string windowName(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane_window_shown NAME SECONDS\n");
        return 2;
    }
    const std::string name = argv[1];
    const long long deadline = wallClockNanoseconds() + static_cast<long long>(std::atof(argv[2]) * 1e9);
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "orvane_window_shown: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection,
                      xcb_change_window_attributes_checked(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask));
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (wallClockNanoseconds() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const long long at = wallClockNanoseconds();
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (windowName(connection, mapped->window) == name) {
                std::printf("%lld\n", at);
                xcb_disconnect(connection);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            break;
        poll(&display, 1, static_cast<int>(std::max(1LL, (deadline - wallClockNanoseconds()) / 1000000)));
    }
    xcb_disconnect(connection);
    return 1;
}
