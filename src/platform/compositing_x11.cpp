/*
 * Tells whether a compositing manager is running by following who owns its X11 selection. The
 * constructor asks the server for the present owner, and after that XFixes notifications reach
 * nativeEventFilter(), which updates m_active and emits activeChanged() when the answer differs.
 * live() picks this watch when Qt runs on an X11 connection, and otherwise one that reports active
 * all the time.
 */
#include "platform/compositing.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace vx {

namespace {

class AlwaysCompositing final : public Compositing {
public:
    bool active() const override { return true; }
};

// Watches the compositing manager's selection of the first screen: XFixes
// reports every change of its owner.
class X11Compositing final : public Compositing, public QAbstractNativeEventFilter {
public:
    X11Compositing(xcb_connection_t *connection, xcb_window_t root, int screen) : m_connection(connection)
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
        // Replies are allocated by xcb and freed by the caller, while the extension data below
        // belongs to xcb's cache and must not be freed.
        if (auto *reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            m_selection = reply->atom;
            std::free(reply);
        }
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            m_eventBase = xfixes->first_event;
            // XFixes expects a client to negotiate the version before its other requests; the
            // reply is fetched only to be freed.
            const auto version = xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
            std::free(xcb_xfixes_query_version_reply(connection, version, nullptr));
            xcb_xfixes_select_selection_input(connection, root, m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(connection);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        // Asked only after the notifications are selected, so that a change between the two steps
        // still arrives as an event.
        m_active = ownerPresent();
    }

    ~X11Compositing() override
    {
        // The watch made by shared() is a static and can outlive the application object.
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }

    bool active() const override { return m_active; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || m_eventBase < 0) {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent with SendEvent and is not part of the event number, so it
        // is masked off.
        if ((event->response_type & ~0x80) != m_eventBase + XCB_XFIXES_SELECTION_NOTIFY) {
            return false;
        }
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        if (notify->selection == m_selection) {
            // A destroyed owner window or a closed client counts as no owner, as does a new owner
            // of None.
            const bool now = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
            if (now != m_active) {
                m_active = now;
                emit activeChanged(now);
            }
        }
        // False lets Qt and other filters still see the event.
        return false;
    }

private:
    bool ownerPresent() const
    {
        if (m_selection == XCB_ATOM_NONE) {
            return false;
        }
        const auto cookie = xcb_get_selection_owner(m_connection, m_selection);
        auto *reply = xcb_get_selection_owner_reply(m_connection, cookie, nullptr);
        const bool present = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return present;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    int m_eventBase = -1;
    bool m_active = false;
};

} // namespace

std::unique_ptr<Compositing> Compositing::live()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return std::make_unique<AlwaysCompositing>();
    }
    // The stickies live on the display's first screen.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return std::make_unique<AlwaysCompositing>();
    }
    return std::make_unique<X11Compositing>(connection, screen->root, 0);
}

Compositing &Compositing::shared()
{
    // Made once and kept: a first call before QGuiApplication exists finds no X11 connection and
    // settles on always active.
    static const std::unique_ptr<Compositing> watch = live();
    return *watch;
}

} // namespace vx
