/*
 * Finds the character a key types by fetching the keyboard's keymap from the X server and letting
 * xkbcommon evaluate the key. The connection and the XKB extension are set up once, in the
 * constructor; each character() call then fetches the keymap and layout anew. A step that fails
 * ends in nullopt.
 */
#include "platform/key_characters.h"
#include "platform/key_codes.h"
#include "platform/x11_connection.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

namespace vx {

namespace {

// Calls Unref once at scope end, so the early returns in character() release what was created
// before them. Copying is deleted because a copy would release the same object twice.
template <typename T, void (*Unref)(T *)>
struct XkbOwned {
    T *value;
    explicit XkbOwned(T *v) : value(v) {}
    ~XkbOwned()
    {
        if (value) {
            Unref(value);
        }
    }
    XkbOwned(const XkbOwned &) = delete;
    XkbOwned &operator=(const XkbOwned &) = delete;
};

class XkbKeyCharacters final : public KeyCharacters {
public:
    XkbKeyCharacters()
    {
        // The open check comes first, so the extension is not set up on a connection that failed.
        m_ready = m_connection.isOpen() &&
                  xkb_x11_setup_xkb_extension(m_connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                                              XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                              nullptr, nullptr, nullptr, nullptr) == 1;
    }

    std::optional<QString> character(quint16 keyCode) const override
    {
        const auto x11 = KeyCodes::toX11(keyCode);
        if (!m_ready || !x11) {
            return std::nullopt;
        }
        // The keymap and the layout in use are read each time: the user may
        // switch layouts while the application runs.
        const int32_t device = xkb_x11_get_core_keyboard_device_id(m_connection.get());
        if (device < 0) {
            return std::nullopt;
        }
        const XkbOwned<xkb_context, xkb_context_unref> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (!context.value) {
            return std::nullopt;
        }
        const XkbOwned<xkb_keymap, xkb_keymap_unref> keymap(
            xkb_x11_keymap_new_from_device(context.value, m_connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap.value) {
            return std::nullopt;
        }
        const XkbOwned<xkb_state, xkb_state_unref> current(
            xkb_x11_state_new_from_device(keymap.value, m_connection.get(), device));
        // A fresh state has no modifiers set, unlike `current`, which mirrors the keyboard and
        // serves only to tell the layout.
        const XkbOwned<xkb_state, xkb_state_unref> plain(xkb_state_new(keymap.value));
        if (!current.value || !plain.value) {
            return std::nullopt;
        }
        const xkb_layout_index_t layout = xkb_state_serialize_layout(current.value, XKB_STATE_LAYOUT_EFFECTIVE);
        // The zeros clear all modifiers and the layout goes in as the locked one, so a held Shift
        // or an active Caps Lock does not change the answer.
        xkb_state_update_mask(plain.value, 0, 0, 0, 0, 0, layout);
        std::array<char, 16> text{};
        const int length = xkb_state_key_get_utf8(plain.value, *x11, text.data(), text.size());
        // The length leaves out the closing NUL and may exceed the buffer: 15 bytes fit, while 16
        // or more mean the text was cut off.
        if (length <= 0 || std::size_t(length) >= text.size()) {
            return std::nullopt;
        }
        return QString::fromUtf8(text.data(), length);
    }

private:
    X11Connection m_connection;
    bool m_ready = false;
};

} // namespace

std::unique_ptr<KeyCharacters> KeyCharacters::live()
{
    return std::make_unique<XkbKeyCharacters>();
}

} // namespace vx
