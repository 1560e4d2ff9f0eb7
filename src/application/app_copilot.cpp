/*
 * Runs the meeting conversation inside the application: a controller is assembled from its sound,
 * screen and service parts, and its signals are carried to the model, the stickies' pages, the
 * panel and the hot keys. A meeting that is not on the service yet can be kept in a file named
 * after the user, so `useUser` has to come before anything can be kept. An expired session or a
 * quit writes that file, the next `useUser` restores it as a receipt, and the file goes once that
 * receipt no longer holds an unsaved end. The coroutines of AppCopilot share the `m_alive` flag,
 * which the destructor clears, to learn whether the object still exists.
 */
#include "application/app_copilot.h"

#include "application/app_model.h"
#include "assistant/scribe_client.h"
#include "copilot/copilot_project_memory.h"
#include "copilot/copilot_soniox_terms.h"
#include "copilot/system_audio_capture.h"
#include "dictation/microphone_share.h"
#include "editor/bridge_in.h"
#include "editor/editor_host.h"
#include "platform/logging.h"
#include "platform/private_file.h"
#include "platform/spawn.h"
#include "platform/websocket_transport.h"
#include "service/api_client.h"
#include "speech/audio_streamer.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_engine.h"
#include "speech/voice_token_provider.h"
#include "stores/notes_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vx {

namespace {

constexpr int kScreenshotWidth = 1600;
// Marks a meeting the quit kept, which the next start sends at once.
const QString kSaveAtStart = QStringLiteral("saveAtStart");
// 1500 ms between polls within 600000 ms makes about 400 polls of one run at most.
constexpr Millis kScribePoll{1500};
constexpr Millis kScribeTimeout{600000};

// The scribe client as the copilot waits on it.
class ScribeWait final : public CopilotScribe {
public:
    ScribeWait(std::shared_ptr<ScribeAPI> api, std::shared_ptr<Clock> clock)
        : m_clock(std::move(clock)), m_client(std::move(api), *m_clock, kScribePoll, kScribeTimeout)
    {
    }
    QCoro::Task<ScribeRun> wait(QString runId, CancelToken token) override
    {
        ScribeRun run = co_await m_client.wait(std::move(runId), std::move(token));
        co_return run;
    }

private:
    // Declared before the client, which is constructed from `*m_clock`: members are initialised in
    // declaration order, and the reverse order would dereference an empty pointer.
    std::shared_ptr<Clock> m_clock;
    ScribeClient m_client;
};

// Engines over the desktop's sound, with the microphone's keys and context.
class SystemAudioEngines final : public CopilotSystemAudio {
public:
    SystemAudioEngines(VoiceEngine::TokenSource token, VoiceEngine::TransportFactory transport,
                       VoiceEngine::ContextSource context, std::shared_ptr<Clock> clock, QUrl endpoint)
        : m_token(std::move(token)), m_transport(std::move(transport)), m_context(std::move(context)),
          m_clock(std::move(clock)), m_endpoint(std::move(endpoint))
    {
    }
    std::shared_ptr<DictationEngine> make() override
    {
        // Each call gives a new engine with a capture of its own. The sources are passed without
        // being moved from, so `make` can be called again.
        return std::make_shared<VoiceEngine>(m_token, std::make_shared<SystemAudioCapture>(), m_transport, m_context,
                                             m_clock, m_endpoint);
    }

private:
    VoiceEngine::TokenSource m_token;
    VoiceEngine::TransportFactory m_transport;
    VoiceEngine::ContextSource m_context;
    std::shared_ptr<Clock> m_clock;
    QUrl m_endpoint;
};

QList<BridgeLiveSegment> bridgeSegments(const QList<Segment> &segments)
{
    QList<BridgeLiveSegment> out;
    out.reserve(segments.size());
    for (const Segment &segment : segments) {
        // Filled by position: speaker, start, end, text. A change to the order of
        // BridgeLiveSegment's fields has to be followed here.
        out.append({segment.speaker, segment.startMs, segment.endMs, segment.text});
    }
    return out;
}

} // namespace

std::unique_ptr<CopilotController> AppCopilot::liveController(std::shared_ptr<APIClient> api,
                                                              VoiceTokenProvider &tokens, VocabularyStore &vocabulary,
                                                              std::shared_ptr<Clock> clock, QUrl speechEndpoint,
                                                              QList<QSslCertificate> trusted,
                                                              std::shared_ptr<CopilotApp> app,
                                                              ScreenGrab::HideOwnWindows hideOwnWindows)
{
    // The same slot goes into the context source here and to the controller as `parts.terms`;
    // through it a conversation's project terms reach the context of both the microphone's and the
    // desktop's engines.
    auto slot = std::make_shared<CopilotTermsSlot>();
    const VoiceEngine::ContextSource context = CopilotSonioxTerms::contextSource(vocabulary, slot);
    const VoiceEngine::TokenSource token = [&tokens] { return tokens.token(); };
    // `trusted` is captured by value, since the engines call this factory long after
    // `liveController` has returned.
    const VoiceEngine::TransportFactory transport = [trusted] {
        return std::shared_ptr<WebSocketTransport>(WebSocketTransport::live(trusted));
    };

    CopilotController::Collaborators parts;
    parts.server = api;
    parts.turns = std::make_shared<CopilotTurnClient>(api, trusted);
    parts.mic = std::make_shared<VoiceEngine>(token, std::make_shared<AudioStreamer>(), transport, context, clock,
                                              speechEndpoint);
    parts.systemAudio = std::make_shared<SystemAudioEngines>(token, transport, context, clock, speechEndpoint);
    auto screen = std::make_shared<ScreenGrab>(kScreenshotWidth, clock);
    screen->setHideOwnWindows(std::move(hideOwnWindows));
    parts.screen = screen;
    parts.scribe = std::make_shared<ScribeWait>(api, clock);
    parts.terms = slot;
    parts.clock = clock;
    parts.app = std::move(app);
    return std::make_unique<CopilotController>(std::move(parts), CopilotController::standardTiming());
}

AppCopilot::AppCopilot(AppModel &model, Parts parts)
    : m_model(model), m_controller(std::move(parts.controller)), m_panel(std::move(parts.panel)),
      m_hotKeys(parts.hotKeys), m_microphone(parts.microphone), m_pages(parts.pages), m_paths(std::move(parts.paths))
{
    // A raw pointer: the microphone share keeps the two functions below, and the destructor
    // replaces them with empty ones before the controller is destroyed.
    CopilotController *copilot = m_controller.get();
    if (m_microphone) {
        // A conversation holds the microphone from its start to its end;
        // dictation holds it from a press until its final text is in.
        m_microphone->shareWith([copilot] { return copilot->phase() != CopilotController::Phase::off; },
                              [copilot] {
                                  copilot->setNotice(CopilotController::tr(
                                      "O microfone está na conversa. Para ditar, pare o copiloto."));
                              });
    }
    // Connected here and not in `wire`, so a receipt restored by `useUser` is followed whether or
    // not `wire` has run.
    QObject::connect(copilot, &CopilotController::receiptChanged, copilot, [this] { receiptChanged(); });
}

QStringList AppCopilot::projectTerms(const AppModel &model, const QString &projectId)
{
    const auto &folders = model.store().folders();
    const auto folder = folders.constFind(projectId);
    if (folder == folders.constEnd()) {
        return QStringList();
    }
    QStringList people;
    for (const Member &member : folder->members) {
        people.append(member.name);
    }
    return CopilotSonioxTerms::projectTerms(folder->name, people);
}

AppCopilot::~AppCopilot()
{
    *m_alive = false;
    if (m_microphone) {
        m_microphone->shareWith({}, {});
    }
    // The keys outlive this; their actions reach the window and the
    // controller, which go with it.
    if (m_hotKeys) {
        m_hotKeys->deactivateAll();
    }
}

QString AppCopilot::keptEndPath(const Paths &paths, const QString &userId)
{
    // The file name takes the first 32 of the hash's 64 hex digits, as in `unsaved-<32
    // digits>.json`. Its length is fixed and no character of the user id, such as a slash, can
    // change the path.
    const QByteArray hash = QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return paths.data(QStringLiteral("copilot/unsaved-%1.json").arg(QString::fromLatin1(hash.left(32))));
}

void AppCopilot::useUser(const QString &userId)
{
    // Set before the early returns: `keep`, `forgetKept` and `finishForQuit` need the user also
    // when no file was kept.
    m_user = userId;
    const QString path = keptEndPath(m_paths, userId);
    const privatefile::Read read = privatefile::read(path);
    // A file that cannot be read stays where it is for a later start; only one that was read and
    // makes no sense is removed below.
    if (read.missing || read.unreadable) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes);
    // Bytes that are not JSON give a null document and so an empty object, which goes through the
    // same check as any other content.
    const auto end = CopilotReceipt::UnsavedEnd::fromJson(document.object());
    if (!end) {
        qCWarning(lcCopilot) << "A kept meeting could not be read; it is dropped.";
        QFile::remove(path);
        return;
    }
    m_controller->restoreUnsavedEnd(*end);
    // The file is tied to the receipt only when the receipt shows this very meeting. Otherwise
    // `receiptChanged` would remove the file on account of another one. `m_keptFor` is set after
    // the restore, so the change the restore itself may signal is ignored.
    if (m_controller->receipt() && m_controller->receipt()->unsavedEnd == end) {
        m_keptFor = userId;
        if (m_panel) {
            m_panel->show();
        }
        // A meeting the last quit could not hand over goes now; the receipt
        // shows the outcome, and a failure leaves it to retry as before.
        if (document.object().value(kSaveAtStart).toBool()) {
            // The file is not rewritten here: after a failed retry it still carries the flag, and
            // the next `useUser` sends it again.
            CopilotController *controller = m_controller.get();
            spawn(lcCopilot(), "copilot end kept by the quit", [controller, alive = m_alive]() -> QCoro::Task<> {
                if (*alive) {
                    co_await controller->retryEnd();
                }
            });
        }
    }
}

void AppCopilot::wire()
{
    CopilotController &copilot = *m_controller;
    AppModel *model = &m_model;
    if (m_panel) {
        // The panel may already be on screen, shown by `useUser` for a kept meeting, so the
        // controller is told how it stands now.
        copilot.setPanelVisible(m_panel->isVisible());
    }
    QObject::connect(&copilot, &CopilotController::openNoteRequested, &copilot,
                     [model](const QString &id) { model->openWhenArrived(id); });
    QObject::connect(&copilot, &CopilotController::openRefRequested, &copilot,
                     [model](const QString &id) { model->openNote(id, false); });
    QObject::connect(&copilot, &CopilotController::closeRequested, &copilot, [this] { close(); });
    QObject::connect(&copilot, &CopilotController::liveTranscript, &copilot,
                     [this](const QString &noteId, const std::optional<QList<Segment>> &segments) {
                         showLive(noteId, segments);
                     });
    if (m_hotKeys) {
        m_hotKeys->activate(CopilotHotKeys::Slot::toggle, [this, alive = m_alive, model] {
            // The hot keys outlive this object, so a press may come after it is gone; the flag is
            // read before any member.
            if (!*alive) {
                return;
            }
            // The controller picks the act, given whether the panel is on screen; without a panel
            // it is told false. Start and stop then go by way of the model, not straight to the
            // methods below.
            switch (m_controller->shortcut(m_panel && m_panel->isVisible())) {
            case CopilotController::Shortcut::start:
                model->startConversation(std::nullopt);
                break;
            case CopilotController::Shortcut::stop:
                model->stopConversation();
                break;
            case CopilotController::Shortcut::close:
                close();
                break;
            case CopilotController::Shortcut::ignore:
                break;
            }
        });
    }
}

void AppCopilot::showLive(const QString &noteId, const std::optional<QList<Segment>> &segments)
{
    if (!m_pages || !*m_alive) {
        return;
    }
    BridgeIn::LiveTranscript message;
    // No segments and an empty list differ: none ends the transcript on the page, while an empty
    // list is a conversation that has no words yet.
    if (segments) {
        message.segments = bridgeSegments(*segments);
    }
    const BridgeIn live(message);
    const bool shown = postToPages(*m_pages, noteId, live);
    // A page of the sticky that starts later (the sticky opened by the
    // first words below, or by the person) shows the transcript so far.
    const QString kind = QStringLiteral("liveTranscript");
    const auto json = live.json();
    // Segments that give no JSON are forgotten too, so a page that starts later is not handed an
    // older transcript.
    if (segments && json) {
        m_pages->startedEditors().keep(noteId, kind, *json);
    } else {
        m_pages->startedEditors().forget(noteId, kind);
    }
    if (!segments) {
        // Lets the next conversation open its sticky again, even if it is the same note.
        m_transcriptOpened.reset();
        return;
    }
    // The transcript shows in the conversation's own sticky: the first
    // words open it when it is not on screen, once per conversation (a
    // sticky the person closes stays closed); its page shows the
    // transcript kept above as soon as it starts.
    if (!shown && !segments->isEmpty() && m_transcriptOpened != noteId) {
        // Recorded before the sticky is asked for. An empty list opens nothing; the first words
        // with no page showing them open the sticky; the next words may come while its page is
        // still starting, and the matching id then keeps them from opening it again.
        m_transcriptOpened = noteId;
        m_model.openWhenArrived(noteId);
    }
}

void AppCopilot::start(std::optional<QString> projectId, std::optional<QString> focusedProject)
{
    if (m_panel) {
        m_panel->show();
    }
    // The hide key is taken at a start and given back by `close`, `reset` or the destructor.
    if (m_hotKeys) {
        // The window reads the controller: the key must not keep it past
        // this.
        m_hotKeys->activate(CopilotHotKeys::Slot::hide, [weak = std::weak_ptr(m_panel)] {
            const auto panel = weak.lock();
            if (!panel) {
                return;
            }
            if (panel->isVisible()) {
                panel->hide();
            } else {
                panel->show();
            }
        });
    }
    CopilotController *copilot = m_controller.get();
    Defaults *defaults = &m_model.defaults();
    spawn(lcApp(), "copilot start",
          [copilot, defaults, alive = m_alive, projectId, focusedProject]() -> QCoro::Task<> {
              // Tells the project memory whether the project could be used: true when the
              // conversation is on after the start or when only the voice failed, false when the
              // controller is off again. Other exceptions leave it for `memory.start`.
              const CopilotProjectMemory::Start begin =
                  [copilot, alive](std::optional<QString> chosen) -> QCoro::Task<bool> {
                  try {
                      co_await copilot->start(std::move(chosen));
                  } catch (const VoiceError &) {
                      // The service took the conversation; the project was good.
                      co_return true;
                  }
                  // The flag comes first in the test: after the wait the controller may be gone
                  // with its owner.
                  co_return *alive && copilot->phase() != CopilotController::Phase::off;
              };
              try {
                  CopilotProjectMemory memory(*defaults);
                  // `memory` and `begin` are locals of this coroutine, so both last until the
                  // start has ended.
                  co_await memory.start(projectId, focusedProject, begin);
              } catch (const CopilotProjectMemory::NoAccess &) {
                  if (*alive) {
                      copilot->setNotice(CopilotController::tr("Sem acesso a esse projeto."));
                  }
              } catch (const Error &error) {
                  // Other errors are logged here without a notice on the panel.
                  qCCritical(lcApp).noquote() << QStringLiteral("copilot start: %1").arg(error.describe());
              }
          });
}

void AppCopilot::stop()
{
    CopilotController *copilot = m_controller.get();
    spawn(lcCopilot(), "copilot stop", [copilot, alive = m_alive]() -> QCoro::Task<> {
        // The flag is read before the raw pointer is used; nothing touches the controller after
        // the wait.
        if (*alive) {
            co_await copilot->stop();
        }
    });
}

void AppCopilot::close()
{
    m_controller->dismissReceipt();
    if (m_panel) {
        m_panel->hide();
    }
    if (m_hotKeys) {
        // Only the hide key goes; the toggle key stays, so it can start the next conversation.
        m_hotKeys->deactivate(CopilotHotKeys::Slot::hide);
    }
}

void AppCopilot::reset(SignOutReason reason)
{
    // An expired session must not lose a meeting: what is not on the service
    // yet is kept for this user's next sign-in. A user's own sign-out drops
    // it, with anything kept earlier.
    std::optional<CopilotReceipt::UnsavedEnd> keepEnd;
    if (reason == SignOutReason::expired) {
        // Read before `cancel` and `discardReceipt`, which clear the state it comes from.
        keepEnd = m_controller->pendingEnd();
    }
    // Cleared before the receipt is discarded: with it still set, `receiptChanged` would take the
    // discard for a meeting that is settled and remove the file, also when the session merely
    // expired.
    m_keptFor.reset();
    m_controller->cancel();
    m_controller->discardReceipt();
    if (m_panel) {
        m_panel->hide();
    }
    if (m_hotKeys) {
        m_hotKeys->deactivateAll();
    }
    // Three outcomes: an expired session with a pending end writes the file, one without leaves an
    // earlier file alone, and the user's own sign-out removes it. Both helpers find the file
    // through `m_user`, which is not cleared here.
    if (keepEnd) {
        keep(*keepEnd);
    } else if (reason == SignOutReason::user) {
        forgetKept();
    }
}

QCoro::Task<> AppCopilot::finishForQuit(Millis limit)
{
    const std::optional<CopilotReceipt::UnsavedEnd> end = m_controller->pendingEnd();
    if (!end || !m_user) {
        co_return;
    }
    // On disk first: however the quit ends, the meeting is not lost.
    const QString user = *m_user;
    keep(*end, true);
    const auto alive = m_alive;
    const bool ended = co_await m_controller->endForQuit(*end, limit);
    // `*alive` is tested before `m_user` is read. If the end did not get through, or the user
    // changed, the file stays with its flag and that user's next start sends it.
    if (ended && *alive && m_user == user) {
        QFile::remove(keptEndPath(m_paths, user));
    }
}

void AppCopilot::keep(const CopilotReceipt::UnsavedEnd &end, bool saveAtStart)
{
    if (!m_user) {
        return;
    }
    QString error;
    QJsonObject kept = end.toJson();
    // The flag sits in the same JSON object as the meeting's own fields. `reset` keeps a meeting
    // without it, so that one comes back as a receipt and waits for a retry.
    if (saveAtStart) {
        kept.insert(kSaveAtStart, true);
    }
    const QByteArray bytes = QJsonDocument(kept).toJson(QJsonDocument::Compact);
    // There is one file for each user, so a later meeting replaces an earlier one. A failure is
    // logged and not returned: `finishForQuit` goes on to send the meeting all the same.
    if (!privatefile::replace(keptEndPath(m_paths, *m_user), bytes, QStringLiteral(".unsaved-"), &error)) {
        qCCritical(lcCopilot).noquote() << "Copilot: the unsaved meeting could not be kept:" << error;
    }
}

void AppCopilot::forgetKept()
{
    if (m_user) {
        QFile::remove(keptEndPath(m_paths, *m_user));
    }
}

void AppCopilot::receiptChanged()
{
    // Set only for a receipt restored from disk, so the changes of an ordinary conversation touch
    // no file.
    if (!m_keptFor) {
        return;
    }
    const auto &receipt = m_controller->receipt();
    // A retry that fails leaves the receipt unsaved, and the file stays. The path comes from
    // `m_keptFor`, the user the file was read for, and not from `m_user`.
    if (!receipt || !receipt->unsaved()) {
        // Filed at last, or discarded: nothing to keep any more.
        QFile::remove(keptEndPath(m_paths, *m_keptFor));
        m_keptFor.reset();
    }
}

} // namespace vx
