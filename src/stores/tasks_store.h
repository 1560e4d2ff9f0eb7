#pragma once

#include "platform/cancel.h"
#include "service/api_error.h"
#include "service/note_event.h"
#include "service/session.h"
#include "service/task_patch.h"
#include "service/task_row.h"
#include "service/tasks_api.h"
#include "stores/tasks_cache.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// Why a task operation failed, as the views show it.
class TaskFailure {
public:
    enum class Kind { other, offline, notFound };

    static TaskFailure other(QString text) { return TaskFailure(Kind::other, std::move(text)); }
    static TaskFailure offline() { return TaskFailure(Kind::offline, {}); }
    static TaskFailure notFound() { return TaskFailure(Kind::notFound, {}); }
    // offline stays offline, a 404 means the task is gone or changed, and
    // everything else shows the error's own sentence.
    static TaskFailure from(const APIError &error);

    Kind kind() const { return m_kind; }
    QString message() const;
    bool operator==(const TaskFailure &) const = default;

private:
    TaskFailure(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};

// The task rows of the signed-in account: read from the cache file at once,
// loaded in full from the service, refreshed per note when the live socket
// says that tasks of some notes changed, and changed optimistically (the row
// changes at once and goes back when the service refuses). Main thread only.
class TasksStore : public QObject {
    Q_OBJECT
public:
    // A refresh of more notes than this asks for everything instead.
    static constexpr qsizetype kMaxNotesPerRefresh = 100;

    // Without `api` the store makes no request; without `cachePath` it reads,
    // writes and removes no file.
    TasksStore(std::shared_ptr<TasksAPI> api, std::optional<QString> cachePath, QObject *parent = nullptr);
    ~TasksStore() override;

    // The account's tasks in the service's order.
    const QList<TaskRow> &rows() const { return m_rows; }
    // Rows came from the cache file or from a successful full load.
    bool loaded() const { return m_loaded; }
    // The failure of the last task change, until whoever shows it clears it.
    const std::optional<TaskFailure> &lastFailure() const { return m_lastFailure; }
    void setLastFailure(std::optional<TaskFailure> failure);
    // The failure of the last full load, until the next one succeeds.
    const std::optional<TaskFailure> &loadFailure() const { return m_loadFailure; }
    // A refresh loop is running.
    bool reloading() const { return m_reloading.has_value(); }

    // Run after a task change failed.
    std::function<void()> onFailure;

    // Reads every row of the account from the service.
    QCoro::Task<> load();
    // Takes in a live event; only "tasks" counts.
    void apply(const NoteEvent &event);
    // Adds `assignee` to the task; an assignee whose id begins with "agent:"
    // also shows that user's agent on a task that has none. Only the signed-in
    // account's own agent is handed a task: any other agent is refused here.
    QCoro::Task<> delegate(TaskRow row, TaskAssignee assignee);
    // Forgets the account: rows, failures and pending refreshes; work in
    // flight drops its outcome. A user's sign-out also removes the cache
    // file; an expired session of a named account keeps it (written at
    // once), so that the same account's next sign-in shows its rows again.
    void reset(SignOutReason reason = SignOutReason::user);
    // Names the signed-in account, once it is known and before the first
    // load. Rows held for another account are dropped; an empty store takes
    // the cache file's rows when they are this account's (or of no known
    // account), and leaves another account's file unread. Rows held while no
    // account was named become this account's.
    void useAccount(const QString &userId);
    // The account whose rows these are, when known.
    const std::optional<QString> &account() const { return m_account; }

    // The rows after refreshing the notes `notes` with `fresh`: rows of other
    // notes keep their places, a refreshed note's rows move as one block to
    // where its first row stood, and the rows of notes that had none come last.
    static QList<TaskRow> merge(const QList<TaskRow> &current, const QList<TaskRow> &fresh,
                                const QSet<QString> &notes);

signals:
    void rowsChanged();
    void loadedChanged();
    void lastFailureChanged();
    void loadFailureChanged();
    void reloadingChanged();

private:
    // The refresh asked for and not yet started: those notes, or everything.
    struct Pending {
        bool all = false;
        QSet<QString> notes;
    };

    QCoro::Task<> refreshLoop(CancelToken cancel, qint64 generation);
    QCoro::Task<> refetch(QSet<QString> notes);
    QCoro::Task<> edit(TaskRow row, TaskPatch patch, std::function<void(TaskRow &)> local);
    void saveCache();
    void dropAccountData();

    void setRows(QList<TaskRow> rows);
    void setLoaded(bool loaded);
    void setLoadFailure(std::optional<TaskFailure> failure);
    void stopReloading();
    qsizetype indexOf(const QString &id) const;

    QList<TaskRow> m_rows;
    bool m_loaded = false;
    std::optional<TaskFailure> m_lastFailure;
    std::optional<TaskFailure> m_loadFailure;
    std::optional<CancelSource> m_reloading;
    std::optional<Pending> m_pending;
    bool m_needsFullLoad = false;
    std::shared_ptr<TasksAPI> m_api;
    std::optional<TasksCache> m_cache;
    std::optional<QString> m_account;
    qint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
