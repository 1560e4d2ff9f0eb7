/*
 * Runs the signed-in life of the application: launch, sync start and stop, quitting, and the
 * opening of notes, boards and the home. Session callbacks lead to startSync() and stopSync(). A
 * start or stop raises m_generation and queues its slow part behind the previous transition, and
 * coroutines compare the generation after a wait to drop results of a sync that has ended. Many
 * callbacks that can outlive the model hold a copy of m_alive and test it first. Stores and
 * services come in through m_parts, windows and features through m_seams, which begin inert.
 */
#include "application/app_model.h"

#include "sharing/invite_notifier.h"
#include "formatting/recent_colors.h"
#include "board/board_file_opener.h"
#include "migration/migration_offer.h"

#include "platform/app_config.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "service/keychain.h"
#include "service/preview_line.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace vx {

// Tasks started side by side and awaited together.
class AppModel::Join {
public:
    // The count rises before the work is spawned, so a wait() called right after start() already
    // sees it. The state is shared with the running work, which can therefore go on after the Join
    // itself is gone.
    template <typename Work>
    void start(const char *what, Work work)
    {
        ++m_state->running;
        auto state = m_state;
        auto run = [state, work = std::move(work)]() -> QCoro::Task<> {
            try {
                co_await work();
            } catch (...) {
                // A failed job has to count down as well, or wait() would not end; the exception
                // then goes on to spawn().
                --state->running;
                state->changed.wakeAll();
                throw;
            }
            --state->running;
            state->changed.wakeAll();
        };
        spawn(lcApp(), what, std::move(run));
    }

    QCoro::Task<> wait()
    {
        // Each finished job wakes the waiters, so the count is tested again: with five jobs
        // started, four of the wake-ups can find work still running.
        auto state = m_state;
        while (state->running > 0) {
            co_await state->changed.wait();
        }
    }

    // As wait(), but returns after `limit` at the latest, leaving the work
    // running.
    QCoro::Task<> wait(Clock &clock, Millis limit)
    {
        // The timer sets a shared flag and wakes the same list the jobs use, so whichever comes
        // first ends the loop. The flag is shared because the callback must not depend on this
        // coroutine's frame. A timer that has fired needs no unscheduling.
        auto state = m_state;
        auto late = std::make_shared<bool>(false);
        const int timer = clock.schedule(limit, [state, late] {
            *late = true;
            state->changed.wakeAll();
        });
        while (state->running > 0 && !*late) {
            co_await state->changed.wait();
        }
        if (!*late) {
            clock.unschedule(timer);
        }
    }

private:
    struct State {
        int running = 0;
        WaitList changed;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// One sync start or stop; the next one waits for it to end.
struct AppModel::Transition {
    // Set once and not cleared, so someone who starts waiting after the end passes straight
    // through after().
    bool done = false;
    WaitList finished;

    // The pointer is taken by value to keep the transition alive across the wait. A null one, as
    // before the first start, ends at once.
    static QCoro::Task<> after(std::shared_ptr<Transition> previous)
    {
        while (previous && !previous->done) {
            co_await previous->finished.wait();
        }
    }
    void finish()
    {
        // Set before waking, or a woken waiter would find it false and wait again.
        done = true;
        finished.wakeAll();
    }
};

namespace {

qint64 nowMillis(const Clock &clock)
{
    return clock.wallMillis();
}

} // namespace

AppModel::AppModel(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_seams(AppSeams::inert())
{
    // Shared flag that the destructor turns false. A scheduled or spawned callback holds its own
    // copy and can test it after the model is gone, when reading a member would be invalid.
    const auto alive = m_alive;
    Session *session = m_parts.session.get();
    m_reminders = std::make_unique<TaskReminders>(
        *m_parts.tasks, m_parts.reminderCenter, [] { return QTimeZone::systemTimeZone(); }, m_parts.clock,
        [session]() -> std::optional<QString> {
            if (session->me()) {
                return session->me()->id;
            }
            return std::nullopt;
        });
    connect(session, &Session::meChanged, m_reminders.get(), &TaskReminders::userChanged);
    m_filedToast = std::make_unique<FiledToastPanel>(*m_parts.clock, m_parts.makeToastWindow);
    m_dictationHistory = std::make_unique<DictationHistory>(*m_parts.defaults);
    m_recentColors = std::make_unique<RecentColors>(*m_parts.defaults);

    // The alert is modal: it is shown after the store's own work has ended.
    m_parts.tasks->onFailure = [this, alive] {
        m_parts.clock->schedule(0ms, [this, alive] {
            if (!*alive) {
                return;
            }
            if (const auto failure = m_parts.tasks->lastFailure()) {
                // Cleared before the modal alert. Two failures ahead of the timers leave two
                // callbacks: the first takes the failure and shows it, the second finds none.
                m_parts.tasks->setLastFailure(std::nullopt);
                if (!m_parts.testRun && showAlert) {
                    presentAlert(tr("Não deu para mudar a tarefa."), failure->message());
                }
            }
        });
    };
    // The note stays, with its create queued for the next start; the user
    // learns that the service did not take it.
    m_parts.store->onCreateRefused = [this, alive](const QString &, const APIError &error) {
        // Taken now, because the error is a reference that ends with this call while the alert
        // comes later.
        const QString informative = error.userMessage();
        m_parts.clock->schedule(0ms, [this, alive, informative] {
            if (*alive) {
                alert(tr("Não foi possível criar este sticky no servidor."), informative);
            }
        });
    };
}

void AppModel::alert(const QString &message, const QString &informative)
{
    if (m_parts.testRun || !showAlert || !m_alertGate.allows(message)) {
        return;
    }
    // A false answer can mean that the model was destroyed during the alert, so no member may be
    // touched after it.
    if (presentAlert(message, informative)) {
        m_alertGate.dismissed(message, m_parts.clock->now());
    }
}

// One failure reported twice (two requests of one change failing alike, each
// telling) is one alert: the same message is not shown again while it is on
// screen. Answers whether it was shown, and the model is still there.
bool AppModel::presentAlert(const QString &message, const QString &informative)
{
    if (m_alertShowing == message) {
        return false;
    }
    m_seams.windows->activate();
    // Alerts can nest, since the modal one lets other work run. If B opens over A, outer holds A
    // and is put back when B closes, so a repeat of A is again refused while A is on screen.
    const std::optional<QString> outer = std::exchange(m_alertShowing, message);
    const auto alive = m_alive;
    showAlert(message, informative);
    if (!*alive) {
        return false;
    }
    m_alertShowing = outer;
    return true;
}

// The flag falls first, so callbacks set off by stopping the socket do nothing. The tasks store is
// shared and its failure handler reads m_parts before testing the flag, hence it is removed.
AppModel::~AppModel()
{
    *m_alive = false;
    m_parts.socket->stop();
    m_parts.tasks->onFailure = nullptr;
}

// Preferences that belong to one account; forgetUserKeys() removes them when the user changes or
// signs out by choice. A key missing here would carry over to the next user.
const QStringList &AppModel::userKeys()
{
    static const QStringList keys{
        QStringLiteral("mainWindow.tabs"),    QStringLiteral("mainWindow.favorites"),
        QStringLiteral("mainWindow.expanded"), QStringLiteral("copilot.lastProject"),
        QStringLiteral("sendToClaude.last"),
    };
    return keys;
}

const QStringList &AppModel::userKeyPrefixes()
{
    // For keys with a variable ending: "tolvar.vocab." also covers "tolvar.vocab.x".
    static const QStringList prefixes{QStringLiteral("tolvar.vocab.")};
    return prefixes;
}

Peer AppModel::me() const
{
    const auto &user = m_parts.session->me();
    if (user) {
        return Peer{user->name, Peer::cursorColor(user->id)};
    }
    // Before the account is known the peer still has a name and a steady colour, derived from the
    // fixed text "me".
    return Peer{tr("Você"), Peer::cursorColor(QStringLiteral("me"))};
}

// A missing, non-text, malformed or undecodable record counts as no cached user, which makes
// prepareWebData() ask the service instead.
std::optional<User> AppModel::cachedMe() const
{
    const auto value = m_parts.defaults->value(kMeKey);
    if (!value || !value->isString()) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(value->toString().toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    try {
        return User::fromJson(document.object());
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

void AppModel::setSyncing(bool syncing)
{
    // Stored before the signal, so a slot that reads the state sees the new value; setting the
    // same value again is silent.
    if (m_syncing != syncing) {
        m_syncing = syncing;
        emit syncingChanged();
    }
}

void AppModel::setConnections(std::optional<Connections> connections)
{
    if (m_connections != connections) {
        m_connections = std::move(connections);
        emit connectionsChanged();
    }
}

// --- Launch -------------------------------------------------------------------

void AppModel::launch()
{
    // Runs once, and not at all in a test run. The handlers below are set before the closing
    // startSync() or showSignIn(), since either can lead to calls of them.
    if (m_parts.testRun || m_launched) {
        return;
    }
    m_launched = true;
    const auto alive = m_alive;

    legacy_memories::purge(legacy_memories::directory(m_parts.paths.dataDir), *m_parts.defaults);
    BoardFileOpener::live(m_parts.paths).removeStale(QDateTime::fromMSecsSinceEpoch(m_parts.clock->wallMillis()));
    qCInfo(lcApp).noquote() << "api=" + AppConfig::apiBase().toString();

    Session *session = m_parts.session.get();
    m_parts.api->onUnauthorized = [this, alive] {
        if (*alive) {
            signOutExpired();
        }
    };
    m_seams.approvals->onDecision = [this, alive](const QString &id, bool approve) {
        if (*alive) {
            decideApproval(id, approve);
        }
    };
    m_seams.approvals->installNotifier();
    std::shared_ptr<APIClient> api = m_parts.api;
    // Holds the API client and not the model, so the logout request does not depend on the model's
    // life.
    session->revoke = [api]() -> QCoro::Task<> {
        try {
            co_await api->sendEmpty("POST", "auth/logout");
        } catch (const APIError &) {
            // The sign-out goes on whatever the service answers.
        }
    };
    session->onSignedIn = [this, alive] {
        if (!*alive) {
            return;
        }
        if (m_seams.signIn->hasOnboardingWindow()) {
            m_seams.signIn->signedIn();
        } else {
            m_parts.defaults->setBool(kOnboardingCompletedKey, true);
        }
        startSync();
    };
    session->onSignedOut = [this, alive](SignOutReason reason) {
        if (*alive) {
            stopSync(reason);
        }
    };
    connect(m_parts.store.get(), &NotesStore::undoWindowEnded, this, [this](const QString &id) {
        // Compares the id first: when A and then B are deleted, the end of A's window must not
        // withdraw the undo offered for B.
        if (m_undoableDelete == id) {
            setUndoableDelete(std::nullopt);
        }
    });
    m_parts.images->onUploaded = [this, alive](const ImageStore::PendingUpload &upload, const QString &key) {
        if (*alive) {
            m_seams.windows->deliverUpload(upload.noteId, upload.localId, key);
        }
    };
    m_parts.reachability->onChange = [this, alive](bool online) {
        if (!*alive || !online || !m_syncing) {
            return;
        }
        m_parts.socket->retryNow();
        m_seams.windows->retryEditors();
        spawn(lcApp(), "back online", [this, alive]() -> QCoro::Task<> {
            co_await m_parts.store->flush();
            if (*alive) {
                co_await retryPendingUploads();
            }
        });
    };
    m_parts.reachability->start();
    m_seams.windows->installPaletteShortcut();

    // Traces of earlier use, such as a session, stored notes or a remembered user, mark the
    // first-run tour as done, so a signed-out user who comes back is not taken for a new one.
    const bool existingInstall = signedIn() || !m_parts.store->notes().isEmpty() ||
                                 !m_parts.defaults->stringValue(kLastUserIdKey).value_or(QString()).isEmpty() ||
                                 m_parts.defaults->contains(kMeKey);
    if (existingInstall) {
        m_parts.defaults->setBool(kOnboardingCompletedKey, true);
    }

    if (signedIn()) {
        startSync();
    } else {
        m_seams.signIn->showSignIn();
    }
}

void AppModel::copyLastDictation()
{
    const QList<DictationHistory::Entry> &entries = m_dictationHistory->entries();
    if (!entries.isEmpty()) {
        copyText(entries.first().text);
    }
}

void AppModel::copyText(const QString &text)
{
    if (m_parts.copyText) {
        m_parts.copyText(text);
    }
}

// --- Sync ---------------------------------------------------------------------

void AppModel::startSync()
{
    if (m_syncing) {
        return;
    }
    setSyncing(true);
    // The number identifies this sync. Say a stop makes it 6 and this start 7: the coroutine waits
    // for the stop's transition, then goes on only if 7 is still current. Had another stop come
    // meanwhile, the number would be 8 and only finish() would run, which lets the next in line
    // proceed.
    const quint64 generation = ++m_generation;
    auto previous = m_transition;
    auto transition = std::make_shared<Transition>();
    m_transition = transition;
    const auto alive = m_alive;
    spawn(lcApp(), "start sync", [this, alive, previous, transition, generation]() -> QCoro::Task<> {
        co_await Transition::after(previous);
        if (*alive && current(generation)) {
            co_await prepareWebData(generation);
            if (*alive && current(generation)) {
                beginSync(generation);
            }
        }
        transition->finish();
    });
}

QCoro::Task<> AppModel::settled()
{
    // Waits for the newest transition at the time of the call; one begun during the wait is not
    // included.
    auto transition = m_transition;
    co_await Transition::after(transition);
}

void AppModel::forgetUserKeys()
{
    Defaults &defaults = *m_parts.defaults;
    for (const QString &key : userKeys()) {
        defaults.remove(key);
    }
    for (const QString &key : defaults.keys()) {
        for (const QString &prefix : userKeyPrefixes()) {
            if (key.startsWith(prefix)) {
                defaults.remove(key);
            }
        }
    }
}

// Points the stores and features that keep data per user at this account. The remembered id is
// written last and after any wipe, so a start cut short before it finds the old id and wipes
// again.
void AppModel::changeUser(const QString &userId)
{
    m_preparedUser = userId;
    m_seams.webData->useUser(userId);
    m_parts.store->useAccount(userId);
    m_parts.images->useAccount(userId);
    m_parts.tasks->useAccount(userId);
    m_dictationHistory->useUser(userId);
    m_seams.dictation->useUser(userId);
    m_seams.copilot->useUser(userId);
    m_parts.defaults->setString(kLastUserIdKey, userId);
}

// Settles whose data the pages and stores will use before sync begins. The cached record answers
// without the network; otherwise the service is asked. With no id from either, nothing is wiped or
// switched.
QCoro::Task<> AppModel::prepareWebData(quint64 generation)
{
    std::optional<QString> userId;
    if (const auto cached = cachedMe()) {
        userId = cached->id;
    } else {
        co_await loadMe(generation);
        if (!current(generation)) {
            co_return;
        }
        if (const auto &user = m_parts.session->me()) {
            userId = user->id;
        }
    }
    m_preparedUser.reset();
    if (!userId) {
        co_return;
    }
    const std::optional<QString> last = m_parts.defaults->stringValue(kLastUserIdKey);
    if (last != userId) {
        forgetUserKeys();
        // With "a" remembered and "b" signing in, both are wiped before changeUser("b"). With
        // nothing remembered the list holds only "b"; with "b" remembered this block is skipped.
        QStringList users{*userId};
        if (last && !last->isEmpty()) {
            users.append(*last);
        }
        co_await m_seams.webData->wipe(users);
        if (!current(generation)) {
            co_return;
        }
    }
    changeUser(*userId);
}

void AppModel::beginSync(quint64 generation)
{
    if (const auto cached = cachedMe()) {
        m_parts.session->setMe(cached);
    }
    // Lets the first connection of this sync be told from a reconnection in socketConnected().
    m_socketConnectedBefore = false;
    m_seams.windows->observe();
    m_seams.windows->sync();

    const auto alive = m_alive;
    UserSocket &socket = *m_parts.socket;
    socket.onEvent = [this, alive](const NoteEvent &event) {
        if (*alive) {
            dispatch(event);
        }
    };
    m_seams.invites->onArrived = [this, alive](const PendingInvite &invite) {
        if (*alive && !m_parts.testRun && m_parts.notifications) {
            InviteNotifier::post(*m_parts.notifications, invite);
        }
    };
    m_seams.approvals->onArrived = [this, alive](const AgentApproval &approval) {
        if (*alive) {
            m_seams.approvals->notify(approval);
        }
    };
    socket.onConnected = [this, alive] {
        if (*alive) {
            socketConnected();
        }
    };
    socket.onUnauthorized = [this, alive] {
        if (*alive) {
            signOutExpired();
        }
    };
    // Set before the socket starts, so that a quick first connection is already counted as part of
    // the launch. The socket's handlers are likewise in place by now.
    m_launchLoading = true;
    socket.start();
    m_reminders->start();
    m_seams.dictation->activate();
    m_seams.copilot->wire();
    spawn(lcApp(), "account", [this, generation]() -> QCoro::Task<> {
        co_await loadAccount(generation);
        if (current(generation)) {
            co_await offerMigration(generation);
        }
    });
}

void AppModel::dispatch(const NoteEvent &event)
{
    const auto alive = m_alive;
    // The notes take an event before the features that follow. The flag is tested between the
    // steps because a handler may end in the model's destruction.
    m_parts.store->apply(event);
    if (!*alive) {
        return;
    }
    m_seams.invites->apply(event);
    if (!*alive) {
        return;
    }
    m_parts.tasks->apply(event);
    if (!*alive) {
        return;
    }
    m_seams.approvals->apply(event);
}

QCoro::Task<> AppModel::loadMe(quint64 generation)
{
    std::optional<User> user;
    try {
        user = co_await m_parts.api->send<User>("GET", "me");
    } catch (const APIError &) {
        co_return;
    }
    // An answer for a sync that has ended, or for another user's session,
    // must not name the user of the next one.
    if (!current(generation) || !user) {
        co_return;
    }
    m_parts.session->setMe(*user);
    m_parts.defaults->setString(kMeKey, QString::fromUtf8(QJsonDocument(user->toJson()).toJson(QJsonDocument::Compact)));
    if (m_preparedUser && *m_preparedUser != user->id) {
        // The cached record named someone else: this is a change of user
        // after all, and the pages must not keep the other user's data.
        qCInfo(lcApp) << "usuário mudou; dados das páginas apagados";
        forgetUserKeys();
        const QStringList users{user->id, *m_preparedUser};
        // Set before the wipe: a sign-out that comes during it then lists the new user as the one
        // leaving.
        m_preparedUser = user->id;
        co_await m_seams.webData->wipe(users);
        if (current(generation)) {
            changeUser(user->id);
        }
    }
}

// First load of a sync. It shows the home from stored data, loads the notes while the other loads
// run beside them, then corrects the home if needed. The side loads are waited for even when the
// sync has ended, as they were started here.
QCoro::Task<> AppModel::loadAccount(quint64 generation)
{
    m_launchLoading = true;
    const std::optional<QString> home = showCachedHome();

    Join side;
    side.start("me", [this, generation] { return loadMe(generation); });
    side.start("invites", [this] { return m_seams.invites->load(); });
    side.start("tasks", [this] { return m_parts.tasks->load(); });
    side.start("connections", [this] { return loadConnections(); });
    side.start("approvals", [this] { return m_seams.approvals->load(); });

    co_await m_parts.store->load();
    if (!current(generation)) {
        co_await side.wait();
        co_return;
    }
    bool homeIsRight = false;
    if (home) {
        // An empty text means saved tabs were shown with no main board known, which stands.
        // Otherwise the board known then must still be the main one: if it was "b1" and the load
        // brought the shared board "b0", the home is shown again.
        homeIsRight = home->isEmpty() || knownMainBoard() == *home;
    }
    const bool onboarding = m_seams.signIn->notesLoaded(!m_parts.store->visible().isEmpty());
    m_onboardingUnderWay = onboarding;
    const bool showsHome = !homeIsRight && !onboarding;
    // Tells whoever watches the log (the journeys) what follows the load.
    qCInfo(lcApp) << (showsHome ? "account loaded: home" : "account loaded");
    if (showsHome) {
        showHome();
    }
    co_await retryPendingUploads();
    co_await side.wait();
    if (!current(generation)) {
        co_return;
    }
    m_launchLoading = false;
    // The socket first connected during the launch. Changes made between the first answers and
    // that connection could have come by neither way, so tasks and notes are loaded once more.
    if (m_catchUpAfterLaunch) {
        m_catchUpAfterLaunch = false;
        Join tasks;
        tasks.start("tasks", [this] { return m_parts.tasks->load(); });
        co_await m_parts.store->load();
        co_await tasks.wait();
    }
}

// Answers nothing when no home was shown, an empty text when saved tabs were shown without a known
// main board, and otherwise the main board's id.
std::optional<QString> AppModel::showCachedHome()
{
    if (!signedIn() || m_seams.signIn->hasOnboardingWindow()) {
        return std::nullopt;
    }
    if (m_seams.windows->hasSavedTabs()) {
        m_seams.windows->showMain(std::nullopt);
        return knownMainBoard().value_or(QString());
    }
    const auto board = knownMainBoard();
    if (!board) {
        return std::nullopt;
    }
    m_seams.windows->showMain(TabItem::board(*board));
    return board;
}

QCoro::Task<> AppModel::retryPendingUploads()
{
    co_await m_parts.images->retryPending();
}

// Answers whether a catch-up was started. The first connection while the launch is loading only
// leaves a mark for loadAccount(); a reconnection, or a first connection after the launch, starts
// one at once.
bool AppModel::socketConnected()
{
    m_seams.windows->retryEditors();
    const bool before = m_socketConnectedBefore;
    m_socketConnectedBefore = true;
    if (!before && m_launchLoading) {
        m_catchUpAfterLaunch = true;
        return false;
    }
    const quint64 generation = m_generation;
    spawn(lcApp(), "catch up", [this, generation] { return catchUp(generation); });
    return true;
}

QCoro::Task<> AppModel::catchUp(quint64 generation)
{
    if (!current(generation)) {
        co_return;
    }
    Join side;
    side.start("invites", [this] { return m_seams.invites->load(); });
    side.start("tasks", [this] { return m_parts.tasks->load(); });
    side.start("connections", [this] { return loadConnections(); });
    side.start("approvals", [this] { return m_seams.approvals->load(); });
    co_await m_parts.store->load();
    if (current(generation)) {
        co_await retryPendingUploads();
    }
    co_await side.wait();
}

QCoro::Task<> AppModel::loadConnections()
{
    // Remembered because this also runs when the application comes to the front: an answer that
    // arrives after a sign-out or a new sync is dropped. An unchanged answer stops here too, which
    // spares a window sync.
    const quint64 generation = m_generation;
    std::optional<Connections> answer;
    try {
        answer = co_await m_parts.api->send<Connections>("GET", "me/connections");
    } catch (const APIError &) {
        co_return;
    }
    if (!*m_alive || m_generation != generation || !signedIn() || answer == m_connections) {
        co_return;
    }
    setConnections(answer);
    m_seams.windows->sync();
}

QCoro::Task<> AppModel::offerMigration(quint64 generation)
{
    const auto &user = m_parts.session->me();
    if (!user) {
        co_return;
    }
    // Copied before the wait, as the session's user may change during it.
    const QString userId = user->id;
    MigrationPort &migration = *m_seams.migration;
    co_await migration.load();
    if (!current(generation) || migration.hasError()) {
        co_return;
    }
    if (migration.state() == MigrationPort::State::ready) {
        openMigration();
        co_return;
    }
    // Someone new, in the first-run tour with no sticky yet, has nothing to
    // sort: the offer would only cover the tour. It waits, untaken, for a
    // start that finds stickies.
    if (m_onboardingUnderWay && m_parts.store->visible().isEmpty()) {
        co_return;
    }
    if (MigrationOffer::take(userId, migration.state(), *m_parts.defaults)) {
        openMigration();
    }
}

void AppModel::signOutExpired()
{
    // After the refused request has ended: the teardown must not run inside
    // the client's or the socket's own call.
    const auto alive = m_alive;
    m_parts.clock->schedule(0ms, [this, alive] {
        if (*alive) {
            Session *session = m_parts.session.get();
            spawn(lcApp(), "expired", [session] { return session->signOut(SignOutReason::expired); });
        }
    });
}

void AppModel::decideApproval(const QString &id, bool approve)
{
    const auto alive = m_alive;
    spawn(lcApprovals(), "decide", [this, alive, id, approve]() -> QCoro::Task<> {
        const ApprovalOutcome outcome = co_await m_seams.approvals->decide(id, approve);
        if (!*alive) {
            co_return;
        }
        // The alerts are modal; the application comes to the front first.
        const auto tell = [this](const QString &message, const QString &informative) {
            if (!m_parts.testRun && showAlert) {
                m_seams.windows->activate();
                showAlert(message, informative);
            }
        };
        switch (outcome) {
        case ApprovalOutcome::done:
            m_seams.approvals->withdraw(id);
            break;
        case ApprovalOutcome::notPending:
            m_seams.approvals->withdraw(id);
            tell(tr("Este pedido não está mais pendente"), QString());
            break;
        case ApprovalOutcome::refused:
            // A refused answer leaves the request in place, while the two cases above withdraw it.
            if (const std::optional<QString> failure = m_seams.approvals->takeFailure()) {
                tell(tr("Não deu para responder ao Tolvar."), *failure);
            }
            break;
        }
    });
}

void AppModel::signOut()
{
    Session *session = m_parts.session.get();
    spawn(lcApp(), "sign out", [session] { return session->signOut(SignOutReason::user); });
}

// The first part runs at once: the raised generation makes waiting coroutines drop their results,
// and the socket, windows and stores are stopped and reset. What has to wait for an earlier
// transition or for closing windows is spawned at the end.
void AppModel::stopSync(SignOutReason reason)
{
    setSyncing(false);
    ++m_generation;
    m_launchLoading = false;
    m_catchUpAfterLaunch = false;
    QStringList leaving;
    // Read before m_preparedUser is cleared. The remembered id serves when this sync had not
    // prepared a user yet.
    if (const auto user = m_preparedUser ? m_preparedUser : m_parts.defaults->stringValue(kLastUserIdKey)) {
        leaving.append(*user);
    }
    m_preparedUser.reset();
    m_parts.socket->stop();
    std::shared_ptr<APIClient> api = m_parts.api;
    spawn(lcApp(), "reset connections", [api] { return api->resetConnections(); });
    m_seams.windows->stopObserving();
    if (m_seams.signIn->hasOnboardingWindow()) {
        m_seams.signIn->signedOut();
    }
    m_seams.windows->closeAll();
    m_seams.meeting->closeAll();
    m_parts.store->reset(reason);
    m_parts.images->reset(reason);
    m_seams.dictation->reset(reason);
    m_seams.copilot->reset(reason);
    m_seams.invites->reset();
    m_reminders->stop();
    m_parts.tasks->reset(reason);
    m_seams.approvals->reset();
    m_seams.aiPrefs->reset();
    m_seams.migration->reset();
    setConnections(std::nullopt);
    m_parts.defaults->remove(kMeKey);
    // An expired session keeps the remembered id and the user's keys, so the same person finds
    // their tabs after signing in again; a different one is caught by prepareWebData().
    if (reason == SignOutReason::user) {
        m_parts.defaults->remove(kLastUserIdKey);
        forgetUserKeys();
    }

    auto previous = m_transition;
    auto transition = std::make_shared<Transition>();
    m_transition = transition;
    const auto alive = m_alive;
    spawn(lcApp(), "stop sync", [this, alive, previous, transition, reason, leaving]() -> QCoro::Task<> {
        co_await Transition::after(previous);
        if (*alive && reason == SignOutReason::user) {
            // The pages must be gone before their data is wiped, so the wipe waits for the
            // windows.
            co_await m_seams.windows->allClosed();
            if (*alive) {
                co_await m_seams.webData->wipe(leaving);
            }
        }
        // A new sign-in may have come during the waits; the sign-in window is then not wanted.
        if (*alive && !signedIn()) {
            m_seams.signIn->showSignIn();
        }
        transition->finish();
    });
}

QCoro::Task<> AppModel::willTerminate()
{
    // Whatever is still to send is on disk before anything is sent.
    m_parts.store->saveNow();
    // The jobs hold shared pointers rather than this, because the wait at the end gives up after
    // kQuitLimit and can leave them running.
    Join work;
    if (m_seams.windows->hasMainWindow()) {
        auto windows = m_seams.windows;
        work.start("flush boards", [windows] { return windows->flushBoards(kBoardFlushQuitLimit); });
    }
    auto dictation = m_seams.dictation;
    auto store = m_parts.store;
    work.start("quit", [dictation, store]() -> QCoro::Task<> {
        co_await dictation->finishForQuit(kVoiceMemoQuitLimit);
        co_await store->commitPendingDeletes();
    });
    // The meeting goes alongside: on disk at once, to the service within its
    // own limit.
    const std::shared_ptr<CopilotPort> copilot = m_seams.copilot;
    work.start("save the meeting", [copilot] { return copilot->finishForQuit(kMeetingQuitLimit); });
    co_await work.wait(*m_parts.clock, kQuitLimit);
}

// --- Links --------------------------------------------------------------------

void AppModel::open(const AppLink &link)
{
    // A link opened while signed out is dropped, not kept for after the sign-in.
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        return;
    }
    m_seams.windows->activate();
    switch (link.kind()) {
    case AppLink::Kind::Sticky:
        openNote(link.id(), false);
        break;
    case AppLink::Kind::Board: {
        const auto note = m_parts.store->note(link.id());
        // An id that is unknown or names a sticky goes to openNote(), though the link said board.
        if (note && note->kind == NoteKind::board) {
            m_seams.windows->openBoard(link.id(), link.node(), false);
        } else {
            openNote(link.id(), false);
        }
        break;
    }
    case AppLink::Kind::Tasks:
        if (link.project()) {
            const QString folderId = *link.project();
            spawn(lcApp(), "open project", [this, folderId] { return openProjectSticky(folderId); });
        } else {
            showHome();
        }
        break;
    }
}

// Polls up to kArrivalPolls times, kArrivalPoll apart, for the note to reach the store. After the
// last one it still calls openNote(), which makes no new window for an unknown id.
void AppModel::openWhenArrived(const QString &id)
{
    const auto alive = m_alive;
    spawn(lcApp(), "open when arrived", [this, alive, id]() -> QCoro::Task<> {
        for (int poll = 0; poll < kArrivalPolls; ++poll) {
            if (!*alive || m_parts.store->notes().contains(id)) {
                break;
            }
            co_await m_parts.clock->sleep(kArrivalPoll);
        }
        if (*alive) {
            openNote(id, false);
        }
    });
}

// --- Notes --------------------------------------------------------------------

void AppModel::newNote(std::optional<QString> color)
{
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        return;
    }
    const QString id = m_parts.store->create(std::nullopt, std::move(color));
    m_seams.windows->addHint(WindowManagerPort::Hint::spawn, id);
    m_seams.windows->addHint(WindowManagerPort::Hint::focus, id);
    m_seams.windows->activate();
}

void AppModel::newBoard()
{
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        return;
    }
    // Tested before creating, so no board is made that has nowhere to show.
    if (!m_seams.windows->canShowBoards()) {
        return;
    }
    const QString id = m_parts.store->createBoard(tr("Board sem título"));
    m_seams.windows->openBoard(id, std::nullopt, false);
}

void AppModel::openNote(const QString &id, bool highlight)
{
    m_parts.store->markViewed(id, nowMillis(*m_parts.clock));
    const auto note = m_parts.store->note(id);
    if (note && note->kind == NoteKind::board) {
        m_seams.windows->openBoard(id, std::nullopt, false);
        return;
    }
    // Asked before the note is tested, so a window already open is focused even if the store has
    // no note for it. Without one, the layout is saved with open set, keeping its other values.
    if (m_seams.windows->hasStickyWindow(id)) {
        m_seams.windows->focus(id, highlight);
        return;
    }
    if (!note) {
        return;
    }
    Layout layout = note->layout.value_or(Layout{});
    layout.noteId = id;
    layout.open = true;
    m_seams.windows->addHint(WindowManagerPort::Hint::focus, id);
    if (highlight) {
        m_seams.windows->addHint(WindowManagerPort::Hint::highlight, id);
    }
    m_seams.windows->activate();
    auto store = m_parts.store;
    spawn(lcStore(), "open note", [store, id, layout] { return store->updateLayout(id, layout); });
}

QCoro::Task<> AppModel::openProjectSticky(QString folderId)
{
    const auto alive = m_alive;
    std::optional<QString> stickyId;
    try {
        stickyId = co_await m_parts.store->ensureProjectSticky(folderId);
    } catch (const APIError &) {
    }
    if (!*alive) {
        co_return;
    }
    // Falls back to the project's page in the main window when the request failed or the sticky is
    // not in the store.
    if (stickyId && m_parts.store->note(*stickyId)) {
        openNote(*stickyId, false);
    } else {
        m_seams.windows->openInMain(TabItem::project(folderId), false);
    }
}

// --- Home and main board ------------------------------------------------------

std::optional<QString> AppModel::sharedTeamBoard() const
{
    QSet<QString> maps;
    for (const Folder &folder : m_parts.store->folders()) {
        if (folder.mapNoteId) {
            maps.insert(*folder.mapNoteId);
        }
    }
    std::optional<Note> best;
    for (const NotesStore::NoteState &state : m_parts.store->notes()) {
        const Note &note = state.note;
        if (state.isDeleting || note.kind != NoteKind::board || note.role == QLatin1String("owner") ||
            note.folderId || maps.contains(note.id)) {
            continue;
        }
        // The oldest board wins and equal times go to the smaller id, so the answer does not
        // depend on the store's order: of x at 100, z at 90 and y at 90, y is chosen.
        if (!best || note.createdAt < best->createdAt || (note.createdAt == best->createdAt && note.id < best->id)) {
            best = note;
        }
    }
    if (best) {
        return best->id;
    }
    return std::nullopt;
}

bool AppModel::isLiveBoard(const QString &id) const
{
    const auto found = m_parts.store->notes().constFind(id);
    return found != m_parts.store->notes().constEnd() && found->note.kind == NoteKind::board && !found->isDeleting;
}

std::optional<QString> AppModel::configuredMainBoard() const
{
    return m_parts.defaults->stringValue(kMainBoardIdKey);
}

std::optional<QString> AppModel::createdMainBoardKey() const
{
    const auto &user = m_parts.session->me();
    if (!user) {
        return std::nullopt;
    }
    return kCreatedMainBoardPrefix + user->id;
}

std::optional<QString> AppModel::knownMainBoard() const
{
    // Shared team board first, then the configured one, then the one made for this user; the last
    // two count only while live.
    if (auto shared = sharedTeamBoard()) {
        return shared;
    }
    if (const auto configured = configuredMainBoard(); configured && isLiveBoard(*configured)) {
        return configured;
    }
    if (const auto key = createdMainBoardKey()) {
        if (const auto created = m_parts.defaults->stringValue(*key); created && isLiveBoard(*created)) {
            return created;
        }
    }
    return std::nullopt;
}

bool AppModel::isMainBoard(const QString &boardId) const
{
    if (const auto shared = sharedTeamBoard()) {
        return *shared == boardId;
    }
    // Unlike in knownMainBoard(), the first source with a value decides, live or not.
    if (const auto configured = configuredMainBoard()) {
        return *configured == boardId;
    }
    if (const auto key = createdMainBoardKey()) {
        return m_parts.defaults->stringValue(*key) == boardId;
    }
    return false;
}

QString AppModel::teamName() const
{
    if (const auto board = knownMainBoard()) {
        if (const auto note = m_parts.store->note(*board)) {
            const QList<PreviewLine> lines = PreviewLine::parse(note->preview);
            if (!lines.isEmpty() && !lines.first().text.isEmpty()) {
                return lines.first().text;
            }
        }
    }
    return tr("Equipe");
}

void AppModel::showHome()
{
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        return;
    }
    WindowManagerPort &windows = *m_seams.windows;
    if (!windows.canShowMain()) {
        // Nothing to show the home in: nothing is made for it either.
        qCInfo(lcApp) << "sem janela principal";
        return;
    }
    if (windows.hasMainWindow()) {
        windows.syncMainWindow();
        if (windows.mainWindowShowsSomething()) {
            windows.showMain(std::nullopt);
            return;
        }
    } else if (windows.hasSavedTabs()) {
        windows.showMain(std::nullopt);
        return;
    }
    // openMainBoard() would go on to create a board after a failed load, so the window is shown as
    // it is.
    if (m_parts.store->loadState().kind == NotesStore::LoadState::Kind::failed && !knownMainBoard()) {
        windows.showMain(std::nullopt);
        return;
    }
    openMainBoard();
}

void AppModel::showHomeAfterSignIn()
{
    showHome();
    if (m_seams.migration->reviewShown()) {
        openMigration();
    }
}

void AppModel::openMainBoard()
{
    if (!signedIn()) {
        m_seams.signIn->showSignIn();
        return;
    }
    if (!m_seams.windows->canShowBoards()) {
        // A board made now would show nowhere.
        if (m_seams.windows->canShowMain()) {
            m_seams.windows->showMain(std::nullopt);
        }
        return;
    }
    std::optional<QString> board = knownMainBoard();
    if (!board) {
        // A board is made only once the account's notes are known: before
        // (or without) a successful load the team's board may simply not
        // have arrived yet.
        const auto load = m_parts.store->loadState().kind;
        if (load == NotesStore::LoadState::Kind::idle || load == NotesStore::LoadState::Kind::loading) {
            m_seams.windows->showMain(std::nullopt);
            return;
        }
        board = m_parts.store->createBoard(tr("Equipe"));
        // Remembered per user, so that knownMainBoard() finds this board next time.
        if (const auto key = createdMainBoardKey()) {
            m_parts.defaults->setString(*key, *board);
        }
    }
    m_seams.windows->openBoard(*board, std::nullopt, false);
}

void AppModel::openMigration()
{
    m_seams.windows->activate();
    m_seams.migration->openReview();
}

std::optional<Note> AppModel::lastUsedNote(const std::optional<QString> &activeTabNote) const
{
    // In order of preference; an id whose note is gone gives way to the next.
    for (const std::optional<QString> &id :
         {m_seams.windows->keyNoteID(), m_seams.windows->lastKeyNoteID(), activeTabNote}) {
        if (id) {
            if (std::optional<Note> note = m_parts.store->note(*id)) {
                return note;
            }
        }
    }
    return std::nullopt;
}

std::optional<Note> AppModel::focusedNote() const
{
    // Only the key window counts here, with no fallback.
    if (const auto id = m_seams.windows->keyNoteID()) {
        return m_parts.store->note(*id);
    }
    return std::nullopt;
}

} // namespace vx
