#include "platform/foreground_app.h"

#include "platform/key_codes.h"
#include "platform/x11_connection.h"

#include <QFileInfo>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstring>

namespace vx {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const XcbReply reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is missing.
QList<quint32> values32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 64);
    const XcbReply reply(xcb_get_property_reply(connection, cookie, nullptr));
    QList<quint32> values;
    if (!reply || reply->format != 32) {
        return values;
    }
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        values << data[i];
    }
    return values;
}

QByteArray bytes(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_STRING, 0, 256);
    const XcbReply reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

class X11ForegroundApp final : public ForegroundApp {
public:
    X11ForegroundApp()
    {
        if (m_x.isOpen()) {
            xcb_connection_t *c = m_x.get();
            m_active = internAtom(c, "_NET_ACTIVE_WINDOW");
            m_pid = internAtom(c, "_NET_WM_PID");
            m_type = internAtom(c, "_NET_WM_WINDOW_TYPE");
            m_desktop = internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
        }
    }

    std::optional<ForegroundWindow> active() const override
    {
        if (!m_x.isOpen() || m_active == XCB_ATOM_NONE) {
            return std::nullopt;
        }
        xcb_connection_t *c = m_x.get();
        const QList<quint32> active = values32(c, m_x.root(), m_active, XCB_ATOM_WINDOW);
        if (active.isEmpty() || active.first() == XCB_WINDOW_NONE) {
            return std::nullopt;
        }
        ForegroundWindow window;
        window.window = active.first();
        const QList<quint32> pid = values32(c, window.window, m_pid, XCB_ATOM_CARDINAL);
        if (pid.isEmpty()) {
            return std::nullopt;
        }
        window.pid = pid.first();
        window.desktop = values32(c, window.window, m_type, XCB_ATOM_ATOM).contains(m_desktop);
        const QList<QByteArray> names = bytes(c, window.window, XCB_ATOM_WM_CLASS).split('\0');
        window.terminal = isTerminalClass(QString::fromLatin1(names.value(0)), QString::fromLatin1(names.value(1)));
        return window;
    }

    void activate(quint32 window) override
    {
        if (!m_x.isOpen() || m_active == XCB_ATOM_NONE) {
            return;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_active;
        event.data.data32[0] = 2; // a pager's request, which window managers honour
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_x.get(), 0, m_x.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_x.get());
    }

    bool isRunning(qint64 pid) const override
    {
        return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
    }

private:
    X11Connection m_x;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    xcb_atom_t m_desktop = XCB_ATOM_NONE;
};

class XTestKeyPoster final : public KeyPoster {
public:
    XTestKeyPoster()
    {
        if (!m_x.isOpen()) {
            return;
        }
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_x.get(), &xcb_test_id);
        m_available = extension && extension->present;
    }

    bool isAvailable() const override { return m_available; }

    bool post(quint16 keyCode, const QList<quint16> &modifiers) override
    {
        if (!m_available) {
            return false;
        }
        QList<quint8> held;
        for (quint16 modifier : modifiers) {
            const std::optional<quint8> code = KeyCodes::toX11(modifier);
            if (!code) {
                return false;
            }
            held << *code;
        }
        const std::optional<quint8> key = KeyCodes::toX11(keyCode);
        if (!key) {
            return false;
        }
        xcb_connection_t *c = m_x.get();
        for (quint8 code : held) {
            xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        xcb_test_fake_input(c, XCB_KEY_PRESS, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        for (auto it = held.crbegin(); it != held.crend(); ++it) {
            xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        return xcb_flush(c) > 0 && xcb_connection_has_error(c) == 0;
    }

private:
    X11Connection m_x;
    bool m_available = false;
};

} // namespace

bool ForegroundApp::isTerminalClass(const QString &instance, const QString &className)
{
    for (const QString &name : {instance, className}) {
        const QString lower = name.toLower();
        if (lower.contains(QLatin1String("term")) || lower == QLatin1String("konsole") ||
            lower == QLatin1String("kitty") || lower == QLatin1String("alacritty") ||
            lower == QLatin1String("tilix") || lower == QLatin1String("guake") || lower == QLatin1String("wezterm")) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<ForegroundApp> ForegroundApp::live()
{
    return std::make_unique<X11ForegroundApp>();
}

std::unique_ptr<KeyPoster> KeyPoster::live()
{
    return std::make_unique<XTestKeyPoster>();
}

} // namespace vx
