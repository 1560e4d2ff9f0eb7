#pragma once

#include <xcb/xcb.h>

#include <cstdlib>

namespace vx {

// Owns a reply (or event, or error) that xcb allocated, and frees it.
template <typename Reply>
class XcbReply {
public:
    explicit XcbReply(Reply *reply) : m_reply(reply) {}
    ~XcbReply() { std::free(m_reply); }
    XcbReply(const XcbReply &) = delete;
    XcbReply &operator=(const XcbReply &) = delete;

    Reply *get() const { return m_reply; }
    Reply *operator->() const { return m_reply; }
    explicit operator bool() const { return m_reply != nullptr; }

private:
    Reply *m_reply;
};

// A connection of our own to the X server named by DISPLAY, so that what we
// select or ask there never disturbs Qt's own connection.
class X11Connection {
public:
    X11Connection() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0) {
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        }
    }
    ~X11Connection() { xcb_disconnect(m_connection); }
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool isOpen() const { return m_screen != nullptr && xcb_connection_has_error(m_connection) == 0; }
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t root() const { return m_screen ? m_screen->root : xcb_window_t(XCB_WINDOW_NONE); }

private:
    xcb_connection_t *m_connection;
    const xcb_screen_t *m_screen = nullptr;
};

} // namespace vx
