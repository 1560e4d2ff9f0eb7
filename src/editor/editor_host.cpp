/*
 * Runs one editor page for one note: it loads the page, feeds it state as messages and acts on
 * what the page sends. Page events come in through the handlers set in the constructor; receive
 * decodes them and dispatch routes them to a service, a callback or the project link. Until the
 * page reports ready, post drops what it is given, so lasting state is remembered in the m_last
 * fields and start sends it again. Asynchronous work that answers the page holds the host by
 * QPointer and tests it after waiting. tearDown detaches the page and cancels the ticket.
 */
#include "editor/editor_host.h"

#include "editor/bridge_json.h"
#include "editor/editor_scheme.h"
#include "platform/app_config.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/workspace.h"
#include "service/record_id.h"
#include "stores/image_store.h"
#include "stores/image_viewer.h"
#include "stores/placeholder_note.h"
#include "stores/notes_store.h"

#include <QCoreApplication>
#include <QThread>

#include <type_traits>

namespace vx {

namespace {

// Put before the user's own id to form the id of the agent's entry in the member list.
constexpr auto kAgentPrefix = "agent:";
constexpr auto kAgentName = "Tolvar";

// Starts a call of the services (`start` gives its task, or none when the
// part is missing) and lets it run on, its failure logged. The services are
// held only while the call starts, never while it runs.
template <typename Start>
void startDetached(const std::shared_ptr<EditorServices> &services, const char *what, Start start)
{
    const std::weak_ptr<EditorServices> weak = services;
    spawn(lcEditor(), what, [weak, start]() -> QCoro::Task<> {
        // Stays empty when the services are gone or `start` had nothing to call; the coroutine
        // then ends without waiting.
        std::optional<QCoro::Task<>> pending;
        if (const auto app = weak.lock()) {
            // The locked pointer goes out of scope before the co_await below, which is what keeps
            // the services from being held while the task runs.
            pending = start(*app);
        }
        if (pending) {
            co_await std::move(*pending);
        }
    });
}

} // namespace

// Sets up the ticket and the page handlers before it loads, so no event of the first load is
// missed. The handlers hold the host by QPointer, because a callback may still come when the host
// is gone.
EditorHost::EditorHost(QString noteId, std::weak_ptr<EditorServices> services, std::unique_ptr<EditorPage> page,
                       QObject *parent)
    : QObject(parent), m_noteId(std::move(noteId)), m_page(std::move(page)), m_services(std::move(services))
{
    const auto app = m_services.lock();
    std::shared_ptr<Clock> clock = app ? app->clock() : nullptr;
    // Without services, or without a clock of theirs, time comes from the live clock, so m_clock
    // is never left to a null service clock.
    m_clock = clock ? clock : Clock::live();

    QPointer<EditorHost> self(this);
    const QString id = m_noteId;
    std::weak_ptr<EditorServices> weakServices = m_services;
    m_ticket = std::make_unique<EditorTicket>(
        m_clock,
        [weakServices, id]() -> QCoro::Task<WSTicket> {
            // The services are not kept alive while the ticket is on its way.
            std::optional<QCoro::Task<WSTicket>> pending;
            if (const auto services = weakServices.lock()) {
                pending.emplace(services->wsTicket(id));
            }
            if (!pending) {
                // Missing services are reported as being offline, so they take the same error path
                // as a failed request.
                throw APIError::offline();
            }
            co_return co_await std::move(*pending);
        },
        [self](const APIError &error) { return !self || self->ticketGone(error); },
        [self](const QString &ticket) {
            // A ticket that arrives later is pushed to the page on its own, without another
            // Initialize.
            if (self) {
                self->post(BridgeIn(BridgeIn::Ticket{ticket}));
            }
        });
    // Asked for before the page loads, so that start may already find a ticket.
    m_ticket->request();

    m_page->onScrollPhase = [self](ScrollPhase phase) {
        if (self) {
            self->post(BridgeIn(BridgeIn::ScrollPhaseChanged{phase}));
        }
    };
    m_page->onMessage = [self](const QJsonValue &body) {
        // Messages touch stores and widgets, so they must come in on the application's main
        // thread.
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        if (self) {
            self->receive(body);
        }
    };
    // Captures nothing of the host, which is why tearDown can leave this handler in place.
    m_page->onScriptError = [](const QString &error) { qCCritical(lcEditor).noquote() << "ponte:" << error; };
    m_page->onNavigation = [self](const QUrl &url, NavigationType type) {
        // With the host gone, every navigation is refused.
        return self ? self->navigationAllowed(url, type == NavigationType::link) : false;
    };
    m_page->onProcessTerminated = [self] {
        if (self) {
            self->processTerminated();
        }
    };
    m_page->onLoadFinished = [self](bool) {
        // Any end of loading stops the timeout, whether it succeeded or not. The id is set to zero
        // as it is read, so it cannot be unscheduled again later.
        if (self && self->m_loadTimer != 0) {
            self->m_clock->unschedule(std::exchange(self->m_loadTimer, 0));
        }
    };
    // Last, once all handlers are in place.
    load();
}

EditorHost::~EditorHost()
{
    if (m_loadTimer != 0) {
        m_clock->unschedule(m_loadTimer);
    }
    if (!m_tornDown) {
        tearDown();
    }
}

void EditorHost::load()
{
    // A timeout left from an earlier load would otherwise stop the new one halfway.
    if (m_loadTimer != 0) {
        m_clock->unschedule(m_loadTimer);
    }
    QPointer<EditorHost> self(this);
    m_loadTimer = m_clock->schedule(kLoadTimeout, [self] {
        if (self) {
            // The timer has fired, so its id is dropped before anyone tries to unschedule it.
            // Loading is only stopped here, not tried again.
            self->m_loadTimer = 0;
            self->m_page->stopLoading();
        }
    });
    m_page->load(EditorSchemeResponder::indexURL());
}

// Tells an error that ends the hope of a ticket from one that may pass. Unauthorized is final.
// Other errors except 404 are not, so a 503 gives false. A 404 depends on whether the note still
// waits to be created.
bool EditorHost::ticketGone(const APIError &error) const
{
    if (error.kind() == APIError::Kind::Unauthorized) {
        return true;
    }
    if (!error.isServer(404)) {
        return false;
    }
    // A new note is unknown to the server until its creation has left the outbox. While creates
    // holds its id, a 404 is expected and gives false; once the id is gone, the same 404 gives
    // true. Without services or a notes store nothing can be pending, so it is final.
    const auto services = m_services.lock();
    if (!services || !services->notes()) {
        return true;
    }
    return !services->notes()->outbox().creates.contains(m_noteId);
}

// --- Lifecycle -----------------------------------------------------------------

void EditorHost::start()
{
    // Runs whenever the page reports ready, after a reload too. A fresh page knows nothing, so
    // everything it needs is sent from here, and the order below matters.
    const auto services = m_services.lock();
    if (!services) {
        return;
    }
    // The first preview after a start is passed to the store with false and later ones with true.
    m_sawPreview = false;

    // A theme already set through apply wins. Otherwise one is worked out from the note, or from a
    // placeholder when the store does not know the note yet.
    if (!m_lastTheme) {
        std::optional<Note> note = services->notes() ? services->notes()->note(m_noteId) : std::nullopt;
        const Note shown = note.value_or(placeholderNote(m_noteId).note);
        m_lastTheme = services->theme(shown);
    }

    BridgeIn::Initialize init;
    init.noteId = m_noteId;
    // With no fresh ticket the page is not kept waiting: it gets the socket address now, and the
    // ticket follows in a message of its own when it arrives. The waiting flag is set before the
    // request.
    if (const auto fresh = m_ticket->takeFresh(false)) {
        init.wsUrl = fresh->wsUrl;
        init.ticket = fresh->ticket;
    } else {
        m_ticket->setEditorWaiting(true);
        m_ticket->request();
        init.wsUrl = AppConfig::webSocketURL(QStringLiteral("/notes/") + m_noteId).toString();
    }
    init.user = services->me();
    init.theme = m_lastTheme.value_or(Theme{});
    init.locale = services->language();

    std::optional<Folder> folder = services->notes() ? services->notes()->projectFolder(m_noteId) : std::nullopt;
    // The old link belonged to the page before this start. A note that is no project's own sticky
    // is left without one, and project messages from the page are then dropped.
    m_projectLink.reset();
    if (folder) {
        m_projectFolderId = folder->id;
        init.project = BridgeProject{folder->id, folder->name};
        QPointer<EditorHost> self(this);
        m_projectLink = services->makeProjectLink(*init.project, [self](const QString &json) {
            if (self) {
                self->post(json);
            }
        });
    }
    init.voice = services->holdVoice() != nullptr;
    init.tab = m_inTab;
    // A page inside a tab does without its own chrome, so the two flags are always opposites.
    init.chrome = !m_inTab;
    // Goes out before the other messages of this start, so the page has its note, user and theme
    // when the rest arrives.
    post(BridgeIn(init));

    // Begins only after Initialize, so whatever the link posts comes behind it. The lambda has its
    // own copy of the link, since a later start may reset m_projectLink meanwhile.
    if (const auto link = m_projectLink) {
        spawn(lcEditor(), "projeto", [link]() { return link->begin(); });
    }

    // Computed only when apply has not set a list yet; the remembered list is posted again at each
    // start.
    if (!m_lastMembers) {
        std::optional<Note> note = services->notes() ? services->notes()->note(m_noteId) : std::nullopt;
        m_lastMembers = memberList(note ? note->members : QList<Member>{});
    }
    post(BridgeIn(BridgeIn::Members{*m_lastMembers}));
    // applyNotes and applyProjects keep their message even when the page cannot take it. This is
    // where a list that came too early gets through.
    if (m_lastNotes) {
        post(m_lastNotes->json);
    }
    if (m_lastProjects) {
        post(m_lastProjects->json);
    }
    // From here on scroll posts at once and deliver hands over keys. Set earlier, it would let
    // them act before the page had its first state.
    m_started = true;
    // Makes the page visible to postToPages and to insertIntoFocusedPage.
    services->startedEditors().add(m_noteId, this);
    // Emptied as it is read, so a reload does not scroll to the same block again.
    if (const auto block = std::exchange(m_pendingScroll, std::nullopt)) {
        post(BridgeIn(BridgeIn::ScrollToBlock{*block}));
    }
    if (m_focusOnReady) {
        m_page->focus();
        post(BridgeIn(BridgeIn::Focus{}));
    }
    // Uploads that finished while no page could listen are reported now and then forgotten. Those
    // still waiting are shown as failed but stay in the store.
    if (ImageStore *images = services->images()) {
        for (const auto &upload : images->undelivered(m_noteId)) {
            post(BridgeIn(BridgeIn::ImageUploaded{upload.localId, upload.key.value_or(QString())}));
            images->forget(upload.localId);
        }
        for (const auto &upload : images->waiting(m_noteId)) {
            post(BridgeIn(BridgeIn::ImageFailed{upload.localId}));
        }
    }
    // Dictation messages and kept messages for the note come last, when the page already has its
    // content.
    if (EditorDictation *dictation = services->dictation()) {
        for (const QString &json : dictation->undelivered(m_noteId)) {
            post(json);
        }
    }
    for (const QString &json : services->startedEditors().kept(m_noteId)) {
        post(json);
    }
}

void EditorHost::processTerminated()
{
    if (m_tornDown) {
        return;
    }
    qCCritical(lcEditor) << "processo do editor caiu; recarregando";
    // Both flags go down first, so that nothing is posted to a dead page; the next Ready raises
    // them again.
    m_isReady = false;
    m_started = false;
    if (const auto services = m_services.lock()) {
        services->startedEditors().remove(this);
    }
    // The page that waited for a ticket is gone; the next start asks anew if it needs one.
    m_ticket->setEditorWaiting(false);
    // Selection and list sort belonged to the lost page, so listeners are told there is none
    // instead of keeping stale values.
    if (onSelection) {
        onSelection(std::nullopt);
    }
    if (onListSort) {
        onListSort(std::nullopt);
    }
    // The remembered theme, members, notes and projects are kept, and start sends them to the new
    // page.
    load();
}

void EditorHost::tearDown()
{
    // Makes a second call harmless, for instance from the destructor after an explicit tearDown.
    if (m_tornDown) {
        return;
    }
    if (const auto services = m_services.lock()) {
        // The note's memo stops with its last page: another page of the note
        // (a tab, its window) keeps showing it.
        services->startedEditors().remove(this);
        EditorDictation *dictation = services->dictation();
        const auto active = dictation ? dictation->active() : std::nullopt;
        // `active` holds the note and the block. This page was taken off the list above, so an
        // empty list means that no other page shows the note. Removing it later would make the
        // page count itself and the dictation would run on.
        if (active && active->first == m_noteId && services->startedEditors().of(m_noteId).isEmpty()) {
            BridgeIn::DictationStatus status;
            status.blockId = active->second;
            status.status = DictationBridgeStatus::stopped;
            // Posted while the page is still attached, before the handlers are cleared.
            post(BridgeIn(status));
            // The stop has to outlive this host, so the call takes copies of the note and block
            // ids and not the host.
            startDetached(services, "ditado", [note = m_noteId, block = active->second](EditorServices &app) {
                return app.dictation() ? std::optional(app.dictation()->stop(note, block)) : std::nullopt;
            });
        }
    }
    m_tornDown = true;
    m_ticket->cancel();
    // Source tickets on their way lose their entry, so their answers are not posted.
    m_sourceTickets.clear();
    if (m_loadTimer != 0) {
        m_clock->unschedule(std::exchange(m_loadTimer, 0));
    }
    m_page->onScrollPhase = nullptr;
    m_page->onMessage = nullptr;
    // Navigation keeps a handler instead of getting none: the page may still load its own scheme,
    // and everything else is refused.
    m_page->onNavigation = [](const QUrl &url, NavigationType) { return url.scheme() == QLatin1String(kEditorScheme); };
    m_page->onProcessTerminated = nullptr;
    m_page->onLoadFinished = nullptr;
    // Comes after the handlers are cleared, so the end of this load does not call back into the
    // host.
    m_page->stopLoading();
}

void EditorHost::focus()
{
    // Two steps: the view takes the keyboard, then the page is told so that it can place its
    // cursor. Before the page is ready only the first has an effect.
    m_page->focus();
    post(BridgeIn(BridgeIn::Focus{}));
}

void EditorHost::setPointerOverPill(bool over)
{
    if (!m_isReady) {
        return;
    }
    // The second argument of toggle forces the state, so repeating a call with the same value
    // changes nothing.
    m_page->runScript(QStringLiteral("document.documentElement.classList.toggle('pointer-over-pill', %1)")
                          .arg(over ? QStringLiteral("true") : QStringLiteral("false")));
}

// --- Navigation ----------------------------------------------------------------

bool EditorHost::navigationAllowed(const QUrl &url, bool userLink)
{
    // The result says whether the view itself may go to the address, and only the editor's own
    // scheme may. A link the user follows is opened elsewhere, and the answer is still false.
    if (url.isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String(kEditorScheme)) {
        return true;
    }
    // Redirects and navigations started by scripts are refused without opening anything.
    if (!userLink) {
        return false;
    }
    const auto services = m_services.lock();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("vellumix")) {
        if (services && services->openAppLink(url.toString(QUrl::FullyEncoded))) {
            return false;
        }
        // A refused deep link falls through to the web schemes, which it is
        // not one of.
    }
    // The result does not matter here: whether the link was opened or not, the view stays where it
    // is.
    openWebLink(url, services.get());
    return false;
}

bool EditorHost::openWebLink(const QUrl &url, EditorServices *services)
{
    const QString scheme = url.scheme().toLower();
    // Only these three schemes leave the app. A "file" address, for example, gives false and opens
    // nothing.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
        return false;
    }
    // Meeting links get the first chance; the rest go to the external opener, which also works
    // without services.
    if (services && services->openMeeting(url)) {
        return true;
    }
    if (!services) {
        openExternalUrl(url);
    } else {
        services->openExternal(url);
    }
    return true;
}

// --- Messages from the page ------------------------------------------------------

void EditorHost::receive(const QJsonValue &body)
{
    // A body that does not decode is dropped without an answer. The error is not asked for.
    const auto message = BridgeOut::decodeBody(body);
    if (!message) {
        return;
    }
    // The locked pointer keeps the services alive for the whole dispatch.
    const auto services = m_services.lock();
    if (!services) {
        return;
    }
    dispatch(*message, services);
}

void EditorHost::dispatch(const BridgeOut &message, const std::shared_ptr<EditorServices> &services)
{
    EditorServices &app = *services;
    // Handling Ready can run code that destroys this host, so the branch tests self before it goes
    // on.
    QPointer<EditorHost> self(this);
    // The cases are told apart at compile time. Whatever has no branch of its own falls to the
    // last one and goes to the project link, so a new case lands there unless it gets a branch.
    std::visit(
        [&](const auto &m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, BridgeOut::Preview>) {
                if (NotesStore *notes = app.notes()) {
                    notes->setPreview(m_noteId, m.text, m_sawPreview);
                }
                // Set even without a notes store, since it tells what the page has sent and not
                // what was stored.
                m_sawPreview = true;
            } else if constexpr (std::is_same_v<T, BridgeOut::Status>) {
                if (NotesStore *notes = app.notes()) {
                    notes->setStatus(m_noteId, m.status);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::Peers>) {
                if (NotesStore *notes = app.notes()) {
                    notes->setPeers(m_noteId, m.peers);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::UploadImage>) {
                uploadImage(m, services);
            } else if constexpr (std::is_same_v<T, BridgeOut::OpenLink>) {
                openLink(m.href, app);
            } else if constexpr (std::is_same_v<T, BridgeOut::OpenNote>) {
                openNote(m, app);
            } else if constexpr (std::is_same_v<T, BridgeOut::NeedSourceTicket>) {
                provideSourceTicket(m.noteId, services);
            } else if constexpr (std::is_same_v<T, BridgeOut::BlocksMoved>) {
                // The id comes from the page and names another note, so its form is checked before
                // blocks are removed there.
                if (isRecordID(m.fromNoteId)) {
                    app.removeBlocks(m.blockIds, m.fromNoteId);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::DragBlocks>) {
                app.broadcastDrag(m.payload, m_noteId);
            } else if constexpr (std::is_same_v<T, BridgeOut::Selection>) {
                if (onSelection) {
                    onSelection(m.selection);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::ListSortChanged>) {
                if (onListSort) {
                    onListSort(m.sort);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::TaskCountsChanged>) {
                if (onTaskCounts) {
                    onTaskCounts(m.counts);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::CreateCanvas>) {
                createCanvas(m, services);
            } else if constexpr (std::is_same_v<T, BridgeOut::OpenBoard>) {
                if (EditorBoards *boards = app.boards(); boards && isRecordID(m.noteId)) {
                    boards->openBoard(m.noteId);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::FetchBoardAsset>) {
                fetchBoardAsset(m, services);
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationStart>) {
                startDetached(services, "ditado", [note = m_noteId, block = m.blockId](EditorServices &services) {
                    EditorDictation *dictation = services.dictation();
                    return dictation ? std::optional(dictation->start(note, block)) : std::nullopt;
                });
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationStop>) {
                startDetached(services, "ditado", [note = m_noteId, block = m.blockId](EditorServices &services) {
                    EditorDictation *dictation = services.dictation();
                    return dictation ? std::optional(dictation->stop(note, block)) : std::nullopt;
                });
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationPause>) {
                if (EditorDictation *dictation = app.dictation()) {
                    dictation->pause(m_noteId, m.blockId);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationResume>) {
                if (EditorDictation *dictation = app.dictation()) {
                    dictation->resume(m_noteId, m.blockId);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationCancel>) {
                if (EditorDictation *dictation = app.dictation()) {
                    dictation->cancel(m_noteId, m.blockId);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationRetry>) {
                startDetached(services, "ditado", [note = m_noteId, copy = m](EditorServices &services) {
                    EditorDictation *dictation = services.dictation();
                    return dictation ? std::optional(dictation->retry(note, copy.blockId, copy.dictationId))
                                     : std::nullopt;
                });
            } else if constexpr (std::is_same_v<T, BridgeOut::DictationDiscard>) {
                startDetached(services, "ditado", [note = m_noteId, copy = m](EditorServices &services) {
                    EditorDictation *dictation = services.dictation();
                    return dictation ? std::optional(dictation->discard(note, copy.blockId, copy.dictationId))
                                     : std::nullopt;
                });
            } else if constexpr (std::is_same_v<T, BridgeOut::Haptic> || std::is_same_v<T, BridgeOut::SaveImage>) {
                // Nothing to do on this desktop, and nothing to answer.
            } else if constexpr (std::is_same_v<T, BridgeOut::ImageOpen>) {
                openImage(m, app);
            } else if constexpr (std::is_same_v<T, BridgeOut::ImagePeek>) {
                if (app.viewer() && app.images()) {
                    ImageViewer *viewer = app.viewer();
                    ImageStore *images = app.images();
                    // The coroutine may run on after dispatch returns, when the message is gone,
                    // so it works on a copy.
                    const BridgeOut::ImagePeek copy = m;
                    spawn(lcEditor(), "imagem", [viewer, images, copy]() {
                        ImageViewer::Loader loader = [images](QString key) { return images->image(std::move(key)); };
                        return viewer->peek(copy.src, copy.down, loader);
                    });
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::VoiceHold>) {
                // In a project's own sticky the link handles the voice; elsewhere the host does.
                if (m_projectLink) {
                    toProjectLink(message);
                } else {
                    holdVoice(m.on, app);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::TitleOffscreen>) {
                if (onTitleOffscreen) {
                    onTitleOffscreen(m.offscreen);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::PaneChanged>) {
                if (onPaneChanged) {
                    onPaneChanged(m.side);
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::Ready>) {
                // Must come before start, because post drops everything while the page is not
                // ready.
                m_isReady = true;
                start();
                if (self) {
                    emit becameReady();
                }
                if (self && onReady) {
                    // Called through a copy, since the callback may replace or clear onReady while
                    // it runs.
                    auto ready = onReady;
                    ready();
                }
            } else if constexpr (std::is_same_v<T, BridgeOut::NeedTicket>) {
                // A fresh ticket answers at once. Otherwise the page is marked as waiting, and the
                // ticket's own callback posts it later.
                if (const auto fresh = m_ticket->takeFresh(false)) {
                    post(BridgeIn(BridgeIn::Ticket{fresh->ticket}));
                } else {
                    m_ticket->setEditorWaiting(true);
                    m_ticket->request();
                }
            } else {
                // projectSuggestion, dragOutNote, deleteAggregate,
                // newProjectSticky, openCopilot, newMeeting, refreshProject.
                toProjectLink(message);
            }
        },
        message.message());
}

void EditorHost::toProjectLink(const BridgeOut &message)
{
    // Without a link the message is dropped. The coroutine holds copies of the link and the
    // message, as both may be gone before handle finishes.
    if (const auto link = m_projectLink) {
        const BridgeOut copy = message;
        spawn(lcEditor(), "projeto", [link, copy]() -> QCoro::Task<> { co_await link->handle(copy); });
    }
}

void EditorHost::openLink(const QString &href, EditorServices &services)
{
    // Strict parsing refuses malformed addresses instead of repairing them. A relative one such as
    // "notes/1" is valid but has no scheme, so it is ignored as well.
    const QUrl url(href, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("vellumix")) {
        // An app link that is refused beeps and ends here; it is never tried as a web link.
        if (!services.openAppLink(href)) {
            services.beep();
        }
        return;
    }
    openWebLink(url, &services);
}

void EditorHost::openNote(const BridgeOut::OpenNote &message, EditorServices &services)
{
    // A note the store does not know gives a beep and leaves the current view alone.
    if (!services.notes() || !services.notes()->note(message.noteId)) {
        services.beep();
        return;
    }
    // Opened first, so that the scroll has a note to go to.
    services.openNote(message.noteId);
    if (message.blockId) {
        services.scrollNoteTo(message.noteId, *message.blockId);
    }
}

void EditorHost::openImage(const BridgeOut::ImageOpen &message, EditorServices &services)
{
    // The viewer starts from the picture's place on the screen, so the page rectangle is converted
    // first. When that gives nothing, the image is not opened.
    const auto screen = m_page->toScreen(QRectF(message.rect.x, message.rect.y, message.rect.w, message.rect.h));
    if (!screen || !services.viewer() || !services.images()) {
        return;
    }
    ImageViewer *viewer = services.viewer();
    ImageStore *images = services.images();
    const QString src = message.src;
    const QRectF from = *screen;
    spawn(lcEditor(), "imagem", [viewer, images, src, from]() {
        ImageViewer::Loader loader = [images](QString key) { return images->image(std::move(key)); };
        return viewer->open(src, from, loader);
    });
}

void EditorHost::holdVoice(bool on, EditorServices &services)
{
    EditorHoldVoice *voice = services.holdVoice();
    if (!voice) {
        return;
    }
    // Letting go only stops the hold; text is delivered by the callback given at the start.
    if (!on) {
        voice->stopHold();
        return;
    }
    QPointer<EditorHost> self(this);
    // The callback may fire after the page's window has closed, hence the test of self. `final`
    // marks text that will not change any more.
    voice->startHold([self](const QString &text, bool final) {
        if (self) {
            self->post(BridgeIn(BridgeIn::VoiceText{text, final}));
        }
    });
}

// --- Uploads, canvases, assets, source tickets -----------------------------------

void EditorHost::uploadImage(const BridgeOut::UploadImage &message, const std::shared_ptr<EditorServices> &services)
{
    // Decoding stops at the first invalid character instead of skipping it, so a damaged picture
    // is never stored. The page is told of the failure and does not wait for an answer in vain.
    const auto decoded =
        QByteArray::fromBase64Encoding(message.dataBase64.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !services->images()) {
        post(BridgeIn(BridgeIn::ImageFailed{message.localId}));
        return;
    }
    QPointer<EditorHost> self(this);
    const QString note = m_noteId;
    const BridgeOut::UploadImage upload = message;
    const QByteArray bytes = *decoded;
    // Held for the whole upload, unlike in startDetached: the store must still be there when the
    // coroutine resumes.
    std::shared_ptr<EditorServices> app = services;
    spawn(lcEditor(), "upload", [self, app, note, upload, bytes]() -> QCoro::Task<> {
        auto pending = app->images()->enqueue(note, upload.localId, bytes, upload.mime);
        const std::optional<QString> key = co_await std::move(pending);
        if (!self) {
            // The key stays queued and reaches the page at its next start.
            co_return;
        }
        if (key) {
            // deliver tells the page and drops the upload from the store, or leaves it queued when
            // the page has not started. No key means that the upload failed.
            self->deliver(upload.localId, *key);
        } else {
            self->post(BridgeIn(BridgeIn::ImageFailed{upload.localId}));
        }
    });
}

void EditorHost::createCanvas(const BridgeOut::CreateCanvas &message,
                              const std::shared_ptr<EditorServices> &services)
{
    if (!services->boards() || !isRecordID(message.boardId)) {
        return;
    }
    QPointer<EditorHost> self(this);
    // The call starts here, while the services are held. QCoro tasks can only be moved, so a
    // shared pointer lets the lambda carry one.
    auto pending = std::make_shared<QCoro::Task<>>(services->boards()->createCanvas(m_noteId, message.boardId));
    const BridgeOut::CreateCanvas canvas = message;
    spawn(lcEditor(), "canvas", [self, pending, canvas]() -> QCoro::Task<> {
        try {
            co_await std::move(*pending);
        } catch (const APIError &) {
            // The page gets no message when the canvas could not be made; CanvasReady is sent for
            // success only.
            co_return;
        }
        if (self) {
            self->post(BridgeIn(BridgeIn::CanvasReady{canvas.blockId, canvas.boardId}));
        }
    });
}

void EditorHost::fetchBoardAsset(const BridgeOut::FetchBoardAsset &message,
                                 const std::shared_ptr<EditorServices> &services)
{
    if (!services->boards()) {
        return;
    }
    QPointer<EditorHost> self(this);
    auto pending = std::make_shared<QCoro::Task<Download>>(services->boards()->boardAsset(message.boardId, message.src));
    const BridgeOut::FetchBoardAsset asset = message;
    spawn(lcEditor(), "board", [self, pending, asset]() -> QCoro::Task<> {
        // Stays empty when the request fails, which turns into BoardAssetFailed below, so the page
        // gets one answer for its request id either way.
        std::optional<Download> download;
        try {
            download = co_await std::move(*pending);
        } catch (const APIError &) {
        }
        if (!self) {
            co_return;
        }
        if (!download) {
            self->post(BridgeIn(BridgeIn::BoardAssetFailed{asset.requestId}));
            co_return;
        }
        BridgeIn::BoardAsset answer;
        answer.requestId = asset.requestId;
        // Base64, because the answer travels as JSON text, which cannot hold raw bytes.
        answer.dataBase64 = QString::fromLatin1(download->bytes.toBase64());
        answer.mime = download->contentType.value_or(QStringLiteral("application/octet-stream"));
        self->post(BridgeIn(answer));
    });
}

void EditorHost::provideSourceTicket(const QString &noteId, const std::shared_ptr<EditorServices> &services)
{
    // At most one request per note runs at a time, and a torn-down host starts none.
    if (!isRecordID(noteId) || m_sourceTickets.contains(noteId) || m_tornDown) {
        return;
    }
    const quint64 id = m_nextSourceTicket++;
    m_sourceTickets.insert(noteId, id);
    QPointer<EditorHost> self(this);
    auto pending = std::make_shared<QCoro::Task<WSTicket>>(services->wsTicket(noteId));
    const QString note = noteId;
    spawn(lcEditor(), "ticket", [self, pending, note, id]() -> QCoro::Task<> {
        std::optional<WSTicket> ticket;
        bool denied = false;
        try {
            ticket = co_await std::move(*pending);
        } catch (const APIError &error) {
            // Only 403 and 404 count as a refusal and are reported. After any other error the page
            // hears nothing, but the entry is removed, so it may ask again.
            denied = error.isServer(403) || error.isServer(404);
        }
        // tearDown clears the table, and the id ties an answer to its own request.
        if (!self || self->m_sourceTickets.value(note) != id) {
            co_return;
        }
        self->m_sourceTickets.remove(note);
        if (ticket) {
            self->post(BridgeIn(BridgeIn::SourceTicket{note, ticket->ticket, ticket->wsUrl}));
        } else if (denied) {
            self->post(BridgeIn(BridgeIn::SourceDenied{note}));
        }
    });
}

void EditorHost::applyProjectStore(const NotesStore &store)
{
    const auto link = m_projectLink;
    if (!link) {
        return;
    }
    const QString folderId = m_projectFolderId;
    // Stays empty when the store no longer has the folder, and the link is told so.
    std::optional<Folder> folder;
    if (const auto found = store.folders().constFind(folderId); found != store.folders().constEnd()) {
        folder = *found;
    }
    QHash<QString, Note> aggregates;
    if (folder) {
        for (const QString &id : folder->aggregateNoteIds) {
            // Aggregate notes the store does not have are left out of the map.
            if (const auto note = store.note(id)) {
                aggregates.insert(id, *note);
            }
        }
    }
    QList<Note> stickies;
    for (const Note &note : store.visible()) {
        if (note.folderId == folderId) {
            stickies.append(note);
        }
    }
    // The link gets copies taken now, because the store is only borrowed for this call and may
    // change while the coroutine runs.
    spawn(lcEditor(), "projeto", [link, folder, aggregates, stickies]() {
        return link->storeChanged(folder, aggregates, stickies);
    });
}

// --- Messages to the page ------------------------------------------------------

void EditorHost::post(const QString &json)
{
    // A message for a page that is not ready is lost without a sign. Callers that cannot afford
    // this remember the value and let start send it.
    if (!m_isReady) {
        return;
    }
    m_page->runScript(bridgeReceiveScript(json));
}

void EditorHost::post(const BridgeIn &message)
{
    // A message that cannot be written as JSON is skipped.
    if (const auto json = message.json()) {
        post(*json);
    }
}

void EditorHost::apply(const Theme &theme)
{
    if (m_lastTheme == theme) {
        return;
    }
    // Remembered even when the page is not ready, so start sends the latest theme.
    m_lastTheme = theme;
    if (m_isReady) {
        post(BridgeIn(BridgeIn::ThemeChanged{theme}));
    }
}

void EditorHost::apply(const QList<Member> &members)
{
    QList<BridgeMember> list = memberList(members);
    // Compared in the form the page receives, so a change in a member's role alone posts nothing.
    if (m_lastMembers == list) {
        return;
    }
    m_lastMembers = list;
    if (m_isReady) {
        post(BridgeIn(BridgeIn::Members{list}));
    }
}

void EditorHost::applyNotes(const EditorNoteRefs::Message &message)
{
    if (m_lastNotes == message) {
        return;
    }
    // Stored before posting, so a list that post drops is still there for the next start.
    m_lastNotes = message;
    post(message.json);
}

void EditorHost::applyProjects(const EditorNoteRefs::Message &message)
{
    if (m_lastProjects == message) {
        return;
    }
    m_lastProjects = message;
    post(message.json);
}

void EditorHost::wakeTicket()
{
    m_ticket->wake();
}

void EditorHost::scroll(const QString &blockId)
{
    // Only one target is remembered; a second call before the start replaces the first.
    if (!m_started) {
        m_pendingScroll = blockId;
        return;
    }
    post(BridgeIn(BridgeIn::ScrollToBlock{blockId}));
}

void EditorHost::deliver(const QString &localId, const QString &key)
{
    // A page that is not ready would lose the key: the upload stays queued
    // and the next start delivers it.
    if (!m_started) {
        return;
    }
    // The page hears of the key first, and only then is the upload forgotten.
    post(BridgeIn(BridgeIn::ImageUploaded{localId, key}));
    if (const auto services = m_services.lock(); services && services->images()) {
        services->images()->forget(localId);
    }
}

QList<BridgeMember> EditorHost::memberList(const QList<Member> &members) const
{
    const auto services = m_services.lock();
    // Without services there is neither an own id nor an agent, so the list is just the members.
    const std::optional<QString> me = services ? services->myUserId() : std::nullopt;
    const bool agent = services && services->hasAgent();
    return bridgeMembers(members, me, agent);
}

// Pure function of its arguments, so it can be used without a host. The members keep their order
// and the agent comes last: two members, an agent and own id "u1" give three entries, the third
// with the id "agent:u1", an empty email and no picture.
QList<BridgeMember> EditorHost::bridgeMembers(const QList<Member> &members, const std::optional<QString> &myUserId,
                                              bool hasAgent)
{
    QList<BridgeMember> list;
    list.reserve(members.size() + 1);
    for (const Member &member : members) {
        list.append(BridgeMember::from(member));
    }
    // The agent's id is built from the user's, so without an own id there is no agent entry.
    if (hasAgent && myUserId) {
        list.append(BridgeMember{QLatin1String(kAgentPrefix) + *myUserId, QLatin1String(kAgentName), QString(),
                                 std::nullopt});
    }
    return list;
}

bool postToPages(EditorServices &services, const QString &noteId, const BridgeIn &message)
{
    const QList<EditorHost *> hosts = services.startedEditors().of(noteId);
    if (hosts.isEmpty()) {
        return false;
    }
    // Written once and shared by all pages of the note. False is returned both when no page has
    // started and when the message has no JSON text.
    const auto json = message.json();
    if (!json) {
        return false;
    }
    for (EditorHost *host : hosts) {
        host->post(*json);
    }
    return true;
}

// Stops at the first ready page that has the keyboard, so the text goes in at one place only. It
// is sent as final voice text; false tells the caller that no page took it.
bool insertIntoFocusedPage(EditorServices &services, const QString &text)
{
    for (EditorHost *host : services.startedEditors().all()) {
        if (host->isReady() && host->page().hasKeyboard()) {
            host->post(BridgeIn(BridgeIn::VoiceText{text, true}));
            return true;
        }
    }
    return false;
}

} // namespace vx
