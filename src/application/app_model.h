#pragma once

#include "application/alert_gate.h"
#include "application/app_link.h"
#include "application/app_seams.h"
#include "assistant/filed_toast_panel.h"
#include "dictation/dictation_history.h"
#include "mainwindow/note_actions.h"
#include "notewindow/drop_targets.h"
#include "notewindow/sticky_chrome.h"
#include "stores/appearance_change.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/paths.h"
#include "service/api_client.h"
#include "service/connections.h"
#include "service/people.h"
#include "service/reachability.h"
#include "service/session.h"
#include "service/user_socket.h"
#include "stores/image_store.h"
#include "stores/notes_store.h"
#include "stores/reminder_scheduling.h"
#include "stores/task_reminders.h"
#include "stores/tasks_store.h"

#include <QHash>
#include <QObject>
#include <QPointF>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

namespace vx {

class EditorWebData;
class BridgeIn;
class DesktopNotifications;

// The application model: builds and owns the object graph for the life of the
// process, starts and stops the account's sync, routes links and shows the
// home. Main thread only. The subsystems it drives but does not build enter
// through seams(): until one is plugged in, a stand-in that does nothing
// answers for it.
class RecentColors;

class AppModel : public QObject, public NoteActions {
    Q_OBJECT
public:
    // The objects the model is built over, in the order they are made.
    struct Parts {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Defaults> defaults;
        Paths paths;
        std::shared_ptr<Session> session;
        std::shared_ptr<APIClient> api;
        std::shared_ptr<NotesStore> store;
        std::shared_ptr<ImageStore> images;
        std::shared_ptr<TasksStore> tasks;
        std::shared_ptr<UserSocket> socket;
        std::shared_ptr<Reachability> reachability;
        std::shared_ptr<ReminderScheduling> reminderCenter;
        // The desktop's notifications (invitations); none posts nothing.
        std::shared_ptr<DesktopNotifications> notifications;
        // The editor pages' website data, one profile per user; none where
        // no page is ever shown (the tests of this model).
        std::shared_ptr<EditorWebData> editorWebData;
        // The filing toast's window; without one filings run unseen.
        std::function<std::unique_ptr<FiledToastWindow>()> makeToastWindow;
        // Replaces the clipboard's contents with plain text; without one
        // nothing is copied.
        std::function<void(const QString &text)> copyText;
        // Under the test programs launch() does nothing.
        bool testRun = false;
    };

    // Quitting waits this long at most for an interrupted voice memo, and for
    // the open boards to flush.
    static constexpr Millis kVoiceMemoQuitLimit = 5000ms;
    static constexpr Millis kBoardFlushQuitLimit = 3000ms;
    // The whole quit waits this long at most: a silent service does not hold
    // it. What is not sent by then stays in the saved outbox for the next
    // start.
    static constexpr Millis kQuitLimit = 6000ms;
    // A meeting not yet on the service goes there within this, else at the
    // next start.
    static constexpr Millis kMeetingQuitLimit = 3000ms;
    // A sticky the copilot asks to open is looked for this often, this many
    // times.
    static constexpr Millis kArrivalPoll = 100ms;
    static constexpr int kArrivalPolls = 40;
    // A burst of live colour changes is flushed this long after its last.
    static constexpr Millis kLiveColorFlush = 400ms;
    // A filing reads its scribe run this often, for this long at most.
    static constexpr Millis kFilingPoll = 2000ms;
    static constexpr Millis kFilingTimeout = 180000ms;

    explicit AppModel(Parts parts, QObject *parent = nullptr);
    ~AppModel() override;

    // --- The graph -----------------------------------------------------------
    Session &session() const { return *m_parts.session; }
    APIClient &api() const { return *m_parts.api; }
    // The client, for work that may outlive this model (a closing board).
    std::shared_ptr<APIClient> sharedApi() const { return m_parts.api; }
    NotesStore &store() const override { return *m_parts.store; }
    ImageStore &images() const { return *m_parts.images; }
    TasksStore &tasks() const { return *m_parts.tasks; }
    UserSocket &socket() const { return *m_parts.socket; }
    Reachability &reachability() const { return *m_parts.reachability; }
    TaskReminders &reminders() const { return *m_reminders; }
    Defaults &defaults() const { return *m_parts.defaults; }
    const Paths &paths() const { return m_parts.paths; }
    Clock &clock() const { return *m_parts.clock; }
    EditorWebData *editorWebData() const { return m_parts.editorWebData.get(); }
    FiledToastPanel &filedToast() const { return *m_filedToast; }
    // The texts of hold-a-key dictation, kept for the signed-in user.
    DictationHistory &dictationHistory() const { return *m_dictationHistory; }
    // The recent custom colours of every colour tool.
    RecentColors &recentColors() const override { return *m_recentColors; }
    // The subsystems plugged in from outside; replace a stand-in before
    // launch().
    AppSeams &seams() { return m_seams; }
    const AppSeams &seams() const { return m_seams; }

    // Shows a modal warning (message, informative text) in front of
    // everything, and returns once the user dismissed it; never under the
    // test programs.
    std::function<void(const QString &message, const QString &informative)> showAlert;
    // A user action's failure, through showAlert: the message the user has
    // just dismissed is held back for a while (AlertGate).
    void alert(const QString &message, const QString &informative = {});
    // Asks modally (message, informative text, the destructive button's
    // title, the cancel button's title) and answers whether the user chose
    // the destructive button; never under the test programs. Both presenters
    // run a nested event loop: whatever was queued runs meanwhile.
    std::function<bool(const QString &message, const QString &informative, const QString &destructive,
                       const QString &cancel)>
        confirmAlert;

    // --- Observable state ----------------------------------------------------
    const std::optional<Connections> &connections() const { return m_connections; }
    bool syncing() const { return m_syncing; }
    bool isTestRun() const { return m_parts.testRun; }
    bool launchLoading() const { return m_launchLoading; }
    // The local user as the editor pages show them present.
    Peer me() const;

    // --- Launch and sync -----------------------------------------------------
    // Wires the remaining callbacks and starts: sync when signed in, else the
    // sign-in window. Nothing under the test programs.
    void launch();
    // Starts sync once; a later start waits for the previous stop.
    void startSync();
    // The user signs out: the service is told, the token forgotten and
    // everything of the account torn down.
    void signOut();
    // Reloads the account's connections (the assistant's executor).
    QCoro::Task<> loadConnections();
    // Each connection of the live socket; true when it started a catch-up.
    bool socketConnected();
    // The work awaited before the process quits.
    QCoro::Task<> willTerminate();
    // Ends when the latest sync start or stop has run its course.
    QCoro::Task<> settled();

    // --- Links ---------------------------------------------------------------
    void open(const AppLink &link);
    // Opens a sticky once it reaches the store (polled, about 4 s at most).
    void openWhenArrived(const QString &id);

    // --- Notes ---------------------------------------------------------------
    // A new sticky whose window opens focused with the spawn animation.
    void newNote(std::optional<QString> color = std::nullopt);
    void newBoard();
    // Marks the note viewed and shows it: a board in the main window, a
    // sticky in its window.
    void openNote(const QString &id, bool highlight);
    // Decides an assistant's request by id, from its notification or its
    // prompt, and withdraws its notification or says what went wrong.
    void decideApproval(const QString &id, bool approve);
    // The project's own sticky, or the project in the main window.
    QCoro::Task<> openProjectSticky(QString folderId);
    // Moves a sticky from its own window into the main window's active tab.
    void openInMainWindow(const QString &id);
    // Closes the sticky's window and stores its layout closed; `paper` is the
    // paper as it shows now (collapsed, moving), else the expanded one counts.
    void closeNote(const QString &id, std::optional<Rect> paper = std::nullopt);
    void toggleCollapse(const QString &id);
    void toggleFloating(const QString &id);
    void toggleTranslucent(const QString &id);
    void toggleTemporary(const QString &id);
    void toggleCompactTags(const QString &id);
    void toggleHideDone(const QString &id);
    void setFont(const QString &id, EditorFont font);
    void setSize(const QString &id, TextSize size);
    // A live change (a colour being dragged) reaches the service once, 0.4 s
    // after the last live change of that note.
    void setColor(const QString &id, const QString &color, bool live) override;
    void toggleAuthorship(const QString &id);
    void toggleSections(const QString &id);
    void toggleSide(const QString &id, StickyChrome::Corner corner);
    void sortList(const QString &id, const QString &key);
    void share(const QString &id);
    void openPalette(const QString &id);
    // The next colour change of the sticky's window spreads from its colour button.
    void clearSpreadOrigin(const QString &id);
    // Deletes the sticky (or leaves one the user does not own) behind the
    // undo pill; undoDelete() brings it back within the undo window.
    void deleteNote(const QString &id) override;
    void undoDelete(std::optional<QString> id = std::nullopt);
    // Puts the newest dictation on the clipboard as plain text; nothing with
    // an empty history.
    void copyLastDictation();
    // Replaces the clipboard's contents with plain text.
    void copyText(const QString &text) override;
    const std::optional<QString> &undoableDelete() const { return m_undoableDelete; }

    // --- Projects ----------------------------------------------------------------
    // The last failed project, folder, invite or filing operation's message,
    // and the notice after a sticky became visible to more people.
    const std::optional<QString> &folderError() const { return m_folderError; }
    const std::optional<QString> &projectNotice() const { return m_projectNotice; }
    // Shows the message unless the user dismissed the same one less than
    // 10 s ago.
    void showFolderError(const QString &message);
    // The user dismissed the folder error at `now` (monotonic clock time).
    void dismissFolderError(Millis now);
    void setProjectNotice(std::optional<QString> notice);
    // Creates a project under the first free default name; its id, or none
    // when the service refused (the error is shown).
    QCoro::Task<std::optional<QString>> createProject();
    // Trimmed and cut to 80 characters; nothing when that leaves nothing.
    void renameFolder(const QString &id, const QString &name) override;
    void renameNote(const QString &id, const QString &title) override;
    void deleteFolder(const QString &id) override;
    // Into a project, or out of every project with none; says when the sticky
    // became visible to more people.
    void moveNote(const QString &id, const std::optional<QString> &folderId) override;
    void projectShared(const QStringList &userIds);
    // Asks the service to refresh the project's sticky now.
    void refreshProject(const QString &folderId);
    // A new sticky, opened focused and then put into the project; it stays
    // outside any project (and says so) when the service refuses the move.
    QCoro::Task<> newProjectSticky(QString projectId);
    // The home, with the main window's sidebar on the project tree.
    void showAllProjects();
    // Asks before an aggregate sticky goes; false under the test programs.
    bool confirmDeleteAggregate(const QString &title);
    // The first free project name among `taken` ("Novo projeto", then
    // "Novo projeto 2", 3 ...), compared without regard to case.
    static QString freeProjectName(const QStringList &taken);

    // --- Invitations and tasks -----------------------------------------------------
    // Accepts or declines in the background: an accepted invitation's item
    // comes in with a reload of the notes; a refusal is shown as the folder
    // error.
    void answerInvite(const PendingInvite &invite, bool accept);
    // The assistant as a task's assignee once the account reports an agent
    // status (online or not) and the user is known.
    std::optional<TaskAssignee> agentAssignee() const;
    // Assigns the task to the assistant; nothing without one.
    void delegate(const TaskRow &row);
    // Hands a sticky's tasks to the assistant's executor: the sticky is moved
    // into `moveTo` first when given, and the tasks are assigned once it is
    // there (a refused move is shown and hands nothing over).
    void handToAssistant(const QString &id, const QList<TaskRow> &rows, const std::optional<QString> &moveTo);

    // --- The meeting copilot ----------------------------------------------------------
    // Each does nothing while this application has no copilot.
    void startConversation(std::optional<QString> projectId);
    void stopConversation();
    // A sticky dropped onto a project (`origin`: its window frame when the
    // drag began) flies into it and is filed there, with the toast; nothing
    // when it already belongs to that project.
    void fileNote(const QString &id, const DropTarget &into, const Rect &origin);

    // --- Home and main board -------------------------------------------------
    void showHome();
    // The home at the end of the sign-in window's tour: the offer to sort the
    // stickies into projects, when it is on screen already, stays in front of
    // it (it is asked once, and would end hidden behind the home).
    void showHomeAfterSignIn();
    void openMainBoard();
    std::optional<QString> sharedTeamBoard() const;
    bool isMainBoard(const QString &boardId) const override;
    QString teamName() const;
    void openMigration();
    std::optional<Note> focusedNote() const;
    // The note the main window's own menu acts on: the key sticky, else the
    // sticky window the person was in before the main window, else the
    // sticky (or project sticky) of the main window's active tab.
    std::optional<Note> lastUsedNote(const std::optional<QString> &activeTabNote) const;

    // Defaults keys of this model.
    static inline const QString kMeKey = QStringLiteral("me");
    static inline const QString kLastUserIdKey = QStringLiteral("lastUserId");
    static inline const QString kOnboardingCompletedKey = QStringLiteral("onboardingCompleted");
    static inline const QString kMainBoardIdKey = QStringLiteral("mainBoardId");
    // The board the application made as a user's main board, per user id.
    static inline const QString kCreatedMainBoardPrefix = QStringLiteral("mainBoardCreated.");
    // Keys that hold one user's data and leave with them at sign-out.
    static const QStringList &userKeys();
    static const QStringList &userKeyPrefixes();

    // The user kept under "me", or none.
    std::optional<User> cachedMe() const;

signals:
    void connectionsChanged();
    void folderErrorChanged();
    void projectNoticeChanged();
    void syncingChanged();
    void undoableDeleteChanged();

private:
    class Join;
    struct Transition;

    void stopSync(SignOutReason reason);
    void signOutExpired();
    QCoro::Task<> prepareWebData(quint64 generation);
    void beginSync(quint64 generation);
    QCoro::Task<> loadMe(quint64 generation);
    QCoro::Task<> loadAccount(quint64 generation);
    QCoro::Task<> catchUp(quint64 generation);
    QCoro::Task<> offerMigration(quint64 generation);
    std::optional<QString> showCachedHome();
    QCoro::Task<> retryPendingUploads();
    void dispatch(const NoteEvent &event);
    void forgetUserKeys();
    void changeUser(const QString &userId);
    bool current(quint64 generation) const { return *m_alive && m_generation == generation && m_syncing; }
    bool signedIn() const { return m_parts.session->token().has_value(); }
    void setSyncing(bool syncing);
    void setConnections(std::optional<Connections> connections);
    void setUndoableDelete(std::optional<QString> id);
    void mutateLayout(const QString &id, const std::function<void(Layout &)> &change);
    void changeAppearance(const QString &id, AppearanceChange change, bool flushNow);
    // Runs a project or folder operation; its failure is logged and shown.
    QCoro::Task<> folderAction(std::function<QCoro::Task<>()> body);
    void setFolderError(std::optional<QString> message);
    // Presents the folder error until the user dismissed the latest one.
    void presentFolderError();
    void closeCopilot();

    // The home board the model would open now without making one: the
    // shared team board, else a live "mainBoardId", else the board made
    // earlier as this user's main board when it is still live.
    std::optional<QString> knownMainBoard() const;
    std::optional<QString> configuredMainBoard() const;
    bool isLiveBoard(const QString &id) const;
    std::optional<QString> createdMainBoardKey() const;

    Parts m_parts;
    AppSeams m_seams;
    std::unique_ptr<TaskReminders> m_reminders;
    std::unique_ptr<FiledToastPanel> m_filedToast;
    std::unique_ptr<DictationHistory> m_dictationHistory;
    std::unique_ptr<RecentColors> m_recentColors;
    std::optional<Connections> m_connections;
    bool m_syncing = false;
    bool m_socketConnectedBefore = false;
    bool m_launchLoading = false;
    // The last account load found a first-run onboarding under way.
    bool m_onboardingUnderWay = false;
    bool m_catchUpAfterLaunch = false;
    bool m_launched = false;
    // Bumped by every start and stop: work begun for one sync drops its
    // answers once another has begun.
    quint64 m_generation = 0;
    // The user the current sync's web data was prepared for.
    std::optional<QString> m_preparedUser;
    std::shared_ptr<Transition> m_transition;
    std::optional<QString> m_undoableDelete;
    AlertGate m_alertGate{*m_parts.clock};
    bool presentAlert(const QString &message, const QString &informative);
    // The message of the alert on screen now (alerts are modal), if any.
    std::optional<QString> m_alertShowing;
    std::optional<QString> m_folderError;
    std::optional<QString> m_projectNotice;
    // The folder error gets its own gate: only its dismissals count there.
    AlertGate m_folderErrorGate{*m_parts.clock};
    bool m_presentingFolderError = false;
    // The pending delayed flush of each note's live colour change.
    QHash<QString, int> m_liveColorFlush;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
