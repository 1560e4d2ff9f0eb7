/*
 * Answers what a board tab asks by passing it on to the application model, the window manager, the
 * file opener or the function that opens links outside. The model and the manager are weak
 * pointers, so a method tests the one it needs on every call and, once it is gone, gives a neutral
 * answer such as false or an empty value, or does nothing. Work that waits on the service holds
 * the API client itself and does not come back to this object after the wait.
 */
#include "application/app_board.h"

#include "application/app_model.h"
#include "desk/window_manager.h"
#include "copilot/meet_target.h"
#include "platform/app_config.h"
#include "platform/app_language.h"
#include "platform/logging.h"

#include <QCoreApplication>

namespace vx {

AppBoard::AppBoard(AppModel &model, WindowManager &manager, BoardFileOpener opener,
                   std::function<void(const QUrl &)> openExternal)
    : m_model(&model), m_manager(&manager), m_opener(std::move(opener)), m_openExternal(std::move(openExternal))
{
}

BoardSession AppBoard::session()
{
    // Filled in steps: without a model only the locale is set, and the user's id stays unset until
    // the session knows who is signed in, while name and color come from the model's peer either
    // way.
    BoardSession session;
    session.locale = currentLanguage();
    if (!m_model) {
        return session;
    }
    session.token = m_model->session().token();
    if (const auto &me = m_model->session().me()) {
        session.user.id = me->id;
    }
    const Peer peer = m_model->me();
    session.user.name = peer.name;
    session.user.color = peer.color;
    return session;
}

bool AppBoard::isMainBoard(const QString &boardId)
{
    return m_model && m_model->isMainBoard(boardId);
}

bool AppBoard::isCreatePending(const QString &noteId)
{
    return m_model && m_model->store().outbox().creates.count(noteId) > 0;
}

bool AppBoard::hasNote(const QString &noteId)
{
    return m_model && m_model->store().notes().contains(noteId);
}

void AppBoard::openNote(const QString &noteId)
{
    if (m_model) {
        m_model->openNote(noteId, false);
    }
}

void AppBoard::openBoard(const QString &boardId, const std::optional<QString> &nodeId)
{
    if (m_model) {
        m_model->seams().windows->openBoard(boardId, nodeId, false);
    }
}

void AppBoard::openURL(const QUrl &url)
{
    if (m_model) {
        // A link that parses as a meeting of this service opens here and returns, so it is not
        // opened outside as well. Any other link, or one that comes with no meeting support or no
        // model, falls through to the external opener.
        MeetingPort &meeting = *m_model->seams().meeting;
        if (meeting.available()) {
            if (const auto link = MeetLink::parse(url, AppConfig::apiBase())) {
                meeting.openMeeting(MeetTarget::join(*link));
                return;
            }
        }
    }
    if (m_openExternal) {
        m_openExternal(url);
    }
}

void AppBoard::answerDrop(const QString &boardId, const QString &requestId, const std::optional<QString> &folderId,
                          const std::optional<QString> &name)
{
    if (m_manager) {
        m_manager->dropTargets().answer(boardId, requestId, folderId, name);
    }
}

void AppBoard::openFile(const QString &key, const QString &name, std::function<void(const QString &)> failed)
{
    if (m_model) {
        m_opener.open(key, name, m_model->sharedApi(), std::move(failed));
    }
}

void AppBoard::fileAlert(const QString &message)
{
    if (m_model && !m_model->isTestRun()) {
        m_model->alert(QCoreApplication::translate("AppBoard", "Arquivo"), message);
    }
}

QCoro::Task<std::optional<QString>> AppBoard::upload(QByteArray bytes, QString mime)
{
    const QPointer<AppModel> model = m_model;
    if (!model) {
        co_return std::nullopt;
    }
    // A shared pointer in the coroutine's frame: the client lasts through the upload even if the
    // model goes meanwhile.
    const std::shared_ptr<APIClient> api = model->sharedApi();
    try {
        auto putting = api->putImage(std::move(bytes), std::move(mime), true);
        QString key = co_await std::move(putting);
        co_return key;
    } catch (const APIError &error) {
        // An APIError ends as an empty key; other exceptions pass to whoever awaits the task.
        qCWarning(lcBoard) << "board upload failed, status" << error.status();
        co_return std::nullopt;
    }
}

BoardApp::TicketFetch AppBoard::ticketFetch(const QString &noteId)
{
    if (!m_model) {
        return nullptr;
    }
    return [api = m_model->sharedApi(), noteId]() -> QCoro::Task<WSTicket> {
        // Locals: the lambda may be gone before the fetch ends.
        const std::shared_ptr<APIClient> client = api;
        // `noteId` is still a capture of the lambda, so it is read before the wait and not after
        // it.
        auto fetching = client->wsTicket(noteId);
        WSTicket ticket = co_await std::move(fetching);
        co_return ticket;
    };
}

} // namespace vx
