#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace vx {

// The window in front of the desktop and the process that owns it, as the
// window manager tells it.
struct ForegroundWindow {
    quint32 window = 0;
    qint64 pid = 0;
    // Its class names a terminal (pastes with Ctrl+Shift+V).
    bool terminal = false;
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

    static std::unique_ptr<ForegroundApp> live();
    // Whether a window's class (WM_CLASS, instance and class) is a terminal's.
    static bool isTerminalClass(const QString &instance, const QString &className);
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

    static std::unique_ptr<KeyPoster> live();
};

} // namespace vx
