/*
 * Reads the window manager's stacking list from the root window and turns it into window records,
 * topmost first. `onScreen` works in two passes: it sends all requests for all windows, then
 * collects the answers in the same order, so the wait is roughly one round trip rather than
 * several for each window. `live` picks the X11 lister when Qt has an X11 connection and otherwise
 * one that answers none.
 */
#include "platform/screen_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace vx {

namespace {

// Longest stacking list read: far more windows than any desktop shows.
constexpr quint32 kMaxWindows = 4096;

// Owns a reply that xcb allocated with malloc and frees it at the end of the scope, on early
// returns too. Copying is ruled out because two owners would free the same reply twice. It may
// hold null, so it is tested before use.
template <typename Reply>
struct Freed {
    Reply *reply = nullptr;
    explicit Freed(Reply *r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The 1 asks for existing atoms only: a name nobody on the server has used gives XCB_ATOM_NONE
// instead of being created. Waits for the answer, so each call costs a round trip.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
    const Freed reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Collects the answer to a property request already sent. A failed request, an absent property,
// one that is not in 32-bit units and an empty one all give none, so the value is read only when
// at least its 4 bytes are there.
std::optional<quint32> cardinal(xcb_connection_t *connection, xcb_get_property_cookie_t cookie)
{
    const Freed reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4) {
        return std::nullopt;
    }
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.reply));
}

// Borrows Qt's connection, which must outlive the lister. The atoms are looked up once, on
// construction; one that did not exist by then stays none for the lister's lifetime.
class X11ScreenWindowLister final : public ScreenWindowLister {
public:
    X11ScreenWindowLister(xcb_connection_t *connection, xcb_window_t root)
        : m_connection(connection), m_root(root), m_stacking(atom(connection, "_NET_CLIENT_LIST_STACKING")),
          m_pid(atom(connection, "_NET_WM_PID")), m_opacity(atom(connection, "_NET_WM_WINDOW_OPACITY")),
          m_type(atom(connection, "_NET_WM_WINDOW_TYPE")), m_desktop(atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP"))
    {
    }

    std::optional<QList<ScreenWindow>> onScreen() const override
    {
        if (m_stacking == XCB_ATOM_NONE) {
            return std::nullopt;
        }
        // The length is counted in 32-bit units, and a window id takes one, so the limit is a
        // number of windows.
        const auto listCookie =
            xcb_get_property(m_connection, 0, m_root, m_stacking, XCB_ATOM_WINDOW, 0, kMaxWindows);
        const Freed list(xcb_get_property_reply(m_connection, listCookie, nullptr));
        // An absent property comes back with no type and format 0. That means no list, which
        // callers can tell from a list that is empty.
        if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32) {
            return std::nullopt;
        }
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list.reply));
        // The length is in bytes: 40 bytes hold 10 ids.
        const int count = xcb_get_property_value_length(list.reply) / 4;

        // Every question goes out before the first answer is read.
        struct Pending {
            // The id and the cookies of one window's six requests. Each cookie is good for one
            // reply, fetched in the second pass.
            xcb_window_t id;
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t position;
            xcb_get_property_cookie_t pid;
            xcb_get_property_cookie_t opacity;
            xcb_get_property_cookie_t type;
        };
        std::vector<Pending> pending;
        pending.reserve(static_cast<std::size_t>(count));
        // The list runs bottom to top; the answer goes front to back.
        for (int i = count - 1; i >= 0; --i) {
            const xcb_window_t id = ids[i];
            // Translating the window's own 0,0 to the root gives its place on the desktop even
            // when the window manager has put it inside a frame, where its geometry would be
            // relative to that frame. The optional properties are asked for as one unit each, the
            // types as up to 16.
            pending.push_back({id, xcb_get_window_attributes(m_connection, id), xcb_get_geometry(m_connection, id),
                               xcb_translate_coordinates(m_connection, id, m_root, 0, 0),
                               xcb_get_property(m_connection, 0, id, m_pid, XCB_ATOM_CARDINAL, 0, 1),
                               xcb_get_property(m_connection, 0, id, m_opacity, XCB_ATOM_CARDINAL, 0, 1),
                               xcb_get_property(m_connection, 0, id, m_type, XCB_ATOM_ATOM, 0, 16)});
        }
        const QScreen *primary = QGuiApplication::primaryScreen();
        // X11 answers in device pixels; the primary screen's ratio converts every window,
        // whichever screen it is on.
        const double scale = primary ? primary->devicePixelRatio() : 1.0;
        QList<ScreenWindow> windows;
        for (const Pending &p : pending) {
            // All six answers are collected before the window is judged, since a reply left unread
            // would stay queued on the connection.
            const Freed attributes(xcb_get_window_attributes_reply(m_connection, p.attributes, nullptr));
            const Freed geometry(xcb_get_geometry_reply(m_connection, p.geometry, nullptr));
            const Freed position(xcb_translate_coordinates_reply(m_connection, p.position, nullptr));
            const std::optional<quint32> pid = cardinal(m_connection, p.pid);
            const std::optional<quint32> opacity = cardinal(m_connection, p.opacity);
            const bool desktop = isDesktop(p.type);
            // A window closed after the list was read gives null replies and drops out here, as
            // does one that is unmapped or names no process.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !position || !pid ||
                desktop) {
                continue;
            }
            ScreenWindow window;
            window.number = p.id;
            window.pid = *pid;
            // At a scale of 2, a window 800 pixels wide at x 300 becomes 400 wide at 150.
            window.bounds = QRectF(position->dst_x / scale, position->dst_y / scale, geometry->width / scale,
                                   geometry->height / scale);
            // The property runs over the full 32-bit range: 0 is transparent, the maximum gives
            // 1.0, half of it about 0.5. A window without it counts as opaque.
            window.alpha = opacity ? double(*opacity) / std::numeric_limits<quint32>::max() : 1.0;
            windows << window;
        }
        return windows;
    }

private:
    // Uses up the cookie of a type request. A window may name several types, so one match anywhere
    // among them is enough; a window that names none is kept as an ordinary one.
    bool isDesktop(xcb_get_property_cookie_t cookie) const
    {
        const Freed reply(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!reply || reply->format != 32) {
            return false;
        }
        const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.reply));
        const int count = xcb_get_property_value_length(reply.reply) / 4;
        for (int i = 0; i < count; ++i) {
            if (types[i] == m_desktop) {
                return true;
            }
        }
        return false;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_stacking;
    xcb_atom_t m_pid;
    xcb_atom_t m_opacity;
    xcb_atom_t m_type;
    xcb_atom_t m_desktop;
};

// Stands in where there is no X11 connection, so callers get an object in either case and need not
// test for null.
class NoScreenWindowLister final : public ScreenWindowLister {
public:
    std::optional<QList<ScreenWindow>> onScreen() const override { return std::nullopt; }
};

} // namespace

// Needs the application object to exist already; called earlier, it settles for the lister without
// a list.
std::unique_ptr<ScreenWindowLister> ScreenWindowLister::live()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return std::make_unique<NoScreenWindowLister>();
    }
    // Takes the root window of the connection's first X screen.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return std::make_unique<NoScreenWindowLister>();
    }
    return std::make_unique<X11ScreenWindowLister>(connection, screen->root);
}

} // namespace vx
