#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace vx {

// How a window takes text from another program. Most paste the clipboard
// with Ctrl+V; most terminals with Ctrl+Shift+V, as Ctrl+V is a key of the
// program they run; some (xterm and its kin) paste no clipboard with keys at
// all, and get the text typed, key by key.
enum class TextEntry { paste, terminalPaste, typing };

// The window in front of the desktop and the process that owns it, as the
// window manager tells it.
struct ForegroundWindow {
    quint32 window = 0;
    qint64 pid = 0;
    // From its class (WM_CLASS).
    TextEntry entry = TextEntry::paste;
    // The desktop's own background window.
    bool desktop = false;

    bool operator==(const ForegroundWindow &) const = default;
};

// The active window of the desktop. On X11 the window manager's
// _NET_ACTIVE_WINDOW and _NET_WM_PID; elsewhere nothing is known.
class ForegroundApp {
public:
    virtual ~ForegroundApp() = default;
    // None when no window is active or the desktop does not say.
    virtual std::optional<ForegroundWindow> active() const = 0;
    // Asks the window manager to bring `window` to the front and give it the
    // keyboard.
    virtual void activate(quint32 window) = 0;
    // Whether the process still runs.
    virtual bool isRunning(qint64 pid) const = 0;
    // Whether two windows come from one program (one connection to the
    // display): a program asks for the clipboard from a window of its own,
    // often an unmapped one, never the one in front.
    virtual bool sameProgram(quint32 window, quint32 other) const = 0;

    static std::unique_ptr<ForegroundApp> live();
    // How a window of this class (WM_CLASS, instance and class) takes text.
    static TextEntry textEntryOf(const QString &instance, const QString &className);
};

// Simulated key presses delivered to whatever window has the keyboard: the
// X server's XTest extension.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;
    // False where keys cannot be posted (no X server or no XTest).
    virtual bool isAvailable() const = 0;
    // A press and release of `keyCode` with `modifiers` held around it (key
    // codes as everywhere, 59 left Control); false when nothing was posted.
    virtual bool post(quint16 keyCode, const QList<quint16> &modifiers) = 0;
    // Types `text` key by key; a character the keyboard has no key for goes
    // through a spare key code lent to it until `giveBackKeys`. False when
    // not all of it could be typed (then nothing was).
    virtual bool type(const QString &text) = 0;
    // Returns the lent key codes to nothing. A program reads a key's meaning
    // when it handles the key, so only once it had time for the keys typed.
    virtual void giveBackKeys() = 0;

    static std::unique_ptr<KeyPoster> live();
};

} // namespace vx
