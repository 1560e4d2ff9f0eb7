#pragma once

#include "application/copilot_port.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/copilot_panel_presenting.h"
#include "copilot/screen_grab.h"
#include "platform/paths.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <memory>
#include <optional>

namespace vx {

class APIClient;
class AppModel;
class EditorServices;
class MicrophoneShare;
class VocabularyStore;
class VoiceTokenProvider;

// The meeting copilot in the running application: the conversation
// controller, wired to the application model, the stickies' pages (the live
// transcript), dictation (the microphone is held by one of them at a time),
// the global hot keys and the copilot's window.
//
// The window is what makes a conversation visible and stoppable, so the
// copilot is installed only together with it.
class AppCopilot final : public CopilotPort {
public:
    struct Parts {
        std::unique_ptr<CopilotController> controller;
        std::shared_ptr<CopilotPanelPresenting> panel;
        // The copilot's hot keys; they outlive this.
        CopilotHotKeys *hotKeys = nullptr;
        // Dictation's side of the microphone (the in-app hold voice and
        // hold-a-key dictation); outlives this.
        MicrophoneShare *microphone = nullptr;
        // The pages of open stickies; they outlive this.
        EditorServices *pages = nullptr;
        Paths paths;
    };

    // `model` outlives this.
    AppCopilot(AppModel &model, Parts parts);
    ~AppCopilot() override;
    AppCopilot(const AppCopilot &) = delete;
    AppCopilot &operator=(const AppCopilot &) = delete;

    // The application's controller: engines over the microphone and the
    // desktop's sound that take their keys from `tokens` and the context of
    // `vocabulary` with the conversation's project terms, the service's
    // copilot calls and turn stream, screenshots of at most 1600 pixels, the
    // scribe polled every 1.5 s for at most 600 s, and `app` around it.
    // `tokens` and `vocabulary` outlive the controller.
    static std::unique_ptr<CopilotController> liveController(std::shared_ptr<APIClient> api,
                                                             VoiceTokenProvider &tokens,
                                                             VocabularyStore &vocabulary,
                                                             std::shared_ptr<Clock> clock, QUrl speechEndpoint,
                                                             QList<QSslCertificate> trusted,
                                                             std::shared_ptr<CopilotApp> app,
                                                             ScreenGrab::HideOwnWindows hideOwnWindows = {});

    CopilotController &controller() { return *m_controller; }

    // The words a project's conversation is heard with: its name and its
    // people; none for a project the store does not have.
    static QStringList projectTerms(const AppModel &model, const QString &projectId);

    // Where a user's unsaved meeting is kept between sessions.
    static QString keptEndPath(const Paths &paths, const QString &userId);

    void useUser(const QString &userId) override;
    void wire() override;
    void reset(SignOutReason reason) override;
    bool available() const override { return true; }
    bool isOff() const override { return m_controller->phase() == CopilotController::Phase::off; }
    void start(std::optional<QString> projectId, std::optional<QString> focusedProject) override;
    void stop() override;
    void close() override;
    QCoro::Task<> finishForQuit(Millis limit) override;

private:
    // On disk for the user's next start; `saveAtStart` has that start send
    // it to the service at once.
    void keep(const CopilotReceipt::UnsavedEnd &end, bool saveAtStart = false);
    void forgetKept();
    void receiptChanged();
    // The live transcript in the conversation's sticky; none ends it there.
    void showLive(const QString &noteId, const std::optional<QList<Segment>> &segments);

    AppModel &m_model;
    std::unique_ptr<CopilotController> m_controller;
    std::shared_ptr<CopilotPanelPresenting> m_panel;
    CopilotHotKeys *m_hotKeys;
    MicrophoneShare *m_microphone;
    EditorServices *m_pages;
    Paths m_paths;
    std::optional<QString> m_user;
    // The user whose kept meeting the receipt shows.
    std::optional<QString> m_keptFor;
    // The conversation's sticky, once opened for its live transcript.
    std::optional<QString> m_transcriptOpened;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
