// Another program with a global shortcut: grabs one key on the root window,
// whatever modifiers are held, as such programs do, says "held" on its
// standard output and keeps the key until it is stopped.
//   key-holder X11-KEYCODE
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: key-holder X11-KEYCODE\n");
        return 2;
    }
    const int keycode = std::atoi(argv[1]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "key-holder: no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, screen->root, XCB_MOD_MASK_ANY,
        static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        std::fprintf(stderr, "key-holder: the key is taken (error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
