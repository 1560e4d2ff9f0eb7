/*
 * Answers the editor pages' requests by passing them on to the application model, the window
 * manager, the meeting port and the desktop. Notes, images, session and connections are read from
 * the model at each call, so a page gets the current state. Project stickies get a bridge whose
 * actions may run after the model has gone, so those hold it weakly, unlike the plain methods,
 * which need it alive.
 */
#include "application/app_editor_services.h"

#include "application/app_link.h"
#include "application/app_model.h"
#include "desk/window_manager.h"
#include "copilot/meet_target.h"
#include "editor/project_sticky_bridge.h"
#include "platform/app_config.h"
#include "platform/desktop_bell.h"
#include "platform/workspace.h"

#include <QPointer>

namespace vx {

AppEditorServices::AppEditorServices(AppModel &model, WindowManager &manager, const DesktopColorScheme &desktop,
                                     ImageViewer *viewer, DesktopBell &bell)
    : m_model(model), m_desktop(desktop), m_viewer(viewer), m_bell(bell), m_manager(manager), m_boards(model)
{
}

QCoro::Task<> AppEditorBoards::createCanvas(QString noteId, QString boardId)
{
    return m_model.api().createCanvas(std::move(noteId), std::move(boardId));
}

QCoro::Task<Download> AppEditorBoards::boardAsset(QString boardId, QString src)
{
    return m_model.api().boardAsset(std::move(boardId), std::move(src));
}

// A canvas's board may not be in the store yet (another member just made
// it), so it opens as a section.
void AppEditorBoards::openBoard(const QString &boardId)
{
    m_model.seams().windows->openBoard(boardId, std::nullopt, true);
}

NotesStore *AppEditorServices::notes()
{
    return &m_model.store();
}

ImageStore *AppEditorServices::images()
{
    return &m_model.images();
}

// Uses the aliasing constructor over an empty pointer, so the result points to the clock but owns
// nothing: dropping the last copy deletes nothing, and holding one does not keep the clock alive.
std::shared_ptr<Clock> AppEditorServices::clock()
{
    // The model's clock, which lives as long as the model.
    return std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &m_model.clock());
}

QCoro::Task<WSTicket> AppEditorServices::wsTicket(QString noteId)
{
    return m_model.api().wsTicket(std::move(noteId));
}

Peer AppEditorServices::me() const
{
    return m_model.me();
}

std::optional<QString> AppEditorServices::myUserId() const
{
    const auto &user = m_model.session().me();
    // A session without a user gives nullopt. The type is spelled out because both branches of the
    // conditional have to agree.
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

bool AppEditorServices::hasAgent() const
{
    const auto &connections = m_model.connections();
    // Connections that are not there count as no agent.
    return connections && connections->agent.has_value();
}

AppLanguage AppEditorServices::language() const
{
    return currentLanguage();
}

Theme AppEditorServices::theme(const Note &note) const
{
    return Theme::forNote(note, m_model.defaults(), m_desktop);
}

bool AppEditorServices::openAppLink(const QString &link)
{
    const auto deep = AppLink::fromUrl(link);
    // False tells the caller that the link was not recognised as the application's own; true says
    // that it was handed to the model, not that anything opened.
    if (!deep) {
        return false;
    }
    m_model.open(*deep);
    return true;
}

bool AppEditorServices::openMeeting(const QUrl &url)
{
    MeetingPort &meeting = *m_model.seams().meeting;
    // False covers two cases, meetings being unavailable and a URL that does not parse as a
    // meeting link; in both, nothing has been opened.
    if (!meeting.available()) {
        return false;
    }
    const auto link = MeetLink::parse(url, AppConfig::apiBase());
    if (!link) {
        return false;
    }
    meeting.openMeeting(MeetTarget::join(*link));
    return true;
}

void AppEditorServices::openExternal(const QUrl &url)
{
    openExternalUrl(url);
}

void AppEditorServices::beep()
{
    m_bell.ring();
}

void AppEditorServices::openNote(const QString &noteId)
{
    m_model.openNote(noteId, true);
}

void AppEditorServices::scrollNoteTo(const QString &noteId, const QString &blockId)
{
    m_manager.scrollNext(noteId, blockId);
}

void AppEditorServices::removeBlocks(const QStringList &blockIds, const QString &fromNoteId)
{
    m_manager.removeBlocks(blockIds, fromNoteId);
}

// Blocks dragged out of one page are shown to the others once stickies take
// drops from each other.
void AppEditorServices::broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId)
{
    m_manager.broadcastDrag(payload, fromNoteId);
}

std::shared_ptr<ProjectPageLink> AppEditorServices::makeProjectLink(const BridgeProject &project,
                                                                    std::function<void(const QString &)> send)
{
    // The API pointers and the clock own nothing, so the bridge must not use them once the model
    // has gone; only the actions check for that.
    ProjectStickyBridge::Config config;
    config.project = project;
    config.api = &m_model.api();
    config.aggregatesAPI = &m_model.api();
    config.clock = clock();
    config.send = [send = std::move(send)](const BridgeIn &message) {
        // A message that yields no JSON is dropped. An empty `send` is skipped, since calling an
        // empty std::function throws.
        if (const auto json = message.json(); json && send) {
            send(*json);
        }
    };
    config.actions = projectActions(m_model, &m_manager, m_holdVoice);
    return ProjectStickyBridge::make(std::move(config));
}

ProjectStickyBridge::Actions AppEditorServices::projectActions(AppModel &model, WindowManager *manager,
                                                               EditorHoldVoice *holdVoice)
{
    // Every action holds the model weakly and does nothing once it is gone.
    const QPointer<AppModel> app(&model);
    // Null when no manager was given or once it is destroyed; openLoose then falls back to the
    // model.
    const QPointer<WindowManager> windows(manager);
    ProjectStickyBridge::Actions actions;
    actions.newSticky = [app](QString projectId) -> QCoro::Task<> {
        if (app) {
            co_await app->newProjectSticky(std::move(projectId));
        }
    };
    actions.openCopilot = [app](const QString &projectId) {
        if (app) {
            app->startConversation(projectId);
        }
    };
    actions.openMeeting = [app](const QString &projectId) {
        if (app && app->seams().meeting->available()) {
            app->seams().meeting->openMeeting(MeetTarget::newMeeting(projectId));
        }
    };
    actions.openLoose = [app, windows](const QString &noteId, Point point) {
        if (!app) {
            return;
        }
        // The note is marked as viewed whichever way it opens. Tearing it off at the point is
        // tried first; without a manager, or when tearOff() returns false, the model opens it
        // instead.
        app->store().markViewed(noteId, app->clock().wallMillis());
        if (windows && windows->tearOff(noteId, point)) {
            windows->activate();
        } else {
            app->openNote(noteId, false);
        }
    };
    // The hold voice is a plain pointer, handed out only while the model lives, so callers must
    // expect null.
    actions.voice = [app, holdVoice]() -> EditorHoldVoice * { return app ? holdVoice : nullptr; };
    actions.shared = [app](const QStringList &userIds) {
        if (app) {
            app->projectShared(userIds);
        }
    };
    actions.failed = [app](const APIError &error) {
        if (app) {
            app->showFolderError(error.userMessage());
        }
    };
    actions.confirmDeleteAggregate = [app](QString title) -> QCoro::Task<bool> {
        if (!app) {
            co_return false;
        }
        // The question runs its own event loop: ask from a turn of the
        // main loop of its own, not from inside the page's message.
        co_await app->clock().sleep(0ms);
        // The model can be destroyed during the sleep, so the weak pointer is tested again, and a
        // model that has gone answers no.
        co_return app ? app->confirmDeleteAggregate(title) : false;
    };
    return actions;
}

} // namespace vx
