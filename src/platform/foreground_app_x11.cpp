/*
 * Reads the active window from X properties, asks the window manager to bring one forward, and
 * fakes key strokes through XTest. X11ForegroundApp looks its atoms up once, then reads the
 * properties afresh for each question and leaves it to textEntryOf() to tell how the window takes
 * text. XTestKeyPoster works out all key codes before it sends anything, so text that cannot be
 * typed is refused before the first stroke. Characters without a key borrow empty key codes, which
 * stay in m_lent from type() until giveBackKeys(). Without an X connection both classes can still
 * be made, and their X requests are skipped.
 */
#include "platform/foreground_app.h"

#include "platform/key_codes.h"
#include "platform/x11_connection.h"

#include <QFileInfo>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstring>
#include <optional>
#include <utility>

namespace vx {

namespace {

// The 0 lets the server create the atom when nobody has yet, so XCB_ATOM_NONE comes back only when
// the request fails.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const XcbReply reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is missing.
QList<quint32> values32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // The length is in 32-bit units, so at most 64 values are read. A property of another type
    // comes back without a value, which also ends in an empty list.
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
    // 256 units of four bytes, so at most 1024 bytes. Embedded zero bytes are kept for the caller
    // to split at.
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
        // A window that names no process counts as none active, so a returned pid was always read
        // from the property.
        if (pid.isEmpty()) {
            return std::nullopt;
        }
        window.pid = pid.first();
        window.desktop = values32(c, window.window, m_type, XCB_ATOM_ATOM).contains(m_desktop);
        // WM_CLASS holds two strings, each ended by a zero byte: "xterm\0XTerm\0" splits into
        // "xterm", "XTerm" and an empty rest. Without the property both names are empty, which
        // leads to TextEntry::paste.
        const QList<QByteArray> names = bytes(c, window.window, XCB_ATOM_WM_CLASS).split('\0');
        window.entry = textEntryOf(QString::fromLatin1(names.value(0)), QString::fromLatin1(names.value(1)));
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
        // Goes to the root window with the substructure masks, which is where a window manager
        // listens, and not to the window itself. No answer is awaited, so nothing here tells
        // whether the request was obeyed.
        xcb_send_event(m_x.get(), 0, m_x.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_x.get());
    }

    bool isRunning(qint64 pid) const override
    {
        // The first test rules out 0, the pid of a ForegroundWindow not filled in.
        return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
    }

    bool sameProgram(quint32 window, quint32 other) const override
    {
        if (!m_x.isOpen() || window == XCB_WINDOW_NONE || other == XCB_WINDOW_NONE) {
            return false;
        }
        // The server hands each connection a base for the ids it makes; the
        // bits outside the mask are that base.
        const quint32 mask = xcb_get_setup(m_x.get())->resource_id_mask;
        // With a mask of 0x001fffff, windows 0x03a00007 and 0x03a00123 both have the base
        // 0x03a00000 and so share a connection; 0x03c00007 has another base.
        return (window & ~mask) == (other & ~mask);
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
        // Every code is translated before the first press, since giving up halfway would leave a
        // modifier held down.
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
        // Released in reverse: Ctrl, Shift and V go down in that order, then V, Shift and Ctrl
        // come up.
        for (auto it = held.crbegin(); it != held.crend(); ++it) {
            xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        // Tells that the requests were written out, not that the server has carried them out;
        // type() waits for that.
        return xcb_flush(c) > 0 && xcb_connection_has_error(c) == 0;
    }

    bool type(const QString &text) override
    {
        if (!m_available) {
            return false;
        }
        xcb_connection_t *c = m_x.get();
        // Read anew on each call, as the layout may have changed and codes still lent by an
        // earlier call carry keysyms that can be found and used again.
        Keymap map = keymap();
        // Two levels are needed, plain and Shift, and lend() writes both columns. A mapping that
        // could not be read has 0 and stops here too.
        if (map.perCode < 2) {
            return false;
        }
        const std::optional<xcb_keycode_t> shift = map.find(kShiftLeft);
        // Each character: its key, and whether Shift goes with it.
        QList<std::pair<xcb_keycode_t, bool>> strokes;
        QList<std::pair<xcb_keycode_t, xcb_keysym_t>> lend;
        // On a US layout "Aéé" becomes three strokes. A is the Shift level of a key; the first é
        // (0xe9) has no key and borrows a spare code; the second finds é as a plain key, because
        // lend() has put it in the local map. Nothing has been sent yet, so returning false for
        // lack of a spare leaves the keyboard untouched.
        for (const char32_t character : text.toUcs4()) {
            const xcb_keysym_t keysym = keysymOf(character);
            if (const auto found = map.findAt(keysym, 0)) {
                strokes.append({*found, false});
            } else if (const auto shifted = map.findAt(keysym, 1); shifted && shift) {
                strokes.append({*shifted, true});
            } else {
                const std::optional<xcb_keycode_t> spare = map.lend(keysym);
                if (!spare) {
                    return false;
                }
                lend.append({*spare, keysym});
                strokes.append({*spare, false});
            }
        }
        // Sent ahead of the strokes: the server handles a connection's requests in order, so each
        // lent code has its keysym by the time it is pressed.
        for (const auto &[code, keysym] : lend) {
            // Both levels, so that a Shift or Caps Lock held changes nothing.
            QList<xcb_keysym_t> row(map.perCode, XCB_NO_SYMBOL);
            row[0] = keysym;
            row[1] = keysym;
            xcb_change_keyboard_mapping(c, 1, code, map.perCode, row.constData());
            m_lent.append(code);
        }
        for (const auto &[code, shifted] : strokes) {
            if (shifted) {
                xcb_test_fake_input(c, XCB_KEY_PRESS, *shift, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            }
            xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            if (shifted) {
                xcb_test_fake_input(c, XCB_KEY_RELEASE, *shift, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            }
        }
        // A round trip: every request above was carried out.
        const XcbReply sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return sync && xcb_connection_has_error(c) == 0;
    }

    void giveBackKeys() override
    {
        if (!m_available || m_lent.isEmpty()) {
            return;
        }
        xcb_connection_t *c = m_x.get();
        const Keymap map = keymap();
        // At least one column, so that the codes can be cleared even when the mapping could not be
        // read.
        const QList<xcb_keysym_t> row(qMax(map.perCode, 1), XCB_NO_SYMBOL);
        // exchange() empties m_lent as the loop takes the list over, so a second call has nothing
        // to do.
        for (const xcb_keycode_t code : std::exchange(m_lent, {})) {
            xcb_change_keyboard_mapping(c, 1, code, quint8(row.size()), row.constData());
        }
        xcb_flush(c);
    }

private:
    static constexpr xcb_keysym_t kShiftLeft = 0xffe1;

    // The keyboard's mapping: for each key code, `perCode` keysyms (plain,
    // with Shift, then the groups').
    struct Keymap {
        xcb_keycode_t first = 0;
        int perCode = 0;
        QList<xcb_keysym_t> keysyms;
        QList<xcb_keycode_t> lent;

        int codes() const { return perCode > 0 ? int(keysyms.size()) / perCode : 0; }
        // Rows lie one after another: with perCode 7, index 30 and column 1 is element 211, and
        // with first 8 that row belongs to key code 38.
        xcb_keysym_t at(int index, int column) const { return keysyms.at(index * perCode + column); }

        // Looks at one column only, since type() must know whether Shift is needed. The lowest
        // matching code wins.
        std::optional<xcb_keycode_t> findAt(xcb_keysym_t keysym, int column) const
        {
            for (int i = 0; i < codes(); ++i) {
                if (at(i, column) == keysym) {
                    return xcb_keycode_t(first + i);
                }
            }
            return std::nullopt;
        }
        std::optional<xcb_keycode_t> find(xcb_keysym_t keysym) const
        {
            for (int i = 0; i < codes(); ++i) {
                for (int column = 0; column < perCode; ++column) {
                    if (at(i, column) == keysym) {
                        return xcb_keycode_t(first + i);
                    }
                }
            }
            return std::nullopt;
        }
        // A key code without any keysym, from the top, marked for `keysym`
        // (one code per keysym however often it comes).
        std::optional<xcb_keycode_t> lend(xcb_keysym_t keysym)
        {
            for (int i = codes() - 1; i >= 0; --i) {
                const auto code = xcb_keycode_t(first + i);
                bool empty = true;
                // A keysym in any column makes the key one in use, not to be lent.
                for (int column = 0; column < perCode && empty; ++column) {
                    empty = at(i, column) == XCB_NO_SYMBOL;
                }
                if (empty && !lent.contains(code)) {
                    lent.append(code);
                    keysyms[i * perCode] = keysym;
                    keysyms[i * perCode + 1] = keysym;
                    return code;
                }
            }
            return std::nullopt;
        }
    };

    Keymap keymap() const
    {
        Keymap map;
        xcb_connection_t *c = m_x.get();
        const xcb_setup_t *setup = xcb_get_setup(c);
        map.first = setup->min_keycode;
        // Both ends count: key codes 8 to 255 are 248 codes.
        const auto count = quint8(setup->max_keycode - setup->min_keycode + 1);
        const XcbReply reply(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, map.first, count), nullptr));
        if (!reply) {
            return map;
        }
        map.perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
        // Copied, as the array lies inside the reply, which does not outlive this method.
        map.keysyms = QList<xcb_keysym_t>(keysyms, keysyms + length);
        return map;
    }

    // X's keysym for a character: Latin-1 as itself, a few controls by
    // name, everything else in the Unicode range.
    static xcb_keysym_t keysymOf(char32_t character)
    {
        switch (character) {
        case U'\n':
        case U'\r':
            return 0xff0d;
        case U'\t':
            return 0xff09;
        default:
            break;
        }
        if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)) {
            return character;
        }
        // The euro sign, U+20AC, becomes 0x010020ac, while é, U+00E9, was returned above as 0xe9.
        return 0x01000000 | character;
    }

    X11Connection m_x;
    bool m_available = false;
    // Codes whose mapping on the server type() has changed and giveBackKeys() has yet to clear.
    QList<xcb_keycode_t> m_lent;
};

} // namespace

TextEntry ForegroundApp::textEntryOf(const QString &instance, const QString &className)
{
    // Terminals known to paste the clipboard with Ctrl+Shift+V. Any other
    // terminal (xterm pastes only its selection, with the mouse or
    // Shift+Insert) gets the text typed.
    static const QStringList pasting{
        QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"), QStringLiteral("konsole"),
        QStringLiteral("kitty"), QStringLiteral("alacritty"), QStringLiteral("tilix"), QStringLiteral("guake"),
        QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("wezterm"), QStringLiteral("xfce4-terminal"),
        QStringLiteral("terminator"), QStringLiteral("mate-terminal"), QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"), QStringLiteral("terminology"), QStringLiteral("foot"), QStringLiteral("tilda"),
        QStringLiteral("sakura"), QStringLiteral("yakuake"), QStringLiteral("deepin-terminal"),
        QStringLiteral("kgx"), QStringLiteral("org.gnome.console")};
    // Compared whole, since a name as short as "st" occurs inside many others.
    static const QStringList typing{QStringLiteral("rxvt"), QStringLiteral("urxvt"), QStringLiteral("st"),
                                    QStringLiteral("st-256color"), QStringLiteral("aterm"), QStringLiteral("eterm")};
    bool terminal = false;
    // Either name may decide. A listed pasting terminal returns at once and so wins over the
    // looser test for "term": "gnome-terminal-server" gives terminalPaste, while "xterm" is in
    // neither list and gives typing.
    for (const QString &name : {instance, className}) {
        const QString lower = name.toLower();
        if (pasting.contains(lower)) {
            return TextEntry::terminalPaste;
        }
        terminal = terminal || lower.contains(QLatin1String("term")) || typing.contains(lower);
    }
    return terminal ? TextEntry::typing : TextEntry::paste;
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
