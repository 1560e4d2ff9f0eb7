/*
 * Tells what dictation can reach on this desktop and takes the person to the settings or a help
 * page. Everything it learns or opens goes through the probes: live() fills them from the real
 * desktop, and a method whose probe is empty falls back to a default or does nothing. The session
 * type is read once, in live(), while the state is probed afresh at each call. keyHeldElsewhere()
 * splits the hold key into single grabs with grabsOf() and asks the probe about them until one is
 * taken.
 */
#include "dictation/accessibility_permission.h"

#include "platform/app_config.h"
#include "platform/focus_probe.h"
#include "platform/hot_key_registrar.h"
#include "platform/key_codes.h"
#include "platform/foreground_app.h"
#include "platform/key_event_source.h"
#include "platform/logging.h"
#include "platform/workspace.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace vx {

void AccessibilityPermission::requestAll() const
{
    logState();
}

void AccessibilityPermission::openSettings(Pane pane) const
{
    // GNOME's settings open at a panel; other desktops at their start.
    QString panel;
    switch (pane) {
    case Pane::accessibility: panel = QStringLiteral("universal-access"); break;
    case Pane::inputMonitoring: panel = QStringLiteral("keyboard"); break;
    case Pane::microphone: panel = QStringLiteral("sound"); break;
    }
    // The order matters: systemsettings is tried only when gnome-control-center did not start, and
    // it gets no panel. The help page opens when neither starts or when there is no launch probe.
    if (m_probes.launch && (m_probes.launch(QStringLiteral("gnome-control-center"), {panel}) ||
                            m_probes.launch(QStringLiteral("systemsettings"), {}))) {
        return;
    }
    if (m_probes.openUrl) {
        m_probes.openUrl(m_probes.helpPage);
    }
}

QString AccessibilityPermission::logLine(const State &state)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("voice permissions: listen=%1 post=%2 ax=%3 mic=%4")
        .arg(flag(state.listen), flag(state.post), flag(state.accessibility), flag(state.microphone));
}

void AccessibilityPermission::logState() const
{
    qCInfo(lcVoice).noquote() << logLine(state());
}

QList<AccessibilityPermission::KeyGrab> AccessibilityPermission::grabsOf(const HoldHotkey &hotkey)
{
    const QList<quint16> keys = hotkey.keyCodes();
    // The bit a held key adds to another key's grab; regular keys and Fn add 0.
    const auto bitOf = [](quint16 keyCode) -> quint32 {
        const auto info = modifierKeyInfo(keyCode);
        if (!info) {
            return 0;
        }
        switch (info->flag) {
        case ModifierFlag::control: return HotKeyRegistrar::ctrl;
        case ModifierFlag::option: return HotKeyRegistrar::alt;
        case ModifierFlag::shift: return HotKeyRegistrar::shift;
        case ModifierFlag::command: return HotKeyRegistrar::super;
        default: return 0;
        }
    };
    QList<KeyGrab> grabs;
    for (const quint16 key : keys) {
        // A key's own bit stays out of its grab. Control with a regular key K gives {Control, 0}
        // and {K, ctrl}; Control with Option gives {Control, alt} and {Option, ctrl}.
        quint32 modifiers = 0;
        for (const quint16 other : keys) {
            if (other != key) {
                modifiers |= bitOf(other);
            }
        }
        grabs.append({key, modifiers});
    }
    return grabs;
}

bool AccessibilityPermission::keyHeldElsewhere(const HoldHotkey &hotkey) const
{
    if (!m_probes.heldElsewhere) {
        return false;
    }
    const QList<KeyGrab> grabs = grabsOf(hotkey);
    return std::any_of(grabs.begin(), grabs.end(), [this](const KeyGrab &grab) {
        return m_probes.heldElsewhere(grab.keyCode, grab.modifiers);
    });
}

AccessibilityPermission AccessibilityPermission::live()
{
    Probes probes;
    probes.wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                     !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool wayland = probes.wayland;
    // Takes the flag by value, since `probes` is moved away below. Under Wayland only the
    // microphone is probed and the other three fields stay false.
    probes.state = [wayland] {
        State state;
        state.microphone = !QMediaDevices::audioInputs().isEmpty();
        if (!wayland) {
            state.listen = KeyEventSource::live()->isAvailable();
            state.post = KeyPoster::live()->isAvailable();
            state.accessibility = FocusProbe::live()->isAvailable();
        }
        return state;
    };
    probes.launch = [](const QString &program, const QStringList &arguments) {
        return !QStandardPaths::findExecutable(program).isEmpty() && QProcess::startDetached(program, arguments);
    };
    probes.openUrl = openExternalUrl;
    probes.helpPage = QUrl(QStringLiteral("https://%1/ajuda/ditado").arg(AppConfig::siteHost()));
    // Left empty under Wayland, so keyHeldElsewhere() answers false there.
    if (!probes.wayland) {
        probes.heldElsewhere = &HotKeyRegistrar::heldElsewhere;
    }
    return AccessibilityPermission(std::move(probes));
}

} // namespace vx
