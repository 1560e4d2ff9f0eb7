/*
 * Holds one account's task rows in memory, mirrors them to a cache file and settles them against
 * the service. load, refetch and edit each copy the alive flag, the API pointer and the generation
 * before they suspend; afterwards they drop the outcome if the store is gone or dropAccountData
 * has raised the generation. Live events gather in m_pending, which refreshLoop drains through
 * refetch or load. The setters emit only on a real change, and the cache is written by the
 * callers, not by the setters.
 */
#include "stores/tasks_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace vx {

TaskFailure TaskFailure::from(const APIError &error)
{
    if (error.kind() == APIError::Kind::Offline) {
        return offline();
    }
    if (error.isServer(404)) {
        return notFound();
    }
    return other(error.userMessage());
}

// The sentence is looked up at each call; m_text is filled for Kind::other alone, so two offline
// failures compare equal.
QString TaskFailure::message() const
{
    switch (m_kind) {
    case Kind::other:
        return m_text;
    case Kind::offline:
        return QCoreApplication::translate("TaskFailure", "Sem conexão com o servidor.");
    case Kind::notFound:
        return QCoreApplication::translate(
            "TaskFailure", "Essa tarefa mudou ou foi apagada em outro lugar. A lista foi atualizada.");
    }
    // With no default in the switch, a compiler that checks enum switches can point out a new kind
    // that has no message.
    Q_UNREACHABLE();
}

// Members are assigned directly, without signals, because nobody can be connected yet. The rows
// may carry an account or none; useAccount decides later whether they stay. A readable file with
// zero rows still counts as loaded.
TasksStore::TasksStore(std::shared_ptr<TasksAPI> api, std::optional<QString> cachePath, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
    if (cachePath) {
        m_cache.emplace(*cachePath);
        if (auto contents = m_cache->read()) {
            m_account = std::move(contents->account);
            m_rows = std::move(contents->rows);
            m_loaded = true;
        }
    }
}

// Suspended coroutines share ownership of the flag, so they can still read false from it once the
// store's own memory is gone, and return before touching a member.
TasksStore::~TasksStore()
{
    *m_alive = false;
    if (m_reloading) {
        m_reloading->cancel();
    }
}

// Does not write the cache: edit shows a change through here before the service has answered it.
void TasksStore::setRows(QList<TaskRow> rows)
{
    if (rows == m_rows) {
        return;
    }
    m_rows = std::move(rows);
    emit rowsChanged();
}

void TasksStore::setLoaded(bool loaded)
{
    if (loaded == m_loaded) {
        return;
    }
    m_loaded = loaded;
    emit loadedChanged();
}

// Two equal failures in a row emit once, unless the first was cleared in between.
void TasksStore::setLastFailure(std::optional<TaskFailure> failure)
{
    if (failure == m_lastFailure) {
        return;
    }
    m_lastFailure = std::move(failure);
    emit lastFailureChanged();
}

void TasksStore::setLoadFailure(std::optional<TaskFailure> failure)
{
    if (failure == m_loadFailure) {
        return;
    }
    m_loadFailure = std::move(failure);
    emit loadFailureChanged();
}

// Lets go of the loop without waiting for it: the loop sees the cancelled token at its next check,
// while the empty m_reloading already allows apply to start another.
void TasksStore::stopReloading()
{
    if (!m_reloading) {
        return;
    }
    m_reloading->cancel();
    m_reloading.reset();
    emit reloadingChanged();
}

// Gives -1 when no row has the id. An index holds only until the next suspension, since a refresh
// may reorder the rows.
qsizetype TasksStore::indexOf(const QString &id) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&id](const TaskRow &row) { return row.id() == id; });
    return found == m_rows.cend() ? -1 : std::distance(m_rows.cbegin(), found);
}

// Stores m_account beside the rows, so it has to run before the account is cleared.
void TasksStore::saveCache()
{
    if (m_cache) {
        m_cache->write({m_account, m_rows});
    }
}

// A failure leaves the rows and m_loaded as they were, so cached rows outlast a failed load.
QCoro::Task<> TasksStore::load()
{
    if (!m_api) {
        co_return;
    }
    const auto alive = m_alive;
    const auto api = m_api;
    const qint64 generation = m_generation;
    std::optional<APIError> failure;
    QList<TaskRow> fetched;
    // The error is carried out of the handler so that success and failure pass the same check
    // below.
    try {
        fetched = co_await api->tasks();
    } catch (const APIError &error) {
        failure = error;
    }
    // The flag is tested first: once it is false, m_generation no longer exists.
    if (!*alive || generation != m_generation) {
        co_return;
    }
    if (failure) {
        setLoadFailure(TaskFailure::from(*failure));
        qCCritical(lcTasks).noquote() << QStringLiteral("tarefas: %1").arg(failure->userMessage());
        co_return;
    }
    // loadedChanged goes out before rowsChanged, so a listener to the first may still see the old
    // rows.
    setLoaded(true);
    setLoadFailure(std::nullopt);
    // A complete list makes up for whatever an earlier failed refetch missed.
    m_needsFullLoad = false;
    if (fetched != m_rows) {
        setRows(std::move(fetched));
        saveCache();
    }
}

void TasksStore::apply(const NoteEvent &event)
{
    const auto *tasks = std::get_if<NoteEvent::Tasks>(&event.payload);
    if (!tasks || !m_api) {
        return;
    }
    // An empty id list asks for everything and absorbs later requests until the loop takes it.
    // Events for {a} and then {b} wait as {a, b}; an empty one after them turns both into a full
    // load.
    if (tasks->noteIds.isEmpty() || (m_pending && m_pending->all)) {
        m_pending = Pending{true, {}};
    } else {
        Pending next = m_pending.value_or(Pending{});
        for (const QString &noteId : tasks->noteIds) {
            next.notes.insert(noteId);
        }
        m_pending = std::move(next);
    }
    // The running loop finds m_pending on its next turn, so a burst of events during one request
    // becomes a single follow-up.
    if (m_reloading) {
        return;
    }
    // Set before the spawn, so that an event arriving while the loop runs does not start a second
    // one.
    m_reloading.emplace();
    emit reloadingChanged();
    spawn(lcTasks(), "task refresh", [this, cancel = m_reloading->token(), generation = m_generation] {
        return refreshLoop(cancel, generation);
    });
}

QCoro::Task<> TasksStore::refreshLoop(CancelToken cancel, qint64 generation)
{
    const auto alive = m_alive;
    while (*alive && !cancel.isCancelled() && m_pending) {
        // Taken whole before the await, so events that come in meanwhile form the next turn
        // instead of being lost.
        const Pending next = *std::exchange(m_pending, std::nullopt);
        // Refreshing by note needs a full list to merge into. 100 notes are still asked for by id;
        // 101 load everything.
        if (!next.all && m_loaded && !m_needsFullLoad && next.notes.size() <= kMaxNotesPerRefresh) {
            co_await refetch(next.notes);
        } else {
            co_await load();
        }
    }
    // After a reset the generation differs and the reset has already let go
    // of this loop; a newer loop may be running by now.
    if (*alive && generation == m_generation && m_reloading) {
        m_reloading.reset();
        emit reloadingChanged();
    }
}

QCoro::Task<> TasksStore::refetch(QSet<QString> notes)
{
    if (!m_api) {
        co_return;
    }
    const auto alive = m_alive;
    const auto api = m_api;
    const qint64 generation = m_generation;
    QStringList noteIds(notes.cbegin(), notes.cend());
    // A QSet has no fixed order; sorting makes the same notes give the same request.
    noteIds.sort();
    std::optional<APIError> failure;
    QList<TaskRow> fetched;
    try {
        fetched = co_await api->tasks(noteIds);
    } catch (const APIError &error) {
        failure = error;
    }
    if (!*alive || generation != m_generation) {
        co_return;
    }
    if (failure) {
        // These notes have already left m_pending, so their change would be forgotten; the flag
        // makes the next refresh read everything. Nothing is retried here.
        m_needsFullLoad = true;
        qCCritical(lcTasks).noquote() << QStringLiteral("tarefas: %1").arg(failure->userMessage());
        co_return;
    }
    // merge keeps the current rows of notes outside the set and appends fresh ones it has not
    // handled, so an unasked note would appear twice without this filter.
    QList<TaskRow> asked;
    std::copy_if(fetched.cbegin(), fetched.cend(), std::back_inserter(asked),
                 [&notes](const TaskRow &row) { return notes.contains(row.noteId); });
    QList<TaskRow> merged = merge(m_rows, asked, notes);
    if (merged != m_rows) {
        setRows(std::move(merged));
        saveCache();
    }
}

// With current rows a1 b1 a2 c1, refreshing {a, d} with d1 a3 a4 gives a3 a4 b1 c1 d1.
QList<TaskRow> TasksStore::merge(const QList<TaskRow> &current, const QList<TaskRow> &fresh, const QSet<QString> &notes)
{
    QHash<QString, QList<TaskRow>> groups;
    // The hash does not keep insertion order, so the order in which notes first appear in the
    // fresh rows is recorded here for those appended at the end.
    QStringList freshOrder;
    for (const TaskRow &row : fresh) {
        auto found = groups.find(row.noteId);
        if (found == groups.end()) {
            freshOrder.append(row.noteId);
            found = groups.insert(row.noteId, {});
        }
        found->append(row);
    }

    QList<TaskRow> merged;
    merged.reserve(current.size() + fresh.size());
    QSet<QString> handled;
    for (const TaskRow &row : current) {
        if (!notes.contains(row.noteId)) {
            merged.append(row);
        } else if (!handled.contains(row.noteId)) {
            handled.insert(row.noteId);
            // A refreshed note without fresh rows yields an empty list here, which is how its old
            // rows disappear.
            merged.append(groups.value(row.noteId));
        }
    }
    for (const QString &noteId : freshOrder) {
        if (!handled.contains(noteId)) {
            merged.append(groups.value(noteId));
        }
    }
    return merged;
}

// Shows the change first and settles it by the answer. The parameters are taken by value because
// they must live across the suspension. A row no longer in the list sends no request.
QCoro::Task<> TasksStore::edit(TaskRow row, TaskPatch patch, std::function<void(TaskRow &)> local)
{
    const QString id = row.id();
    const qsizetype index = indexOf(id);
    if (index < 0) {
        co_return;
    }
    // Taken from the list, not from the caller's copy, which may be older; this is what a refusal
    // puts back.
    const TaskRow before = m_rows.at(index);
    TaskRow changed = before;
    local(changed);
    QList<TaskRow> rows = m_rows;
    rows[index] = std::move(changed);
    setRows(std::move(rows));
    if (!m_api) {
        co_return;
    }

    const auto alive = m_alive;
    const auto api = m_api;
    const qint64 generation = m_generation;
    std::optional<APIError> failure;
    std::optional<TaskRow> answered;
    try {
        answered = co_await api->patchTask(row.noteId, row.blockId, std::move(patch));
    } catch (const APIError &error) {
        failure = error;
    }
    if (!*alive || generation != m_generation) {
        co_return;
    }

    if (answered) {
        // The list may have changed during the request, so the position is looked up again. A row
        // that has gone is not added back.
        const qsizetype now = indexOf(id);
        if (now >= 0) {
            QList<TaskRow> updated = m_rows;
            updated[now] = std::move(*answered);
            setRows(std::move(updated));
        }
        saveCache();
        co_return;
    }

    qCCritical(lcTasks).noquote() << QStringLiteral("tarefa %1: %2").arg(row.blockId, failure->userMessage());
    const qsizetype now = indexOf(id);
    if (now >= 0) {
        QList<TaskRow> reverted = m_rows;
        reverted[now] = before;
        setRows(std::move(reverted));
    }
    setLastFailure(TaskFailure::from(*failure));
    if (onFailure) {
        onFailure();
    }
    // onFailure runs the owner's code, which may destroy the store, so the flag is read again. The
    // load then brings in the service's own state, such as a task deleted elsewhere.
    if (*alive) {
        co_await load();
    }
}

QCoro::Task<> TasksStore::delegate(TaskRow row, TaskAssignee assignee)
{
    // The part after the prefix is the owner's id: for account u1, "agent:u1" passes and
    // "agent:u2" is refused. With no known account every agent is refused.
    static const QString kAgentPrefix = QStringLiteral("agent:");
    // An agent takes work from its owner only: another person's agent is
    // never handed a task from here.
    if (assignee.id && assignee.id->startsWith(kAgentPrefix)
        && (!m_account || assignee.id->mid(kAgentPrefix.size()) != *m_account)) {
        qCWarning(lcTasks).noquote() << QStringLiteral("tarefa %1: o agente de outra pessoa não recebe tarefas daqui").arg(row.blockId);
        co_return;
    }
    // Only ids are compared, so two assignees without an id count as the same one.
    const bool alreadyAssigned = std::any_of(row.assignees.cbegin(), row.assignees.cend(),
                                             [&assignee](const TaskAssignee &held) { return held.id == assignee.id; });
    if (alreadyAssigned) {
        co_return;
    }
    TaskPatch patch;
    patch.assignee = AssigneeChange{assignee, std::nullopt};
    // Named rather than written inside the co_await: GCC 12 destroys a lambda
    // turned std::function in a co_await expression twice.
    std::function<void(TaskRow &)> local = [assignee](TaskRow &changed) {
        changed.assignees.append(assignee);
        if (assignee.id && assignee.id->startsWith(kAgentPrefix) && !changed.agent) {
            changed.agent = TaskAgent{assignee.id->mid(kAgentPrefix.size()), std::nullopt, std::nullopt, std::nullopt};
        }
    };
    co_await edit(std::move(row), std::move(patch), std::move(local));
}

// The generation rises first, so requests in flight are already void when the signals below run
// listeners. The account is cleared last, and the cache file is not touched.
void TasksStore::dropAccountData()
{
    ++m_generation;
    setLastFailure(std::nullopt);
    setLoadFailure(std::nullopt);
    stopReloading();
    m_pending.reset();
    m_needsFullLoad = false;
    setRows({});
    setLoaded(false);
    m_account.reset();
}

void TasksStore::reset(SignOutReason reason)
{
    // After an expiry the same account signs in again soon and finds its
    // rows at once. Only rows of an account known by name are kept: rows of
    // no known account would go to whoever signs in next.
    const bool keep = reason == SignOutReason::expired && m_account;
    // Has to come before dropAccountData, which empties both the rows and the account. When
    // nothing was loaded, the existing file is left as it is.
    if (keep && m_loaded) {
        saveCache();
    }
    dropAccountData();
    if (!keep && m_cache) {
        m_cache->remove();
    }
}

void TasksStore::useAccount(const QString &userId)
{
    if (m_account == userId) {
        return;
    }
    // Rows are dropped only when another account was named; without one they pass to userId.
    if (m_account) {
        dropAccountData();
    }
    m_account = userId;
    if (m_loaded || !m_rows.isEmpty() || !m_cache) {
        // Rows held while no account was named are this account's.
        return;
    }
    auto contents = m_cache->read();
    // Another account's file stays as it is, unread, until this account's
    // rows replace it.
    if (!contents || (contents->account && contents->account != userId)) {
        return;
    }
    // Rows from a file without an account are accepted too, and the next saveCache writes them
    // under this account.
    setRows(std::move(contents->rows));
    setLoaded(true);
}

} // namespace vx
