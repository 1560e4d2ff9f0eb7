// The application model's project and folder operations, the assistant as a
// task's assignee and the copilot's entry points.

#include "application/app_model.h"

#include "assistant/note_filing.h"
#include "platform/characters.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QSet>

namespace vx {

namespace {

// A project's name is kept to this many characters.
constexpr qsizetype kFolderNameLimit = 80;

} // namespace

// --- The folder error --------------------------------------------------------

void AppModel::setFolderError(std::optional<QString> message)
{
    // Repeating the current message neither signals again nor schedules a second alert.
    if (m_folderError == message) {
        return;
    }
    m_folderError = std::move(message);
    emit folderErrorChanged();
    // While an alert is up none is scheduled: the loop in presentFolderError picks up the new
    // message by itself.
    if (m_folderError && !m_parts.testRun && showAlert && !m_presentingFolderError) {
        // Shown modally once the failing operation has returned.
        const auto alive = m_alive;
        // The model may be destroyed before the scheduled call runs. The shared flag outlives it
        // and is read before `this` is touched.
        m_parts.clock->schedule(0ms, [this, alive] {
            if (*alive) {
                presentFolderError();
            }
        });
    }
}

void AppModel::showFolderError(const QString &message)
{
    // The gate decides whether this message may appear, taking earlier dismissals into account.
    // Calling setFolderError directly goes round it.
    if (m_folderErrorGate.allows(message)) {
        setFolderError(message);
    }
}

void AppModel::dismissFolderError(Millis now)
{
    if (!m_folderError) {
        return;
    }
    // The gate needs the text, so it is told before the message is cleared.
    m_folderErrorGate.dismissed(*m_folderError, now);
    setFolderError(std::nullopt);
}

void AppModel::presentFolderError()
{
    // showAlert runs an event loop of its own, from which a scheduled call can arrive here again;
    // the flag keeps a second alert from stacking on the first.
    if (m_presentingFolderError) {
        return;
    }
    m_presentingFolderError = true;
    // If A is on screen and B arrives meanwhile, the comparison below fails, B stays set and the
    // next pass shows it. If nothing new came, A is dismissed and the loop ends.
    while (m_folderError && showAlert) {
        // A copy, because m_folderError can change while the alert is open.
        const QString shown = *m_folderError;
        m_seams.windows->activate();
        showAlert(shown, QString());
        // The alert's own loop ran whatever was queued: a newer message that
        // arrived meanwhile is shown next, undismissed.
        if (m_folderError == shown) {
            dismissFolderError(m_parts.clock->now());
        }
    }
    m_presentingFolderError = false;
}

void AppModel::setProjectNotice(std::optional<QString> notice)
{
    if (m_projectNotice == notice) {
        return;
    }
    m_projectNotice = std::move(notice);
    emit projectNoticeChanged();
}

// Runs `body` and turns an APIError into a folder error; any other exception passes through.
// `body` is taken by value so that it lives in this coroutine's frame: a coroutine lambda reads
// its captures from the function object, which must therefore last until the await is over.
QCoro::Task<> AppModel::folderAction(std::function<QCoro::Task<>()> body)
{
    const auto alive = m_alive;
    try {
        co_await body();
    } catch (const APIError &error) {
        if (!*alive) {
            co_return;
        }
        const QString message = error.userMessage();
        qCWarning(lcApp).noquote() << "grupo:" << message;
        showFolderError(message);
    }
}

// --- Projects ------------------------------------------------------------------

QString AppModel::freeProjectName(const QStringList &taken)
{
    // Names are compared in lower case, so "novo projeto" also blocks "Novo projeto".
    QSet<QString> names;
    for (const QString &name : taken) {
        names.insert(name.toLower());
    }
    QString candidate = tr("Novo projeto");
    // Takes the first free number from 2 up: with "Novo projeto" and "Novo projeto 2" taken, the
    // result is "Novo projeto 3".
    for (qint64 counter = 2; names.contains(candidate.toLower()); ++counter) {
        //: New project name when "Novo projeto" is taken
        candidate = tr("Novo projeto %1").arg(counter);
    }
    return candidate;
}

QCoro::Task<std::optional<QString>> AppModel::createProject()
{
    QStringList taken;
    for (const Folder &folder : m_parts.store->folders()) {
        taken << folder.name;
    }
    const QString name = freeProjectName(taken);
    // folderAction returns nothing, so the id comes out through this shared holder. It stays empty
    // when the service refuses, and the caller then gets no id.
    auto made = std::make_shared<std::optional<QString>>();
    NotesStore *store = m_parts.store.get();
    std::function<QCoro::Task<>()> body = [store, name, made]() -> QCoro::Task<> {
        *made = co_await store->createProject(name);
    };
    co_await folderAction(std::move(body));
    std::optional<QString> id = *made;
    co_return id;
}

void AppModel::renameFolder(const QString &id, const QString &name)
{
    // Trimming comes before the cut, so leading blanks do not use up the 80 characters. A name of
    // blanks only is dropped and the folder keeps its old one.
    const QString kept = Characters::left(name.trimmed(), kFolderNameLimit);
    if (kept.isEmpty()) {
        return;
    }
    NotesStore *store = m_parts.store.get();
    spawn(lcApp(), "renomear projeto", [this, store, id, kept] {
        return folderAction([store, id, kept] { return store->renameFolder(id, kept); });
    });
}

// Unlike a folder's name, the title goes to the store as given, neither trimmed nor shortened
// here.
void AppModel::renameNote(const QString &id, const QString &title)
{
    NotesStore *store = m_parts.store.get();
    spawn(lcApp(), "renomear", [this, store, id, title] {
        return folderAction([store, id, title] { return store->renameNote(id, title); });
    });
}

// Asks nothing before deleting; a confirmation has to come from the caller. A refusal by the
// service shows as a folder error.
void AppModel::deleteFolder(const QString &id)
{
    NotesStore *store = m_parts.store.get();
    spawn(lcApp(), "apagar projeto", [this, store, id] {
        return folderAction([store, id] { return store->deleteFolder(id); });
    });
}

void AppModel::moveNote(const QString &id, const std::optional<QString> &folderId)
{
    NotesStore *store = m_parts.store.get();
    const auto alive = m_alive;
    spawn(lcApp(), "mover", [this, store, alive, id, folderId] {
        return folderAction([this, store, alive, id, folderId]() -> QCoro::Task<> {
            const QStringList shared = co_await store->moveNoteToProject(id, folderId);
            // The store call may outlast the model, and projectShared uses the model's state.
            if (*alive) {
                projectShared(shared);
            }
        });
    });
}

// When there is no line to say for these users, a notice already showing is left in place.
void AppModel::projectShared(const QStringList &userIds)
{
    // The same line the filing toast says after a filing.
    if (auto notice = NoteFiling::sharedLineOf(userIds)) {
        setProjectNotice(std::move(notice));
    }
}

// Goes straight to the service's client, without passing through the notes store.
void AppModel::refreshProject(const QString &folderId)
{
    APIClient *api = m_parts.api.get();
    spawn(lcApp(), "atualizar projeto", [this, api, folderId] {
        return folderAction([api, folderId] { return api->refreshProject(folderId); });
    });
}

// The project id is taken by value because the coroutine still needs it after the flushes, when
// the caller's string may be gone.
QCoro::Task<> AppModel::newProjectSticky(QString projectId)
{
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        co_return;
    }
    const auto alive = m_alive;
    NotesStore *store = m_parts.store.get();
    // The id is known at once, before the service has heard of the sticky, so the window hints can
    // name it already.
    const QString id = store->create();
    m_seams.windows->addHint(WindowManagerPort::Hint::spawn, id);
    m_seams.windows->addHint(WindowManagerPort::Hint::focus, id);
    m_seams.windows->activate();
    // The sticky exists on the service before it is moved: a flush asked for
    // while another runs returns at once, so the running one is awaited too.
    co_await store->flush();
    co_await store->flushed();
    if (!*alive) {
        co_return;
    }
    // Handled here and not through folderAction, because the message has to add where the sticky
    // ended up. The sticky itself is kept when the move fails.
    try {
        co_await store->moveNoteToProject(id, projectId);
    } catch (const APIError &error) {
        if (!*alive) {
            co_return;
        }
        const QString reason = error.userMessage();
        qCWarning(lcApp).noquote() << "projeto:" << reason;
        //: A new sticky the server did not put in the project; then the reason
        showFolderError(tr("O sticky novo ficou em Soltos. %1").arg(reason));
    }
}

void AppModel::showAllProjects()
{
    showHome();
    // Without a main window there is no tree to show, and showHome is all that happens.
    if (m_seams.windows->hasMainWindow()) {
        m_seams.windows->showProjectTree();
    }
}

bool AppModel::confirmDeleteAggregate(const QString &title)
{
    // In a test run, or with no way to ask, the answer is no, so nothing is deleted unconfirmed.
    if (m_parts.testRun || !confirmAlert) {
        return false;
    }
    m_seams.windows->activate();
    const QString message =
        title.isEmpty() ? tr("Apagar este agregado?") : tr("Apagar o agregado “%1”?").arg(title);
    return confirmAlert(message,
                        tr("O sticky vai para a lixeira e some de vez: o Tolvar não cria outro com esse título. "
                           "Ele volta se você pedir pelo nome ao Assistente do projeto."),
                        tr("Apagar"), tr("Cancelar"));
}

// --- Invitations ------------------------------------------------------------------

void AppModel::answerInvite(const PendingInvite &invite, bool accept)
{
    const auto alive = m_alive;
    // Remembers the signed-in state the answer was given under, so that a reply arriving after a
    // change of account can be told apart.
    const quint64 generation = m_generation;
    spawn(lcApp(), "convite", [this, alive, generation, invite, accept]() -> QCoro::Task<> {
        try {
            co_await m_seams.invites->answer(invite, accept);
        } catch (const APIError &error) {
            if (!*alive) {
                co_return;
            }
            const QString message = error.userMessage();
            qCCritical(lcApp).noquote() << "convite:" << message;
            // Not for the account that signed out meanwhile.
            if (current(generation)) {
                showFolderError(message);
            }
            co_return;
        }
        // Accepting can bring new content, hence the reload; a declined invitation changes nothing
        // to load.
        if (accept && *alive && current(generation)) {
            co_await m_parts.store->load();
        }
    });
}

// --- Tasks for the assistant -----------------------------------------------------

std::optional<TaskAssignee> AppModel::agentAssignee() const
{
    const auto &me = m_parts.session->me();
    // Needs the connections loaded, an agent among them and a known user; lacking one of these,
    // there is nobody to assign to.
    if (!m_connections || !m_connections->agent || !me) {
        return std::nullopt;
    }
    TaskAssignee assignee;
    // The user's own id is part of the assignee's: user "42" gives "agent:42".
    assignee.id = QStringLiteral("agent:") + me->id;
    assignee.name = QStringLiteral("Tolvar");
    return assignee;
}

void AppModel::delegate(const TaskRow &row)
{
    const auto assignee = agentAssignee();
    // The assistant may have become unavailable since the choice was offered; the row is then left
    // as it is.
    if (!assignee) {
        return;
    }
    TasksStore *tasks = m_parts.tasks.get();
    spawn(lcApp(), "delegar", [tasks, row, assignee = *assignee] { return tasks->delegate(row, assignee); });
}

void AppModel::handToAssistant(const QString &id, const QList<TaskRow> &rows, const std::optional<QString> &moveTo)
{
    NotesStore *store = m_parts.store.get();
    const auto alive = m_alive;
    spawn(lcApp(), "mandar para o Claude", [this, store, alive, id, rows, moveTo]() -> QCoro::Task<> {
        // The move has to succeed before any task is delegated: on a refusal the coroutine ends
        // and no row is handed over.
        if (moveTo) {
            // The executor finds the tasks in the project they were sent to.
            QStringList shared;
            try {
                shared = co_await store->moveNoteToProject(id, moveTo);
            } catch (const APIError &error) {
                if (*alive) {
                    const QString message = error.userMessage();
                    qCWarning(lcApp).noquote() << "mandar para o Claude:" << message;
                    showFolderError(message);
                }
                co_return;
            }
            if (!*alive) {
                co_return;
            }
            projectShared(shared);
        }
        // Each call starts work of its own and returns, so the rows are not awaited one after
        // another.
        for (const TaskRow &row : rows) {
            delegate(row);
        }
    });
}

// --- The meeting copilot ------------------------------------------------------------

void AppModel::startConversation(std::optional<QString> projectId)
{
    CopilotPort &copilot = *m_seams.copilot;
    // A conversation already under way is left alone; a second start does nothing.
    if (!signedIn() || !copilot.available() || !copilot.isOff()) {
        return;
    }
    // The focused note's project goes along separately from the one asked for, and both may be
    // empty.
    std::optional<QString> focused;
    if (const auto note = focusedNote()) {
        focused = note->folderId;
    }
    copilot.start(std::move(projectId), std::move(focused));
}

void AppModel::stopConversation()
{
    CopilotPort &copilot = *m_seams.copilot;
    // A running copilot is stopped. One that is already off is closed instead, so a second call
    // after a stop puts it away.
    if (copilot.available() && !copilot.isOff()) {
        copilot.stop();
        return;
    }
    closeCopilot();
}

void AppModel::closeCopilot()
{
    if (m_seams.copilot->available()) {
        m_seams.copilot->close();
    }
}

} // namespace vx
