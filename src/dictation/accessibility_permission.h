#pragma once

#include "speech/hold_hotkey.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace vx {

// What dictation anywhere needs from this desktop, as probes: a microphone
// (an input device), posting the paste keys (XTest), watching the hold key
// (XInput2) and reading other applications' focus (the accessibility bus).
// Nothing here can be granted by asking: the desktop has it or not. Under
// Wayland none of it reaches other applications.
class AccessibilityPermission {
public:
    enum class Pane { accessibility, inputMonitoring, microphone };

    struct State {
        bool listen = false;
        bool post = false;
        bool accessibility = false;
        bool microphone = false;

        bool operator==(const State &) const = default;
    };

    struct Probes {
        std::function<State()> state;
        // A Wayland session: other applications are out of reach.
        bool wayland = false;
        // Starts a program with arguments; false when it is not there.
        std::function<bool(const QString &program, const QStringList &arguments)> launch;
        std::function<void(const QUrl &)> openUrl;
        // The page that explains what dictation needs on this desktop.
        QUrl helpPage;
        // Whether another program holds a key (platform/key_codes.h) with
        // the hot-key registrar's modifier bits.
        std::function<bool(quint16 keyCode, quint32 modifiers)> heldElsewhere;
    };

    // One key of a hold key as another program would take it: the key with
    // the modifiers the chord's other keys hold down when it is pressed.
    struct KeyGrab {
        quint16 keyCode = 0;
        quint32 modifiers = 0;
        bool operator==(const KeyGrab &) const = default;
    };

    explicit AccessibilityPermission(Probes probes) : m_probes(std::move(probes)) {}

    State state() const { return m_probes.state ? m_probes.state() : State{}; }
    bool isWayland() const { return m_probes.wayland; }

    // Asks for what is missing; there is nothing to ask on this desktop, so
    // it writes the state to the log.
    void requestAll() const;
    // Opens the desktop's settings at the page nearest to `pane`, else the
    // help page.
    void openSettings(Pane pane) const;
    // Whether another program holds a key of `hotkey`, so that both act on
    // it (a key grab of its own also keeps it from the other applications).
    bool keyHeldElsewhere(const HoldHotkey &hotkey) const;
    // The grabs that would take `hotkey` from us: each of its keys, with the
    // modifiers of its other keys (Ctrl, Alt, Shift, Super; Fn has none).
    static QList<KeyGrab> grabsOf(const HoldHotkey &hotkey);

    // "voice permissions: listen=… post=… ax=… mic=…".
    void logState() const;

    static QString logLine(const State &state);
    static AccessibilityPermission live();

private:
    Probes m_probes;
};

} // namespace vx
