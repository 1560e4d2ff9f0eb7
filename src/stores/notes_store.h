#pragma once

#include "platform/clock.h"
#include "platform/file_writer.h"
#include "platform/paths.h"
#include "platform/wait_list.h"
#include "service/api_error.h"
#include "service/folder.h"
#include "service/folders_api.h"
#include "service/layout.h"
#include "service/note.h"
#include "service/note_event.h"
#include "service/notes_api.h"
#include "service/peer.h"
#include "service/projects_api.h"
#include "service/record_enums.h"
#include "service/session.h"
#include "stores/appearance_change.h"
#include "stores/notes_cache.h"
#include "stores/notes_outbox.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx {

// The one store of the account's notes (stickies and boards) and folders.
// Everything that shows a note reads it here, and only the store writes it:
// local edits change the store at once and are queued in the outbox, which
// the flush replays to the service; live events and loads merge the service's
// copies in; a cache file keeps notes, folders and outbox across restarts.
// Main thread only. Observers re-read on the change signals, which fire only
// when a value really changed.
class NotesStore : public QObject {
    Q_OBJECT
public:
    // A note and what its open editor reports about it.
    struct NoteState {
        Note note;
        // Starts as syncing for a note from the service or the cache.
        ConnectionStatus status = ConnectionStatus::syncing;
        // The people present in the note's open editor.
        QList<Peer> peers;
        // Deleted here and waiting out its undo window or its commit.
        bool isDeleting = false;

        bool operator==(const NoteState &) const = default;
    };

    struct LoadState {
        enum class Kind { idle, loading, loaded, failed };
        Kind kind = Kind::idle;
        // The user-facing sentence of a failed load.
        QString message;

        static LoadState idle() { return {Kind::idle, {}}; }
        static LoadState loading() { return {Kind::loading, {}}; }
        static LoadState loaded() { return {Kind::loaded, {}}; }
        static LoadState failed(QString message) { return {Kind::failed, std::move(message)}; }
        bool operator==(const LoadState &) const = default;
    };

    // Why a note left the store without a local delete.
    enum class RemovalReason { removedRemotely };

    // The service facets the store talks through; each may be absent, and
    // then the operations that need it do what they do without a service.
    struct Services {
        std::shared_ptr<NotesAPI> notes;
        std::shared_ptr<FoldersAPI> folders;
        std::shared_ptr<ProjectsAPI> projects;
    };

    static constexpr Millis kUndoWindow = 5000ms;
    static constexpr Millis kSaveDelay = 300ms;
    // A change the service could not take yet is tried again after 1 s, then
    // after twice as long each time, up to this.
    static constexpr Millis kMaxRetryDelay = 30s;
    // A flush goes round at most this many more times after its first pass;
    // what is still queued then waits for a retry.
    static constexpr int kMaxExtraPasses = 3;
    // A note is marked viewed at most once in this many milliseconds.
    static constexpr qint64 kViewedInterval = 60'000;

    // Restores the cache file at `cacheFile`; without one nothing is ever
    // read or written. `newId` makes the ids of new notes (random lower-case
    // UUIDs when not given).
    NotesStore(Services services, std::shared_ptr<Clock> clock, std::optional<QString> cacheFile,
               QObject *parent = nullptr, std::function<QString()> newId = {});
    ~NotesStore() override;

    // "notes.json" in the application data directory.
    static QString defaultCacheFile(const Paths &paths);

    // --- State ---------------------------------------------------------------
    const QMap<QString, NoteState> &notes() const { return m_notes; }
    const QMap<QString, Folder> &folders() const { return m_folders; }
    const LoadState &loadState() const { return m_loadState; }
    const NotesOutbox &outbox() const { return m_outbox; }
    // The account whose notes these are, when known.
    const std::optional<QString> &account() const { return m_account; }

    // The note with that id, also while its delete can still be undone.
    std::optional<Note> note(const QString &id) const;
    // Every note not being deleted, newest content first (ties: greater id
    // first). Computed on every call.
    QList<Note> visible() const;

    // Told when the service takes a note away (a live event or a load), not
    // for local deletes.
    std::function<void(const QString &id, RemovalReason reason)> onRemoved;
    // Told when the service refuses to create a note made here (a request it
    // cannot take, or an answer that cannot be read). The note stays here
    // with its create queued and is not sent again until the next start.
    std::function<void(const QString &id, const APIError &error)> onCreateRefused;

    // --- Service copies ------------------------------------------------------
    // The local and an incoming copy of one note, merged field group by field
    // group; ties go to the incoming copy.
    static Note merge(const Note &local, const Note &incoming);
    void apply(const NoteEvent &event);
    // Fetches every note, reconciles, loads the folders and flushes. Never
    // fails; a failure shows in loadState().
    QCoro::Task<> load();

    // --- Accounts ------------------------------------------------------------
    // Forgets the account's data and drops whatever is in flight. A user's
    // sign-out also removes the cache file; an expired session writes it at
    // once and keeps it, so that the same account's next sign-in picks up its
    // unsent changes again.
    void reset(SignOutReason reason = SignOutReason::user);
    // Names the signed-in account, once it is known and before the first
    // load. Data held for another account is dropped from memory, and a
    // cache file that names another account (or none) is removed; an empty
    // store takes this account's cache file back. Data held while no
    // account was named becomes this account's.
    void useAccount(const QString &userId);

    // --- Local edits ---------------------------------------------------------
    // A new sticky at a screen point (none: the window manager places it),
    // in a colour ("graphite" when none); returns its id.
    QString create(std::optional<QPointF> at = std::nullopt, std::optional<QString> color = std::nullopt);
    QString createBoard(const QString &title);
    // At most once a minute per note; `nowMs` is the caller's wall clock.
    void markViewed(const QString &id, qint64 nowMs);
    // Returns when its flush returns.
    QCoro::Task<> updateLayout(QString id, Layout layout);
    void updateLayoutNow(const QString &id, const Layout &layout);
    QCoro::Task<> updateAppearance(QString id, AppearanceChange change, bool flushNow);
    // The preview text the note's open editor shows; `edited` when the user
    // changed the content (not for the first preview after loading).
    void setPreview(const QString &id, const QString &text, bool edited);
    void setStatus(const QString &id, ConnectionStatus status);
    void setPeers(const QString &id, const QList<Peer> &peers);

    // --- Outbox and deletes --------------------------------------------------
    // Sends the outbox, one request at a time. A flush asked for while one
    // runs makes that one go round once more.
    QCoro::Task<> flush();
    // Ends once no flush runs (the one running now has gone through, or
    // the account was reset meanwhile).
    QCoro::Task<> flushed();
    // Hides the note and sends its delete when the undo window closes.
    void deleteNote(const QString &id);
    // Undoes a delete that has not been confirmed yet.
    void restoreNow(const QString &id);
    // At quit: commits every pending delete now and writes the cache file.
    QCoro::Task<> commitPendingDeletes();
    // Writes the cache file at once, and returns when it is written.
    void saveNow();
    // The cache file is written and removed through `writer` from now on.
    void useCacheWriter(std::shared_ptr<FileWriter> writer);

    // --- Folders and projects ------------------------------------------------
    QCoro::Task<> loadFolders();
    // Keeps the copy with the larger `updatedAt` (equal: the incoming one).
    void applyFolder(const Folder &folder);
    // Forgets a folder here; its notes lose their folder.
    void removeFolderLocally(const QString &folderId);
    QCoro::Task<QString> createProject(QString name);
    QCoro::Task<> renameFolder(QString id, QString name);
    QCoro::Task<> renameNote(QString id, QString title);
    QCoro::Task<> deleteFolder(QString id);
    // Into a project, or out of every project with none; returns the people
    // the move newly shares the note with.
    QCoro::Task<QStringList> moveNoteToProject(QString noteId, std::optional<QString> projectId);
    // The note id of the project's sticky; concurrent calls for one folder
    // share one request.
    QCoro::Task<QString> ensureProjectSticky(QString folderId);
    QCoro::Task<> inviteToFolder(QString id, QString email);
    QCoro::Task<> removeFolderMember(QString id, QString userId);
    // Every folder by name as a file browser orders names (case ignored,
    // numbers by value), ties by id.
    QList<Folder> sortedFolders() const;
    // The folder whose project sticky is that note.
    std::optional<Folder> projectFolder(const QString &stickyId) const;

signals:
    void notesChanged();
    void foldersChanged();
    void loadStateChanged();
    // A delete's undo window closed.
    void undoWindowEnded(const QString &id);

private:
    // What a coroutine checks after each suspension: that the store still
    // exists and has not been reset since the coroutine began.
    class Ticket {
    public:
        Ticket(std::weak_ptr<quint64> generation, quint64 value) : m_generation(std::move(generation)), m_value(value) {}
        bool stale() const
        {
            const auto generation = m_generation.lock();
            return !generation || *generation != m_value;
        }

    private:
        std::weak_ptr<quint64> m_generation;
        quint64 m_value;
    };
    // Holds the change signals back while many changes are made at once and
    // sends each one once at the end.
    class Batch {
    public:
        explicit Batch(NotesStore &store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch()
        {
            if (--m_store.m_batchDepth == 0) {
                m_store.sendPendingSignals();
            }
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        NotesStore &m_store;
    };
    struct EnsureJob;

    Ticket ticket() const { return Ticket(m_generation, *m_generation); }
    qint64 now() const;

    void notifyNotes();
    // A note's record changed or came: besides the signal, its bytes in the
    // cache file are encoded afresh at the next write.
    void noteChanged(const QString &id);
    void notifyFolders();
    void sendPendingSignals();
    void setLoadState(LoadState state);
    void writeNote(NoteState &state, Note note);
    // Holds a note made here and queues its create.
    QString addCreated(Note note);

    void applyUpsert(const Note &incoming);
    void applyRemoved(const QString &id);
    void applyLayout(const QString &id, const Layout &layout);

    void scheduleSave();
    // Hands the cache file's new bytes to the writer; false without a file.
    bool writeCache();
    void cancelSave();
    void restoreCache(const std::optional<QString> &expectedAccount);
    void dropAccountData();
    void removeCacheFile();

    // The outbox's sets, for what is kept per entry.
    enum class Queue { creates, appearance, layouts, deletes };
    struct Retry {
        int failures = 0;
        Millis dueAt{0};
    };
    static Millis retryDelay(int failures);

    void startFlush();
    // Nothing when the pass went through all four sets; otherwise the
    // failure that stopped it.
    QCoro::Task<std::optional<APIError>> flushPass(std::shared_ptr<NotesAPI> api, Ticket ticket);
    // The failure that left the delete queued, if any.
    QCoro::Task<std::optional<APIError>> commitDelete(QString id);
    bool retryDue(Queue queue, const QString &id) const;
    void entryFailed(Queue queue, const QString &id);
    void entrySent(Queue queue, const QString &id);
    NotesOutbox::IdSet &setOf(Queue queue);
    // Keeps or gives up a change whose send failed; true when the failure
    // stops the whole pass.
    bool sendFailed(Queue queue, const QString &id, const APIError &error);
    void serviceFailed(const std::optional<APIError> &error);
    // Sets the one retry timer for the earliest entry or service retry due;
    // a running flush does it when it ends.
    void armRetry();
    void cancelRetry();
    void forgetNote(const QString &id);
    void cancelDeleteTimer(const QString &id);

    QCoro::Task<> runEnsure(std::shared_ptr<EnsureJob> job, std::shared_ptr<FoldersAPI> api, Ticket ticket,
                            QString folderId);

    Services m_services;
    std::shared_ptr<Clock> m_clock;
    std::optional<QString> m_cacheFile;
    // The cache file is written off the main thread, in the order asked.
    std::shared_ptr<FileWriter> m_cacheWriter = FileWriter::live();
    NoteBytes m_cacheBytes;
    // The notes whose record changed or came since the cache was last
    // written or read.
    QSet<QString> m_changedSinceWrite;
    std::function<QString()> m_newId;

    QMap<QString, NoteState> m_notes;
    QMap<QString, Folder> m_folders;
    LoadState m_loadState;
    NotesOutbox m_outbox;
    std::optional<QString> m_account;

    // Bumped by every reset; work begun before it is dropped.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);

    int m_saveTimer = 0;
    QHash<QString, int> m_deleteTimers;
    QHash<QString, qint64> m_viewedSentAt;
    QHash<QString, std::shared_ptr<EnsureJob>> m_ensuring;
    bool m_flushing = false;
    // Woken whenever a flush stops running.
    WaitList m_flushStopped;
    bool m_flushAgain = false;

    // Entries whose last send failed but may go through later, per set.
    std::array<QHash<QString, Retry>, 4> m_retries;
    // Flushes in a row stopped by the service as a whole, and when the
    // next one is due.
    int m_serviceFailures = 0;
    std::optional<Millis> m_serviceRetryAt;
    int m_retryTimer = 0;
    Millis m_lastPassAt = Millis::min();
    // Creates the service refused; not sent again in this run.
    QSet<QString> m_createsRefused;

    // Creates sent at least once whose fate is not known yet (from the cache:
    // every queued create), and those whose request is under way now.
    QSet<QString> m_createsSent;
    QSet<QString> m_createsInFlight;
    // For each load under way, the notes that arrived and those that left
    // while its request ran: the list it gets back is older than both.
    // A list older than one already applied is dropped whole.
    struct LoadWatch {
        quint64 sequence = 0;
        QSet<QString> arrived;
        QSet<QString> gone;
    };
    std::vector<std::shared_ptr<LoadWatch>> m_loadWatchers;
    quint64 m_loadSequence = 0;
    quint64 m_appliedLoad = 0;
    // True while a list is applied: its notes are no news to other loads.
    bool m_applyingList = false;

    int m_batchDepth = 0;
    bool m_notesDirty = false;
    bool m_foldersDirty = false;
};

} // namespace vx
