#include "platform/key_codes.h"
#include "platform/key_event_source.h"
#include "platform/x11_connection.h"

#include <QSet>
#include <QSocketNotifier>

#include <xcb/xinput.h>

namespace vx {

namespace {

class X11KeyEventSource final : public KeyEventSource {
public:
    X11KeyEventSource()
    {
        if (!m_connection.isOpen()) {
            return;
        }
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection.get(), &xcb_input_id);
        if (!extension || !extension->present) {
            return;
        }
        const XcbReply version(xcb_input_xi_query_version_reply(
            m_connection.get(), xcb_input_xi_query_version(m_connection.get(), 2, 2), nullptr));
        if (!version || version->major_version < 2) {
            return;
        }
        m_opcode = extension->major_opcode;
        m_available = true;
    }

    bool isAvailable() const override { return m_available; }

    bool start(std::function<void(const KeyEvent &)> handler) override
    {
        m_handler = std::move(handler);
        if (!m_available) {
            return false;
        }
        if (!m_notifier) {
            select(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
            m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection.get()),
                                                           QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
        }
        return true;
    }

    void stop() override
    {
        if (m_notifier) {
            m_notifier.reset();
            select(0);
        }
        m_handler = nullptr;
        m_down.clear();
        m_modifiersDown.clear();
    }

private:
    void select(quint32 mask)
    {
        struct {
            xcb_input_event_mask_t head;
            quint32 mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(m_connection.get(), m_connection.root(), 1, &selection.head);
        xcb_flush(m_connection.get());
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get())) {
            const XcbReply owned(event);
            if ((event->response_type & 0x7f) != XCB_GE_GENERIC) {
                continue;
            }
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (generic->extension != m_opcode) {
                continue;
            }
            if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
                const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
                deliver(quint8(raw->detail), generic->event_type == XCB_INPUT_RAW_KEY_PRESS);
            }
        }
    }

    void deliver(quint8 x11KeyCode, bool pressed)
    {
        const auto keyCode = KeyCodes::fromX11(x11KeyCode);
        if (!keyCode || !m_handler) {
            return;
        }
        const bool wasDown = m_down.contains(*keyCode);
        if (pressed) {
            m_down.insert(*keyCode);
        } else {
            m_down.remove(*keyCode);
        }
        KeyEvent event;
        event.keyCode = *keyCode;
        if (modifierKeyInfo(*keyCode)) {
            if (wasDown == pressed) {
                return;
            }
            if (pressed) {
                m_modifiersDown.insert(*keyCode);
            } else {
                m_modifiersDown.remove(*keyCode);
            }
            event.type = KeyEvent::Type::flagsChanged;
        } else {
            event.type = pressed ? KeyEvent::Type::keyDown : KeyEvent::Type::keyUp;
            event.isRepeat = pressed && wasDown;
        }
        event.flags = KeyCodes::flagsOf(m_modifiersDown);
        m_handler(event);
    }

    X11Connection m_connection;
    bool m_available = false;
    quint8 m_opcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(const KeyEvent &)> m_handler;
    QSet<quint16> m_down;
    QSet<quint16> m_modifiersDown;
};

class X11KeyStateProbe final : public KeyStateProbe {
public:
    std::optional<bool> isDown(quint16 keyCode) const override
    {
        const auto x11 = KeyCodes::toX11(keyCode);
        if (!x11 || !m_connection.isOpen()) {
            return std::nullopt;
        }
        const XcbReply keymap(
            xcb_query_keymap_reply(m_connection.get(), xcb_query_keymap(m_connection.get()), nullptr));
        if (!keymap) {
            return std::nullopt;
        }
        return (keymap->keys[*x11 / 8] & (1 << (*x11 % 8))) != 0;
    }

private:
    X11Connection m_connection;
};

} // namespace

std::unique_ptr<KeyEventSource> KeyEventSource::live()
{
    return std::make_unique<X11KeyEventSource>();
}

std::unique_ptr<KeyStateProbe> KeyStateProbe::live()
{
    return std::make_unique<X11KeyStateProbe>();
}

} // namespace vx
