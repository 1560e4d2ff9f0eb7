/*
 * Builds and owns the application's voice features, and puts their switch and settings in the
 * menus. The constructor makes the parts in the order they need one another: the text inserter
 * over the desktop's probes, then the coordinator over inserter, pill and sounds. The settings
 * view and window wait for their first showing. deliverTo() gives memo messages and dictated text
 * their way into the editor pages. Signing out reaches both coordinator and memos, while a change
 * of user and quitting concern the memos alone.
 */
#include "application/app_dictation.h"

#include "application/menus/application_menus.h"
#include "application/menus/menu_item.h"

#include "assistant/scribe_client.h"
#include "dictation/dictation_coordinator.h"
#include "dictation/dictation_output.h"
#include "dictation/live_hold_key.h"
#include "dictation/microphone_share.h"
#include "dictation/pill_panel.h"
#include "dictation/quick_pill_window.h"
#include "dictation/voice_settings_view.h"
#include "dictation/voice_settings_window_controller.h"
#include "editor/editor_host.h"
#include "platform/app_config.h"
#include "platform/clipboard.h"
#include "platform/focus_probe.h"
#include "platform/foreground_app.h"
#include "platform/own_paste.h"
#include "platform/paths.h"
#include "platform/screen_windows.h"
#include "service/api_client.h"
#include "speech/text_inserter.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_engine.h"
#include "speech/voice_settings.h"
#include "speech/voice_token_provider.h"

#include <QCoreApplication>
#include <QSoundEffect>

namespace vx {

namespace {

// The scribe's pace for a dictation: a read every 1.5 s, for at most 180 s.
constexpr Millis kScribePoll = 1500ms;
constexpr Millis kScribeLimit = 180s;
constexpr float kSoundVolume = 0.3f;

// The name picks a file among the built-in resources: "start" gives qrc:/sounds/start.wav. Setting
// the source begins the loading, so effects are made ahead of their first use.
std::unique_ptr<QSoundEffect> sound(const QString &name)
{
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
    effect->setVolume(kSoundVolume);
    return effect;
}

} // namespace

AppDictation::AppDictation(std::shared_ptr<APIClient> api, Defaults &defaults, std::shared_ptr<Clock> clock,
                           const Paths &paths, QList<QSslCertificate> trusted, DictationHistory &history,
                           QQmlEngine &engine)
    : m_clock(clock), m_defaults(defaults), m_engine(engine), m_tokens(VoiceTokenProvider::live(*api)),
      m_vocabulary(std::make_unique<VocabularyStore>(defaults)), m_permission(AccessibilityPermission::live())
{
    // Copies `trusted`; the coordinator's engine below moves the list away, so this has to come
    // first.
    m_holdVoice = HoldVoice::standard(*m_tokens, *m_vocabulary, clock, AppConfig::speechURL(), trusted);
    m_memos = std::make_unique<DictationController>(
        api, [] { return std::make_unique<AudioRecorder>(); }, paths.data(QStringLiteral("dictations")), clock);

    // Hold-a-key dictation.
    m_settings = std::make_unique<VoiceSettings>(defaults);
    m_holdKey = std::make_unique<LiveHoldKey>(m_settings->hotkey(), *clock);
    m_foreground = ForegroundApp::live();
    m_focus = FocusProbe::live();
    m_keys = KeyPoster::live();
    m_clipboard = Clipboard::live();
    m_windows = ScreenWindowLister::live();
    // These are plain pointers to members declared before m_inserter, and so destroyed after it.
    // Keep that order when adding one.
    TextInserter::Parts parts;
    parts.foreground = m_foreground.get();
    parts.focus = m_focus.get();
    parts.keys = m_keys.get();
    parts.clipboard = m_clipboard.get();
    parts.windows = m_windows.get();
    parts.pasteIntoOwnFocus = pasteIntoOwnFocus;
    // Reads m_pages at each call, since deliverTo() sets it after construction. Until then the
    // answer is false and no page is touched.
    parts.insertIntoOwnPage = [this](const QString &text) {
        return m_pages && insertIntoFocusedPage(*m_pages, text);
    };
    parts.ownPid = QCoreApplication::applicationPid();
    m_inserter = std::make_unique<TextInserter>(std::move(parts), *clock);
    m_output = std::make_unique<SystemDictationOutput>(*m_inserter, *m_clipboard);
    m_scribe = std::make_unique<ScribeClient>(api, *clock, kScribePoll, kScribeLimit);
    Clipboard *clipboard = m_clipboard.get();
    m_pill = std::make_unique<PillPanelController>(
        *clock, PillScreens::live(), [&engine] { return std::make_unique<QuickPillWindow>(engine); },
        [clipboard](const QString &text) { clipboard->setText(text); });
    m_startSound = sound(QStringLiteral("start"));
    m_stopSound = sound(QStringLiteral("stop"));

    DictationCoordinator::Parts coordinator;
    coordinator.settings = m_settings.get();
    coordinator.history = &history;
    coordinator.vocabulary = m_vocabulary.get();
    coordinator.tokens = m_tokens.get();
    // A second speech engine, apart from the hold voice's. It is the last user of `trusted`, which
    // can therefore be moved.
    coordinator.engine =
        VoiceEngine::standard(*m_tokens, *m_vocabulary, clock, AppConfig::speechURL(), std::move(trusted));
    coordinator.scribe = m_scribe.get();
    coordinator.scribeAPI = api;
    coordinator.output = m_output.get();
    coordinator.presenter = m_pill.get();
    coordinator.hotkeys = &m_holdKey->manager();
    coordinator.playSound = [this](DictationCoordinator::Sound which) {
        (which == DictationCoordinator::Sound::start ? m_startSound : m_stopSound)->play();
    };
    coordinator.logPermissions = [this] { m_permission.logState(); };
    coordinator.onWatching = [focus = m_focus.get()](bool on) { focus->setTracking(on); };
    m_coordinator = std::make_unique<DictationCoordinator>(std::move(coordinator), *clock);
    m_microphone = std::make_unique<MicrophoneShare>(*m_holdVoice, *m_coordinator);
    // The window may not exist when this is called, hence the check. Closing keeps the object, so
    // showSettings() can show it again.
    m_coordinator->closeSettings = [this] {
        if (m_settingsWindow) {
            m_settingsWindow->close();
        }
    };
}

AppDictation::~AppDictation()
{
    // The window binds to the view, and the view to the settings; the pill's
    // panel shows the coordinator's session.
    m_settingsWindow.reset();
    m_settingsView.reset();
    // Left to the declaration order, the coordinator would go before the pill, as it is declared
    // after it.
    m_pill.reset();
    m_microphone.reset();
    m_coordinator.reset();
}

void AppDictation::deliverTo(EditorServices &pages)
{
    // Text dictated over this application reads m_pages, while memo messages use the callback
    // below. Calling this again points both at the new pages.
    m_pages = &pages;
    m_memos->deliver = [&pages](const QString &noteId, const BridgeIn &message) {
        return postToPages(pages, noteId, message);
    };
}

void AppDictation::showSettings()
{
    // The window stands for the pair: the view is made with it, and first, because the window is
    // built over the view.
    if (!m_settingsWindow) {
        m_settingsView = std::make_unique<VoiceSettingsView>(*m_settings, *m_vocabulary, m_permission,
                                                             m_holdKey->makePicker(*m_settings), *m_clock);
        m_settingsWindow = std::make_unique<VoiceSettingsWindowController>(m_engine, *m_settingsView, m_defaults);
    }
    m_settingsWindow->show();
}

void AppDictation::setEnabled(bool enabled)
{
    m_settings->setEnabled(enabled);
    // Permissions are requested after the switch is set, and only when turning on; turning off
    // leaves them alone.
    if (enabled) {
        m_permission.requestAll();
    }
}

void AppDictation::activate()
{
    m_coordinator->activate();
}

void AppDictation::useUser(const QString &userId)
{
    m_memos->useUser(userId);
}

void AppDictation::reset(SignOutReason reason)
{
    // Hold-a-key dictation stops before the memos are reset. They receive true for a sign-out by
    // the user and false for other reasons.
    m_coordinator->deactivate();
    m_memos->reset(reason == SignOutReason::user);
}

QCoro::Task<> AppDictation::finishForQuit(Millis limit)
{
    // Only the memos are waited for, with the caller's limit passed on unchanged. This object must
    // live until the task ends.
    co_await m_memos->finishForQuit(limit);
}

} // namespace vx

namespace vx {

MenuItem voiceMenu(bool enabled, std::function<void()> toggle, std::function<void()> openSettings)
{
    return MenuItem::submenu(
        QStringLiteral("voice"), QCoreApplication::translate("VoiceMenu", "Voz"),
        {
            MenuItem::check(QStringLiteral("voice.enabled"),
                            QCoreApplication::translate("VoiceMenu", "Ditar com a tecla"), enabled, std::move(toggle)),
            MenuItem::action(QStringLiteral("voice.settings"),
                             QCoreApplication::translate("VoiceMenu", "Ajustes de voz…"), std::move(openSettings)),
        });
}

void wireVoiceMenu(ApplicationMenus &menus, AppDictation &dictation)
{
    AppDictation *voice = &dictation;
    // Reads the setting whenever the submenu is asked for, and has the toggle set the opposite of
    // what was shown: a checked item calls setEnabled(false), even if the setting has changed
    // since.
    menus.actions().voiceMenu = [voice]() -> std::optional<MenuItem> {
        const bool enabled = voice->settings().enabled();
        return voiceMenu(
            enabled, [voice, enabled] { voice->setEnabled(!enabled); }, [voice] { voice->showSettings(); });
    };
    // Tells the menus that the check mark and the toggle's captured value are out of date. The
    // connection ends when either object is destroyed.
    QObject::connect(&dictation.settings(), &VoiceSettings::enabledChanged, &menus, [&menus] { menus.notifyChanged(); });
}

} // namespace vx
