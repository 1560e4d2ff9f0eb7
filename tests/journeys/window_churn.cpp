// Windows that come and go: one window of the application's class named
// "Fica" stays shown, while others of the same class are made, shown and
// destroyed one after the other, as popups and undo pills are on a busy
// desktop. Says "churning" on its standard output once the first has gone,
// and keeps on until it is stopped.
//   window-churn
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// WM_CLASS is "instance\0class\0".
constexpr char kClass[] = "vellumix\0Vellumix";

xcb_window_t makeWindow(xcb_connection_t *connection, const xcb_screen_t *screen, int16_t x, int16_t y)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof kClass, kClass);
    return window;
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window-churn: no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t stays = makeWindow(connection, screen, 40, 40);
    const char name[] = "Fica";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, stays, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::strlen(name), name);
    xcb_map_window(connection, stays);
    // The passing windows, oldest first: each round shows one more and
    // destroys the oldest, so that some are always on their way.
    constexpr unsigned ring = 2;
    xcb_window_t passing[ring] = {};
    bool said = false;
    for (unsigned round = 0;; ++round) {
        xcb_window_t &slot = passing[round % ring];
        if (slot != 0) {
            xcb_destroy_window(connection, slot);
        }
        slot = makeWindow(connection, screen, static_cast<int16_t>(300 + 10 * (round % ring)), 300);
        xcb_map_window(connection, slot);
        // Each round is on the display before the next is made.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (xcb_connection_has_error(connection)) {
            return 1;
        }
        // At a desktop's pace rather than the display's utmost.
        const timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
        if (!said && round >= ring) {
            std::printf("churning\n");
            std::fflush(stdout);
            said = true;
        }
    }
}
