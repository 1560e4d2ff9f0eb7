/*
 * Grabs keys on the X11 root window and reports presses of them by id. A grab translates the
 * caller's key code and modifiers into X11 terms, asks the server for the key under each lock-key
 * combination, and records it under its id once all of them are granted. Presses then come in
 * through the native event filter, are matched against that same table, and reach `onPressed` from
 * a later turn of the event loop. A separate probe makes the same grabs on a connection of its own
 * to learn whether a key is taken. Without an X11 connection, a registrar that refuses each grab
 * is handed out.
 */
#include "platform/hot_key_registrar.h"
#include "platform/key_codes.h"
#include "platform/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <array>

namespace vx {

namespace {

constexpr quint16 kLockMask = XCB_MOD_MASK_LOCK;
constexpr quint16 kNumLockMask = XCB_MOD_MASK_2;
// The variants grabbed for each key, so that it works with Caps Lock and Num
// Lock on or off.
constexpr std::array<quint16, 4> kLockVariants{0, kLockMask, kNumLockMask, kLockMask | kNumLockMask};
// The state bits that count when a press is matched. Lock bits are left out: Ctrl with Num Lock on
// arrives as 0x14 (0x04 | 0x10) and is masked to 0x04, which equals the stored grab.
constexpr quint16 kMatchedMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;

// Modifier bits other than these four are dropped. The result stays within kMatchedMask; a bit
// added here must be added there too, or its grab could never match a press.
quint16 x11Modifiers(quint32 modifiers)
{
    quint16 mask = 0;
    mask |= (modifiers & HotKeyRegistrar::ctrl) ? XCB_MOD_MASK_CONTROL : 0;
    mask |= (modifiers & HotKeyRegistrar::alt) ? XCB_MOD_MASK_1 : 0;
    mask |= (modifiers & HotKeyRegistrar::shift) ? XCB_MOD_MASK_SHIFT : 0;
    mask |= (modifiers & HotKeyRegistrar::super) ? XCB_MOD_MASK_4 : 0;
    return mask;
}

class X11HotKeyRegistrar final : public HotKeyRegistrar, public QAbstractNativeEventFilter {
public:
    X11HotKeyRegistrar(xcb_connection_t *connection, xcb_window_t root) : m_connection(connection), m_root(root)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11HotKeyRegistrar() override
    {
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
        for (const Grab &grab : std::as_const(m_grabs)) {
            ungrab(grab);
        }
        xcb_flush(m_connection);
    }

    // The id's former key is given up first, so a refusal leaves the id with no key at all.
    bool grab(quint32 id, quint16 keyCode, quint32 modifiers) override
    {
        release(id);
        const auto x11 = KeyCodes::toX11(keyCode);
        if (!x11) {
            return false;
        }
        const Grab grab{*x11, x11Modifiers(modifiers)};
        std::array<xcb_void_cookie_t, kLockVariants.size()> cookies{};
        // All variants are requested before any answer is awaited, which saves waiting on the
        // server after each one.
        for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
            // With both modes asynchronous, keyboard and pointer go on working during the grab and
            // no call is needed to release held-up events.
            cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | kLockVariants[i], grab.keyCode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
        // Every variant is checked before answering: a key another program
        // holds is refused here, not later.
        bool refused = false;
        for (const xcb_void_cookie_t cookie : cookies) {
            // The loop goes on after a refusal so that each cookie's answer is collected; XCB
            // keeps the error of a checked request until it is asked for.
            const XcbReply error(xcb_request_check(m_connection, cookie));
            refused = refused || static_cast<bool>(error);
        }
        // One refused variant refuses the key. The granted ones are handed back, as the key would
        // otherwise work in some lock states and not in others.
        if (refused) {
            ungrab(grab);
            xcb_flush(m_connection);
            return false;
        }
        m_grabs.insert(id, grab);
        return true;
    }

    void release(quint32 id) override
    {
        const auto found = m_grabs.find(id);
        if (found == m_grabs.end()) {
            return;
        }
        // Copied because the erase invalidates the iterator. The entry goes before the scan so
        // that it does not count as another holder of its own key.
        const Grab grab = *found;
        m_grabs.erase(found);
        // Another id may hold the same key (a replacement registered before
        // the old one is given back): keep the X grab for it.
        for (const Grab &other : std::as_const(m_grabs)) {
            if (other.keyCode == grab.keyCode && other.modifiers == grab.modifiers) {
                return;
            }
        }
        ungrab(grab);
        xcb_flush(m_connection);
    }

    // Returning true keeps a matched press from Qt's own handling; anything else passes through
    // untouched.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The high bit marks events made with SendEvent; masking it off leaves the event type.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
            return false;
        }
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        if (press->event != m_root) {
            return false;
        }
        const quint16 modifiers = press->state & kMatchedMask;
        for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
            if (it->keyCode == press->detail && it->modifiers == modifiers) {
                // The action may give keys back: it runs after this event.
                const quint32 id = it.key();
                // `alive` is tested first because `onPressed` and `m_grabs` are gone once the
                // registrar is. The lookup by id then drops a press whose key was released in the
                // meantime.
                QTimer::singleShot(0, qApp, [this, id, alive = QPointer<QObject>(m_guard.get())] {
                    if (alive && onPressed && m_grabs.contains(id)) {
                        onPressed(id);
                    }
                });
                return true;
            }
        }
        return false;
    }

private:
    // A key in X11 terms, without lock bits; those are added when grabbing and ungrabbing.
    struct Grab {
        quint8 keyCode;
        quint16 modifiers;
    };

    // Queues the requests without flushing; each caller flushes afterwards.
    void ungrab(const Grab &grab)
    {
        for (const quint16 variant : kLockVariants) {
            xcb_ungrab_key(m_connection, grab.keyCode, m_root, grab.modifiers | variant);
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QHash<quint32, Grab> m_grabs;
    // Carries no data: its destruction together with the registrar is what clears the QPointer in
    // a pending press.
    std::unique_ptr<QObject> m_guard = std::make_unique<QObject>();
};

class NoHotKeyRegistrar final : public HotKeyRegistrar {
public:
    bool grab(quint32, quint16, quint32) override { return false; }
    void release(quint32) override {}
};

} // namespace

// The trial runs on a separate connection, so a key this program already holds through its
// registrar is reported as held too. False also covers a key without an X11 code and a display
// that cannot be opened.
bool HotKeyRegistrar::heldElsewhere(quint16 keyCode, quint32 modifiers)
{
    const auto x11 = KeyCodes::toX11(keyCode);
    X11Connection x;
    if (!x11 || !x.isOpen()) {
        return false;
    }
    xcb_connection_t *connection = x.get();
    const xcb_window_t root = x.root();
    const quint16 mask = x11Modifiers(modifiers);
    std::array<xcb_void_cookie_t, kLockVariants.size()> cookies{};
    for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 1, root, mask | kLockVariants[i], *x11, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        const XcbReply error(xcb_request_check(connection, cookie));
        refused = refused || static_cast<bool>(error);
    }
    // Our own trial grabs end with the connection.
    return refused;
}

std::unique_ptr<HotKeyRegistrar> HotKeyRegistrar::live()
{
    // Null is passed down this chain, so a missing application, a platform other than X11 or a
    // missing screen all end at the same check.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const xcb_screen_t *screen = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (!screen) {
        return std::make_unique<NoHotKeyRegistrar>();
    }
    return std::make_unique<X11HotKeyRegistrar>(connection, screen->root);
}

} // namespace vx
