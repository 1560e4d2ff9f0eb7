/*
 * Builds the meeting copilot from the application's live parts and installs it in the model's
 * seams. The constructor makes the conversation controller first, then the panel that refers to
 * it, and finally hands both to an AppCopilot together with the hot keys and the microphone. This
 * object keeps only the hot keys and a weak pointer to the panel; the copilot holds the hot keys
 * by address, so they must outlive it.
 */
#include "application/live_copilot.h"

#include "application/app_copilot.h"
#include "application/app_dictation.h"
#include "application/app_model.h"
#include "assistant/ai_prefs_store.h"
#include "copilot/copilot_chime.h"
#include "copilot/copilot_panel_controller.h"
#include "copilot/live_copilot_hot_keys.h"
#include "copilot/quick_copilot_window.h"
#include "dictation/hold_voice.h"
#include "dictation/microphone_share.h"
#include "platform/app_config.h"
#include "platform/floating_window.h"
#include "platform/reduce_motion.h"
#include "platform/workspace.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vx {

namespace {

// A null screen gives none, so callers can pass a failed lookup straight in.
std::optional<CopilotScreen> screenFor(QScreen *screen)
{
    if (!screen) {
        return std::nullopt;
    }
    return CopilotScreen{screen->geometry(), screen->availableGeometry()};
}

// The running application as a conversation sees it: dictation's hold on
// the microphone, the projects in the store, our chime and the clipboard.
class LiveConversationApp final : public CopilotApp {
public:
    LiveConversationApp(AppModel &model, MicrophoneShare &microphone) : m_model(model), m_microphone(microphone) {}

    bool micBusy() const override { return m_microphone.inUse(); }
    QStringList projectTerms(const QString &projectId) const override
    {
        return AppCopilot::projectTerms(m_model, projectId);
    }
    void chime() override { m_chime.play(); }
    void copyText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }

private:
    AppModel &m_model;
    MicrophoneShare &m_microphone;
    CopilotChime m_chime;
};

} // namespace

LiveCopilot::LiveCopilot(AppModel &model, Parts parts) : m_hotKeys(std::make_unique<LiveCopilotHotKeys>(model.defaults()))
{
    const auto copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    // The copilot's pictures of the screen leave every window of ours out.
    const ScreenGrab::HideOwnWindows hideOwn = [] { return FloatingWindow::hideEveryWindow(); };
    // The panel below takes this controller by reference before the pointer moves into the
    // copilot's parts. Moving the pointer leaves the controller at its address, so that reference
    // stays good.
    std::unique_ptr<CopilotController> controller =
        AppCopilot::liveController(parts.api, parts.dictation->tokens(), parts.dictation->vocabulary(), parts.clock,
                                   AppConfig::speechURL(), parts.trusted,
                                   std::make_shared<LiveConversationApp>(model, parts.dictation->microphone()),
                                   hideOwn);

    CopilotPanelController::Parts window;
    // The closures keep plain pointers because `parts` ends with the constructor; what they point
    // to must outlive the panel.
    HoldVoice *voice = &parts.dictation->holdVoice();
    window.voice = [voice]() -> EditorHoldVoice * { return voice; };
    AppModel *app = &model;
    window.onStop = [app] { app->stopConversation(); };
    AIPrefsStore *prefs = parts.prefs;
    // Read at each call, so a model chosen later is picked up; without a preference store the
    // fixed name stands in.
    window.modelId = [prefs] {
        return prefs ? prefs->prefs().copilot.model : QStringLiteral("claude-sonnet-5-5");
    };
    window.openUrl = &openExternalUrl;
    window.copyText = copyText;
    QQmlEngine *engine = parts.engine;
    window.makeWindow = [engine]() -> std::unique_ptr<CopilotWindow> {
        return std::make_unique<QuickCopilotWindow>(*engine);
    };
    window.pointerScreen = []() -> std::optional<CopilotScreen> {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // Where no screen holds the pointer the primary one is taken, so this is empty only with
        // no screen at all.
        return screenFor(screen ? screen : QGuiApplication::primaryScreen());
    };
    window.screenOf = [](const QRect &frame) -> std::optional<CopilotScreen> {
        // No fallback here: a frame whose centre lies off every screen gives none.
        return frame.isNull() ? std::nullopt : screenFor(QGuiApplication::screenAt(frame.center()));
    };
    window.increasedContrast = increaseContrast(model.defaults());
    auto panel = std::make_shared<CopilotPanelController>(*controller, std::move(window));
    m_panel = panel;
    if (prefs) {
        // The panel is the connection's context, so the raw pointer goes unused once it is
        // destroyed; capturing a shared one would keep it alive.
        QObject::connect(prefs, &AIPrefsStore::prefsChanged, panel.get(), [panel = panel.get()] {
            if (panel->view()) {
                panel->view()->modelChanged();
            }
        });
    }

    // Once the constructor returns, the panel lives by the share given here, not by m_panel.
    AppCopilot::Parts copilot{std::move(controller), panel, &m_hotKeys->hotKeys(), &parts.dictation->microphone(), parts.pages,
                              std::move(parts.paths)};
    model.seams().copilot = std::make_shared<AppCopilot>(model, std::move(copilot));
}

LiveCopilot::~LiveCopilot() = default;

CopilotHotKeys &LiveCopilot::hotKeys()
{
    return m_hotKeys->hotKeys();
}

std::unique_ptr<CopilotHotKeysSection> LiveCopilot::makeSection(QObject *parent)
{
    return m_hotKeys->makeSection(parent);
}

} // namespace vx
