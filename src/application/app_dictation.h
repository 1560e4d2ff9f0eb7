#pragma once

#include "application/dictation_port.h"
#include "dictation/accessibility_permission.h"
#include "dictation/dictation_controller.h"
#include "dictation/hold_voice.h"

#include <QList>
#include <QSslCertificate>

#include <functional>
#include <memory>

class QQmlEngine;
class QSoundEffect;

namespace vx {

class APIClient;
class Clipboard;
class Defaults;
class DictationCoordinator;
class DictationHistory;
class DictationOutput;
class EditorServices;
class FocusProbe;
class ForegroundApp;
class KeyPoster;
class LiveHoldKey;
class MicrophoneShare;
class PillPanelController;
class ScreenWindowLister;
class ScribeClient;
class TextInserter;
class VocabularyStore;
class VoiceEngine;
class VoiceSettings;
class VoiceSettingsView;
class VoiceSettingsWindowController;
class VoiceTokenProvider;
struct Paths;

// Voice in the running application: the voice memos of note blocks, kept
// per user under the data directory's "dictations"; the in-app hold voice;
// and hold-a-key dictation anywhere on the desktop, with its pill, its
// settings window and the permissions it needs. The three share one speech
// key provider and vocabulary.
class AppDictation final : public DictationPort {
public:
    // `api`, `defaults`, `history` and `engine` outlive this; `trusted` are
    // the extra CAs of the speech service's socket.
    AppDictation(std::shared_ptr<APIClient> api, Defaults &defaults, std::shared_ptr<Clock> clock, const Paths &paths,
                 QList<QSslCertificate> trusted, DictationHistory &history, QQmlEngine &engine);
    ~AppDictation() override;

    DictationController &memos() { return *m_memos; }
    HoldVoice &holdVoice() { return *m_holdVoice; }
    VoiceTokenProvider &tokens() { return *m_tokens; }
    VocabularyStore &vocabulary() { return *m_vocabulary; }
    VoiceSettings &settings() { return *m_settings; }
    DictationCoordinator &coordinator() { return *m_coordinator; }
    // The microphone of the hold voice and of hold-a-key dictation, shared
    // with the meeting copilot.
    MicrophoneShare &microphone() { return *m_microphone; }
    const AccessibilityPermission &permission() const { return m_permission; }

    // Memo statuses and levels go to every started page of their note in
    // `pages` (sticky windows and tabs alike), which outlives this; a
    // dictation over this application goes to the page with the keyboard.
    void deliverTo(EditorServices &pages);

    // "Ajustes de voz", made on first use and kept.
    void showSettings();
    // The "Voz" menu's switch: turning it on writes the permissions' state.
    void setEnabled(bool enabled);

    void activate() override;
    void useUser(const QString &userId) override;
    void reset(SignOutReason reason) override;
    QCoro::Task<> finishForQuit(Millis limit) override;

private:
    std::shared_ptr<Clock> m_clock;
    Defaults &m_defaults;
    QQmlEngine &m_engine;
    std::unique_ptr<VoiceTokenProvider> m_tokens;
    std::unique_ptr<VocabularyStore> m_vocabulary;
    std::unique_ptr<HoldVoice> m_holdVoice;
    std::unique_ptr<DictationController> m_memos;
    EditorServices *m_pages = nullptr;

    std::unique_ptr<VoiceSettings> m_settings;
    AccessibilityPermission m_permission;
    std::unique_ptr<LiveHoldKey> m_holdKey;
    std::unique_ptr<ForegroundApp> m_foreground;
    std::unique_ptr<FocusProbe> m_focus;
    std::unique_ptr<KeyPoster> m_keys;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<ScreenWindowLister> m_windows;
    std::unique_ptr<TextInserter> m_inserter;
    std::unique_ptr<DictationOutput> m_output;
    std::unique_ptr<ScribeClient> m_scribe;
    std::unique_ptr<PillPanelController> m_pill;
    std::unique_ptr<QSoundEffect> m_startSound;
    std::unique_ptr<QSoundEffect> m_stopSound;
    std::unique_ptr<DictationCoordinator> m_coordinator;
    std::unique_ptr<MicrophoneShare> m_microphone;
    std::unique_ptr<VoiceSettingsView> m_settingsView;
    std::unique_ptr<VoiceSettingsWindowController> m_settingsWindow;
};

} // namespace vx

namespace vx {

class ApplicationMenus;
struct MenuItem;

// The "Voz" submenu: the switch "Ditar com a tecla" and "Ajustes de voz…".
MenuItem voiceMenu(bool enabled, std::function<void()> toggle, std::function<void()> openSettings);

// Puts the "Voz" submenu in the menus (they show it only while signed in),
// following the switch.
void wireVoiceMenu(ApplicationMenus &menus, AppDictation &dictation);

} // namespace vx
