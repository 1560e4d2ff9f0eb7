/*
 * Reads the desktop's state and steers the application's windows on X11, over the connection Qt
 * already holds. Queries read properties of the root window or of a single window and wait for the
 * reply; requests to the window manager are sent as events to the root window. Where there is no
 * X11 connection, queries give their "not known" answer and requests do nothing. Hiding every
 * window builds on these pieces: it records stacking, workspace state and keyboard first, and
 * hands back a function that restores them.
 */
#include "platform/floating_window.h"

#include "platform/screen_windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace vx::FloatingWindow {

namespace {

// A null connection means the application does not run on X11. The connection is Qt's own, so
// nothing here closes it.
struct Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

Connection x11()
{
    // Qt gives no X11 interface on other platforms, and there is no application object before
    // startup or after shutdown; both end in an empty Connection.
    const auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = native ? native->connection() : nullptr;
    if (!connection) {
        return {};
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? Connection{connection, screen->root} : Connection{};
}

// Waits for the server on each call. The 0 lets the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request fails. The reply is the caller's to free, as are
// all xcb replies here.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Whether the window manager lists `state` (an atom's name) in the window's
// _NET_WM_STATE.
bool hasState(const Connection &x, xcb_window_t window, const char *state)
{
    const xcb_atom_t wanted = atom(x.connection, state);
    // The length counts 32-bit units, so up to 64 states are read.
    const auto cookie = xcb_get_property(x.connection, 0, window, atom(x.connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                                         0, 64);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x.connection, cookie, nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes and each atom takes four: 12 bytes are three atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    std::free(reply);
    return found;
}

} // namespace

bool windowManagerRunning()
{
    const Connection x = x11();
    if (!x.connection) {
        // Without X11 the question cannot be answered, and callers are told that one runs.
        return true;
    }
    const xcb_atom_t check = atom(x.connection, "_NET_SUPPORTING_WM_CHECK");
    const auto cookie = xcb_get_property(x.connection, 0, x.root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x.connection, cookie, nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        named = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    }
    std::free(reply);
    if (named == XCB_WINDOW_NONE) {
        return false;
    }
    // A window manager that ended leaves the property naming a window gone.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x.connection, xcb_get_geometry(x.connection, named), nullptr);
    const bool exists = geometry != nullptr;
    std::free(geometry);
    return exists;
}

std::optional<quint32> activeWindowId()
{
    const Connection x = x11();
    if (!x.connection) {
        return std::nullopt;
    }
    const xcb_atom_t active = atom(x.connection, "_NET_ACTIVE_WINDOW");
    const auto cookie = xcb_get_property(x.connection, 0, x.root, active, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x.connection, cookie, nullptr);
    std::optional<quint32> id;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        const quint32 value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
        // A window manager may write 0 when no window is active, which counts as none.
        if (value != 0) {
            id = value;
        }
    }
    std::free(reply);
    return id;
}

std::optional<QRect> activeWindowFrame()
{
    const std::optional<quint32> id = activeWindowId();
    const Connection x = x11();
    if (!id || !x.connection) {
        return std::nullopt;
    }
    // Both requests are sent before either reply is awaited, which costs one round trip instead of
    // two. The window may close in between; its replies are then null and the result is empty.
    const auto geometryCookie = xcb_get_geometry(x.connection, *id);
    // A window's own geometry is relative to its parent, often a frame the window manager added,
    // so its corner is translated to the root window instead.
    const auto positionCookie = xcb_translate_coordinates(x.connection, *id, x.root, 0, 0);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x.connection, geometryCookie, nullptr);
    xcb_translate_coordinates_reply_t *position = xcb_translate_coordinates_reply(x.connection, positionCookie, nullptr);
    std::optional<QRect> frame;
    if (geometry && position) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        const double scale = primary ? primary->devicePixelRatio() : 1.0;
        // X11 counts device pixels and Qt scaled ones: at a ratio of 2, a window at 300, 100 of
        // size 800 by 600 becomes 150, 50 and 400 by 300.
        frame = QRect(qRound(position->dst_x / scale), qRound(position->dst_y / scale),
                      qRound(geometry->width / scale), qRound(geometry->height / scale));
    }
    std::free(geometry);
    std::free(position);
    return frame;
}

void showInFront(QWindow &window)
{
    // Read before show(), which changes it; the workspace request goes out only when the panel was
    // hidden, and after it is shown.
    const bool wasVisible = window.isVisible();
    window.show();
    window.raise();
    if (!wasVisible) {
        keepOnEveryWorkspace(window);
    }
}

void keepOnEveryWorkspace(QWindow &window)
{
    const Connection x = x11();
    if (!x.connection) {
        return;
    }
    const xcb_atom_t state = atom(x.connection, "_NET_WM_STATE");
    const xcb_atom_t desktop = atom(x.connection, "_NET_WM_DESKTOP");
    const auto send = [&](xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window.winId());
        event.type = type;
        event.data.data32[0] = d0;
        event.data.data32[1] = d1;
        event.data.data32[2] = d2;
        event.data.data32[3] = 1; // from an application
        // Sent to the root window with the substructure masks, the event reaches the window
        // manager, which decides on it; writing the property directly would not ask it.
        xcb_send_event(x.connection, 0, x.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    };
    constexpr quint32 kAdd = 1;
    // One _NET_WM_STATE message can change two states, so both are added together.
    send(state, kAdd, atom(x.connection, "_NET_WM_STATE_STICKY"), atom(x.connection, "_NET_WM_STATE_ABOVE"));
    // The all-ones desktop number means every desktop.
    send(desktop, 0xFFFFFFFF, 0, 0);
    // Nothing here waits for a reply, so without the flush the events could stay in xcb's buffer.
    xcb_flush(x.connection);
}

std::function<void()> hideEveryWindow()
{
    QList<QWindow *> shown;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) {
            shown.append(window);
        }
    }
    // Back to front, so that showing them in this order stacks them as they
    // were; windows the desktop does not list go first.
    QList<quint32> stacking;
    if (const auto listed = ScreenWindowLister::live()->onScreen()) {
        for (const ScreenWindow &window : *listed) {
            // Prepending reverses the list: windows listed as 7, 5, 3 are kept as 3, 5, 7, so 7
            // gets the highest depth and is shown last, on top.
            stacking.prepend(window.number);
        }
    }
    const auto depth = [&stacking](QWindow *window) { return stacking.indexOf(quint32(window->winId())); };
    // An unlisted window has depth -1 and sorts first. The stable sort keeps Qt's order among
    // equals, and so keeps it for all windows when no list could be read.
    std::stable_sort(shown.begin(), shown.end(),
                     [&depth](QWindow *a, QWindow *b) { return depth(a) < depth(b); });

    // What hiding takes away and showing alone does not give back: a place
    // on every workspace, and the keyboard where one of ours had it.
    struct Hidden {
        QPointer<QWindow> window;
        bool everyWorkspace = false;
    };
    const Connection x = x11();
    // Read before the first window is hidden, because hiding moves the keyboard elsewhere.
    const std::optional<quint32> active = activeWindowId();
    QPointer<QWindow> hadKeyboard;
    QList<Hidden> hidden;
    for (QWindow *window : std::as_const(shown)) {
        const auto id = static_cast<xcb_window_t>(window->winId());
        // The state must be read before hide(): a window manager drops _NET_WM_STATE when a window
        // is withdrawn.
        hidden.append({window, x.connection && hasState(x, id, "_NET_WM_STATE_STICKY")});
        if (active && *active == id) {
            hadKeyboard = window;
        }
        window->hide();
    }
    // Everything is captured by value, as the function runs after this call has returned; the
    // QPointers turn null for windows destroyed meanwhile.
    return [hidden, hadKeyboard] {
        for (const Hidden &entry : hidden) {
            QWindow *window = entry.window;
            if (!window || window->isVisible()) {
                continue;
            }
            // Shown without the window manager handing it the keyboard: the
            // person stays where they were.
            const QVariant before = window->property("_q_showWithoutActivating");
            window->setProperty("_q_showWithoutActivating", true);
            window->show();
            // If the property was not set before, this writes an invalid QVariant, which removes
            // it again, so later shows behave as they did.
            window->setProperty("_q_showWithoutActivating", before);
            if (entry.everyWorkspace) {
                keepOnEveryWorkspace(*window);
            }
        }
        // Done after the loop, once all windows are back. hadKeyboard is null when another
        // application's window was active, and nothing is activated then.
        if (hadKeyboard && hadKeyboard->isVisible()) {
            hadKeyboard->requestActivate();
        }
    };
}

} // namespace vx::FloatingWindow
