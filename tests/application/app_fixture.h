/*
 * Runs the application model against in-memory fakes and records what it asks of them as lines in
 * one shared trail. AppFixture owns the trail, the virtual clock and the fakes; make() builds an
 * AppModel from makeParts() and then gives it the ports that RecordingSeams assembles. HTTP
 * requests end in AccountService, which picks an account by bearer token, while window, sign-in
 * and similar calls end in RecordingSeams and the small view classes. Since they append to the
 * same trail, a test can check order across network and interface calls. A test fills accounts and
 * flags, calls make(), acts, settles and then reads the trail.
 */
#pragma once

#include "application/app_model.h"
#include "platform/app_config.h"
#include "platform/wait_list.h"
#include "service/keychain.h"
#include "stores/fake_reminder_scheduling.h"
#include "support/fake_desk_platform.h"
#include "support/fake_websocket_transport.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Readable failure messages for the trails.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vx::test {

using Trail = std::vector<QString>;

// Whole entries are compared, so "openBoard:b1" is not found in a trail that holds only
// "openBoard:b1#n7".
inline bool contains(const Trail &trail, const QString &entry)
{
    return std::find(trail.begin(), trail.end(), entry) != trail.end();
}
// Counts equal entries, not prefixes: "wipe" does not count "wipe:done".
inline std::size_t count(const Trail &trail, const QString &entry)
{
    return static_cast<std::size_t>(std::count(trail.begin(), trail.end(), entry));
}
// Gives the first match, or -1 when there is none. An absent entry therefore compares as earlier
// than a present one, so an order check needs a presence check beside it.
inline std::ptrdiff_t indexOf(const Trail &trail, const QString &entry)
{
    const auto found = std::find(trail.begin(), trail.end(), entry);
    return found == trail.end() ? -1 : found - trail.begin();
}

// A coroutine gate: wait() suspends until open().
class Gate {
public:
    // Returns without suspending when the gate is already open. The flag is tested again after
    // each wake, so a wake alone does not let a waiter through.
    QCoro::Task<> wait()
    {
        // This copy lives in the coroutine frame, so a suspended waiter keeps the state alive even
        // if the Gate object goes away first.
        auto state = m_state;
        while (!state->open) {
            co_await state->waiters.wait();
        }
    }
    void open()
    {
        // The flag is set before the wake: a waiter that resumes inside wakeAll() tests it at once
        // and would go back to waiting if it were still false.
        m_state->open = true;
        m_state->waiters.wakeAll();
    }
    bool isOpen() const { return m_state->open; }

private:
    struct State {
        bool open = false;
        WaitList waiters;
    };
    // Copies of a Gate share this state, so opening one opens them all.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The service as the application model's tests need it: accounts by bearer
// token, each with its user, notes, folders and tasks. Requests to a held
// path wait until the test releases that path; the answer is the one the
// account had when the request was sent.
class AccountService final : public HttpTransport {
public:
    // The trailing slash matters: send() cuts this URL's path off the request's path by length, so
    // "/v1/notes" becomes "notes" and not "/notes".
    static inline const QString kBase = QStringLiteral("https://api.vellumix.test/v1/");

    // What one user's GET requests return. The three arrays are wrapped under their own key by
    // answer(), while `connections` is the whole body as it stands.
    struct Account {
        User user;
        QJsonArray notes;
        QJsonArray folders;
        QJsonArray tasks;
        QJsonObject connections;
    };

    explicit AccountService(Trail &trail) : m_trail(trail) {}

    // Keyed by the bare token, such as "tok-ana", without the "Bearer " prefix.
    std::map<QString, Account> accounts;
    // Paths relative to kBase, such as "notes" or "notes/n1". The method plays no part in this set
    // or in the three below, so an entry affects a GET and a PATCH of the same path alike.
    QSet<QString> held;
    // Requests answered 401 whatever the token.
    QSet<QString> refused;
    // Requests answered 500.
    QSet<QString> failing;
    // Requests given their own answer.
    std::map<QString, HttpResponse> answers;

    // Logs the request, copies the account, waits if the path is held, and then picks the answer
    // in a fixed order: 401, 500, the test's own answer, the account's data. The cancel token is
    // ignored, so a cancelled request still runs to its answer here.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken) override
    {
        const QString path = request.url.path().mid(QUrl(kBase).path().size());
        const QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
        // Logged before any wait, so a held request already shows in the trail, for example as
        // "GET notes".
        m_trail.push_back(line);
        // Drops the seven characters of "Bearer ", so "Bearer tok-ana" gives "tok-ana".
        const QString token = QString::fromLatin1(request.header("Authorization")).mid(7);
        const auto found = accounts.find(token);
        // A copy, not a pointer into the map: edits a test makes to the account while the request
        // is held must not change its answer. An unknown token leaves this empty, which ends as a
        // 401.
        std::optional<Account> account;
        if (found != accounts.end()) {
            account = found->second;
        }
        // Each held request has a gate of its own, stored with its path so that release() can find
        // it.
        if (held.contains(path)) {
            auto gate = std::make_shared<Gate>();
            m_gates.emplace_back(path, gate);
            co_await gate->wait();
        }
        // `refused`, `failing` and `answers` are read after the wait, unlike the account, so a
        // test can still decide the kind of answer while the request is held.
        if (!account || refused.contains(path)) {
            co_return HttpResponse{401, {}, R"({"error":"unauthorized","code":"unauthorized"})"};
        }
        if (failing.contains(path)) {
            co_return HttpResponse{500, {}, R"({"error":"down","code":"down"})"};
        }
        if (const auto given = answers.find(path); given != answers.end()) {
            co_return given->second;
        }
        co_return answer(request.method, path, *account);
    }
    // Leaves only a trail entry: accounts, held paths and waiting requests stay as they are.
    void reset() override { m_trail.push_back(QStringLiteral("reset connections")); }

    // Lets every held request of `path` go on; later requests pass.
    void release(const QString &path)
    {
        // The path is removed before its gates open, so a request sent by a coroutine that resumes
        // here passes instead of being held again.
        held.remove(path);
        // Moved out because opening a gate can resume code that sends another held request and
        // appends to m_gates, which must not happen to the list being walked.
        auto gates = std::move(m_gates);
        for (auto &[gatePath, gate] : gates) {
            if (gatePath == path) {
                gate->open();
            } else {
                // Gates of other paths go back still closed, to wait for their own release.
                m_gates.emplace_back(gatePath, gate);
            }
        }
    }

private:
    static HttpResponse json(const QJsonObject &object)
    {
        return HttpResponse{200, {{"Content-Type", "application/json"}}, QJsonDocument(object).toJson()};
    }
    // Matches the exact method and path. Everything else, writes included, gets an empty 204 and
    // changes nothing in the account, so a later GET of "notes" does not show an earlier PATCH.
    HttpResponse answer(const QByteArray &method, const QString &path, const Account &account) const
    {
        if (method == "GET" && path == QLatin1String("me")) {
            return json(account.user.toJson());
        }
        if (method == "GET" && path == QLatin1String("me/connections")) {
            return json(account.connections);
        }
        if (method == "GET" && path == QLatin1String("notes")) {
            return json({{"notes", account.notes}});
        }
        if (method == "GET" && path == QLatin1String("folders")) {
            return json({{"folders", account.folders}});
        }
        if (method == "GET" && path == QLatin1String("tasks")) {
            return json({{"tasks", account.tasks}});
        }
        return HttpResponse{204, {}, {}};
    }

    // Held by reference, so the trail must outlive the service.
    Trail &m_trail;
    std::vector<std::pair<QString, std::shared_ptr<Gate>>> m_gates;
};

// Every seam of the model, recording each call into the trail.
class RecordingSeams final : public WindowManagerPort,
                             public SignInPort,
                             public WebDataPort,
                             public AIPrefsPort {
public:
    explicit RecordingSeams(Trail &trail) : m_trail(trail) {}

    // Window manager state the model reads.
    // Whether the main window and its board tabs exist in this application.
    bool canMain = true;
    // A test sets these fields directly, before or after the model is built, since the queries
    // below read them on each call.
    bool canBoards = true;
    bool mainWindow = false;
    bool mainShowsSomething = false;
    bool savedTabs = false;
    bool visibleWindow = false;
    // Also decides what deliverUpload() returns, since an upload counts as delivered only to a
    // note listed here.
    QSet<QString> stickyWindows;
    // The frames of the sticky windows that have one.
    QHash<QString, Rect> frames;
    std::optional<QString> keyNote;
    std::optional<QString> lastKeyNote;
    bool onboardingWindow = false;
    bool onboardingUnderWay = false;
    // MigrationView reads this and the error flag through a reference, so a test can change them
    // here without reaching the view.
    MigrationPort::State migrationState = MigrationPort::State::applied;
    bool migrationError = false;
    // While set, wipe() waits for it to open.
    std::shared_ptr<Gate> wipeGate;
    // While set, flushBoards() waits for it to open.
    std::shared_ptr<Gate> boardsGate;

    void observe() override { log("observe"); }
    void stopObserving() override { log("stopObserving"); }
    void sync() override { log("sync"); }
    void closeAll() override { log("closeAll"); }
    // Completes without suspending, so closing windows takes no virtual time.
    QCoro::Task<> allClosed() override
    {
        log("allClosed");
        co_return;
    }
    void showMain(std::optional<TabItem> home) override
    {
        log(home ? QStringLiteral("showMain:") + home->id : QStringLiteral("showMain"));
    }
    // The focus follows a '#' and the section flag adds a word: board "b1" with focus "n7" in a
    // section gives "openBoard:b1#n7 section".
    void openBoard(const QString &id, std::optional<QString> focus, bool section) override
    {
        log(QStringLiteral("openBoard:") + id + (focus ? QStringLiteral("#") + *focus : QString()) +
            (section ? QStringLiteral(" section") : QString()));
    }
    void openInMain(const TabItem &item, bool) override { log(QStringLiteral("openInMain:") + item.id); }
    // The queries answer from the fields above and leave no entry. That keeps the trail a list of
    // actions, which tests can compare as a whole.
    bool canShowMain() const override { return canMain; }
    bool canShowBoards() const override { return canBoards; }
    bool hasMainWindow() const override { return mainWindow; }
    bool mainWindowShowsSomething() const override { return mainShowsSomething; }
    void syncMainWindow() override { log("syncMain"); }
    bool hasSavedTabs() const override { return savedTabs; }
    // The limit is logged in milliseconds but not enforced: with a closed boardsGate this waits
    // until the test opens it. "boards:done" marks the end, so a test can see what ran before and
    // after the flush.
    QCoro::Task<> flushBoards(Millis limit) override
    {
        log(QStringLiteral("boards:%1").arg(limit.count()));
        if (boardsGate) {
            co_await boardsGate->wait();
        }
        log("boards:done");
    }
    bool hasStickyWindow(const QString &id) const override { return stickyWindows.contains(id); }
    std::optional<StickyShape> stickyShape(const QString &) const override { return std::nullopt; }
    void post(const QString &id, const BridgeIn &) override { log(QStringLiteral("post:") + id); }
    void openPopover(const QString &id, Popover) override { log(QStringLiteral("popover:") + id); }
    void clearSpreadOrigin(const QString &id) override { log(QStringLiteral("clearSpreadOrigin:") + id); }
    void focus(const QString &id, bool) override { log(QStringLiteral("focus:") + id); }
    void addHint(Hint hint, const QString &id) override
    {
        // Indexed by the enum's value, so this list needs a name for each Hint in the enum's own
        // order.
        static const char *names[] = {"spawn", "focus", "highlight", "pill"};
        log(QStringLiteral("hint:%1:%2").arg(QLatin1String(names[int(hint)]), id));
    }
    std::optional<QString> keyNoteID() const override { return keyNote; }
    std::optional<QString> lastKeyNoteID() const override { return lastKeyNote; }
    bool hasVisibleWindow() const override { return visibleWindow; }
    void retryEditors() override { log("retryEditors"); }
    // The entry is written whether or not the note has a window; only the result depends on that.
    bool deliverUpload(const QString &noteId, const QString &localId, const QString &) override
    {
        log(QStringLiteral("deliver:") + noteId + QLatin1Char('/') + localId);
        return stickyWindows.contains(noteId);
    }
    void installPaletteShortcut() override { log("paletteShortcut"); }
    std::optional<Rect> windowFrame(const QString &id) const override
    {
        // A note without a frame gives nullopt and not a default Rect, so the caller can tell the
        // two apart.
        return frames.contains(id) ? std::optional<Rect>(frames.value(id)) : std::nullopt;
    }
    // Only the corners of both frames are logged; a wrong width or height does not show in the
    // trail.
    void fileAway(const QString &id, const Rect &target, const Rect &origin) override
    {
        log(QStringLiteral("fileAway:%1 into %2,%3 from %4,%5").arg(id).arg(target.x).arg(target.y).arg(origin.x).arg(origin.y));
    }
    void comeBack(const QString &id, const Rect &frame) override
    {
        log(QStringLiteral("comeBack:%1 to %2,%3").arg(id).arg(frame.x).arg(frame.y));
    }
    void activate() override { log("activate"); }
    void showProjectTree() override { log("showProjectTree"); }
    void showTolvarSettings() override { log("showTolvarSettings"); }

    void showSignIn() override { log("showSignIn"); }
    bool hasOnboardingWindow() const override { return onboardingWindow; }
    void signedIn() override { log("onboarding:signedIn"); }
    void signedOut() override { log("onboarding:signedOut"); }
    // The result comes from onboardingUnderWay and does not depend on hasNotes.
    bool notesLoaded(bool hasNotes) override
    {
        log(hasNotes ? "notesLoaded:true" : "notesLoaded:false");
        return onboardingUnderWay;
    }

    // One list of users per wipe() call, added before the gate is waited on, so it can be read
    // while the wipe is still held.
    std::vector<QStringList> wiped;
    QCoro::Task<> wipe(QStringList users) override
    {
        log("wipe");
        wiped.push_back(users);
        if (wipeGate) {
            // A local copy, so the gate lives on through the wait even if the test clears or
            // replaces wipeGate meanwhile.
            auto gate = wipeGate;
            co_await gate->wait();
        }
        log("wipe:done");
    }
    void useUser(const QString &userId) override { log(QStringLiteral("useUser:") + userId); }

    void reset() override { log("aiPrefs:reset"); }

    // `self` must be the shared pointer that owns this object: it is handed out as several ports,
    // which then share that ownership.
    AppSeams seams(const std::shared_ptr<RecordingSeams> &self) const;

private:
    // Plain literals come through here and are read as Latin-1; built strings take the overload
    // below.
    void log(const char *text) { m_trail.push_back(QString::fromLatin1(text)); }
    void log(const QString &text) { m_trail.push_back(text); }

    Trail &m_trail;
};

// The ports that share a name with another are told apart here.
class InvitesView final : public InvitesPort {
public:
    explicit InvitesView(Trail &trail) : m_trail(trail) {}
    QCoro::Task<> load() override
    {
        m_trail.push_back(QStringLiteral("invites:load"));
        co_return;
    }
    void apply(const NoteEvent &) override { m_trail.push_back(QStringLiteral("invites:apply")); }
    // `accept` is written as 1 or 0, so accepting invite "i1" gives "invites:answer:i1:1".
    QCoro::Task<> answer(PendingInvite invite, bool accept) override
    {
        m_trail.push_back(QStringLiteral("invites:answer:%1:%2").arg(invite.id).arg(accept));
        co_return;
    }
    void reset() override { m_trail.push_back(QStringLiteral("invites:reset")); }
    QList<PendingInvite> pending() const override { return {}; }
    QAbstractItemModel *rows() override { return nullptr; }

private:
    Trail &m_trail;
};

// Records approval calls. A test can set `outcome` and `failure` to steer what decide() and
// takeFailure() answer; the pending list is always empty.
class ApprovalsView final : public ApprovalsPort {
public:
    explicit ApprovalsView(Trail &trail) : m_trail(trail) {}
    QCoro::Task<> load() override
    {
        m_trail.push_back(QStringLiteral("approvals:load"));
        co_return;
    }
    void apply(const NoteEvent &) override { m_trail.push_back(QStringLiteral("approvals:apply")); }
    void reset() override { m_trail.push_back(QStringLiteral("approvals:reset")); }
    void installNotifier() override { m_trail.push_back(QStringLiteral("approvals:install")); }
    void notify(const AgentApproval &) override { m_trail.push_back(QStringLiteral("approvals:notify")); }
    void withdraw(const QString &id) override { m_trail.push_back(QStringLiteral("approvals:withdraw:%1").arg(id)); }
    // The entry has no "approvals:" prefix: approving "a1" gives "decide:a1:1". `outcome` is not
    // used up, so it answers further decisions until it is changed.
    QCoro::Task<ApprovalOutcome> decide(QString id, bool approve) override
    {
        m_trail.push_back(QStringLiteral("decide:%1:%2").arg(id).arg(approve));
        co_return outcome;
    }
    // Hands the failure out once: the exchange clears it, and the next call gets nullopt.
    std::optional<QString> takeFailure() override { return std::exchange(failure, std::nullopt); }
    QList<AgentApproval> pending() const override { return {}; }

    // What the next decisions answer.
    ApprovalOutcome outcome = ApprovalOutcome::done;
    std::optional<QString> failure;

private:
    Trail &m_trail;
};

// Takes its state and error from RecordingSeams but tracks for itself whether the review is shown:
// openReview() sets that and reset() clears it.
class MigrationView final : public MigrationPort {
public:
    MigrationView(Trail &trail, const RecordingSeams &seams) : m_trail(trail), m_seams(seams) {}
    QCoro::Task<> load() override
    {
        m_trail.push_back(QStringLiteral("migration:load"));
        co_return;
    }
    State state() const override { return m_seams.migrationState; }
    bool hasError() const override { return m_seams.migrationError; }
    void openReview() override
    {
        m_trail.push_back(QStringLiteral("migration:open"));
        m_shown = true;
    }
    bool reviewShown() const override { return m_shown; }
    void reset() override
    {
        m_trail.push_back(QStringLiteral("migration:reset"));
        m_shown = false;
    }

private:
    Trail &m_trail;
    // A reference, so the RecordingSeams object must outlive this view.
    const RecordingSeams &m_seams;
    bool m_shown = false;
};

// Records dictation calls. useUser() leaves no entry and only overwrites `user`, so it has to be
// checked through that field.
class DictationView final : public DictationPort {
public:
    explicit DictationView(Trail &trail) : m_trail(trail) {}
    void activate() override { m_trail.push_back(QStringLiteral("dictation:activate")); }
    void useUser(const QString &userId) override { user = userId; }
    void reset(SignOutReason reason) override
    {
        m_trail.push_back(QStringLiteral("dictation:reset"));
        // Only a sign-out with the reason `user` adds the wipe entry, always right after the reset
        // entry; other reasons give the reset alone.
        if (reason == SignOutReason::user) {
            m_trail.push_back(QStringLiteral("dictation:wipe"));
        }
    }
    QCoro::Task<> finishForQuit(Millis limit) override
    {
        m_trail.push_back(QStringLiteral("memo:%1").arg(limit.count()));
        co_return;
    }

    // The user of the latest sync start.
    QString user;

private:
    Trail &m_trail;
};

// A copilot that is unavailable and switched off. Starting, stopping, closing and changing the
// user do nothing and leave no entry, so a test cannot see those calls in the trail.
class CopilotView final : public CopilotPort {
public:
    explicit CopilotView(Trail &trail) : m_trail(trail) {}
    void wire() override { m_trail.push_back(QStringLiteral("copilot:wire")); }
    void reset(SignOutReason) override { m_trail.push_back(QStringLiteral("copilot:reset")); }
    void useUser(const QString &) override {}
    bool available() const override { return false; }
    bool isOff() const override { return true; }
    void start(std::optional<QString>, std::optional<QString>) override {}
    void stop() override {}
    void close() override {}
    QCoro::Task<> finishForQuit(Millis limit) override
    {
        // Logged as "meeting:", not "copilot:", with the limit in milliseconds.
        m_trail.push_back(QStringLiteral("meeting:%1").arg(limit.count()));
        co_return;
    }

private:
    Trail &m_trail;
};

// New view objects are made on each call, so a review shown under one model is forgotten by the
// next, while the flags in RecordingSeams carry over.
inline AppSeams RecordingSeams::seams(const std::shared_ptr<RecordingSeams> &self) const
{
    AppSeams seams;
    seams.windows = self;
    seams.signIn = self;
    seams.webData = self;
    seams.invites = std::make_shared<InvitesView>(m_trail);
    seams.approvals = std::make_shared<ApprovalsView>(m_trail);
    seams.aiPrefs = self;
    // The view refers back to `*self`, the same object that the other ports keep alive through
    // shared ownership.
    seams.migration = std::make_shared<MigrationView>(m_trail, *self);
    seams.dictation = std::make_shared<DictationView>(m_trail);
    seams.copilot = std::make_shared<CopilotView>(m_trail);
    seams.meeting = AppSeams::inert().meeting;
    return seams;
}

inline User user(const QString &id)
{
    return User{id, id + QStringLiteral("@vellumix.test"), id.toUpper(), std::nullopt};
}

// A note as the service would send it. The defaults describe an owned sticky outside any folder;
// tests vary the kind, role, creation time, folder and preview, while both update times stay at
// 10.
inline QJsonObject noteJson(const QString &id, const QString &kind = QStringLiteral("note"),
                            const QString &role = QStringLiteral("owner"), qint64 createdAt = 1,
                            std::optional<QString> folderId = std::nullopt, const QString &preview = {})
{
    QJsonObject note{{"id", id},          {"color", "yellow"},     {"font", "system"},
                     {"fontSize", 15},    {"translucent", false},  {"preview", preview},
                     {"updatedAt", 10},   {"contentUpdatedAt", 10}, {"role", role},
                     {"members", QJsonArray()}, {"invites", QJsonArray()}, {"kind", kind},
                     {"createdAt", createdAt}};
    // Without a folder the key is left out altogether, not sent as null.
    if (folderId) {
        note.insert("folderId", *folderId);
    }
    return note;
}

// The application model over real stores, session, client and socket, with
// the service, the socket's server and every seam in memory, on virtual time.
struct AppFixture : ::testing::Test {
    // Declared first because the service and the seams take a reference to it: members are built
    // in this order and destroyed in reverse.
    Trail trail;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    MemorySecretStore secrets;
    std::shared_ptr<AccountService> service = std::make_shared<AccountService>(trail);
    std::shared_ptr<FakeWebSocketTransport> sockets = std::make_shared<FakeWebSocketTransport>();
    std::shared_ptr<FakeReminderScheduling> reminders = std::make_shared<FakeReminderScheduling>();
    std::shared_ptr<RecordingSeams> seams = std::make_shared<RecordingSeams>(trail);
    // Holds the notes cache, which outlives a single model. A test that builds a second model with
    // other notes has to delete that file first.
    QTemporaryDir dir;
    // The desktop under a window manager a test makes.
    FakeDeskPlatform desk;
    std::unique_ptr<AppModel> model;
    std::vector<QUrl> opened;

    AppFixture()
    {
        // Set before any model exists, since the model is built later, in make().
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://api.vellumix.test/v1"}});
        // Both accounts exist from the start, under "tok-ana" and "tok-bia", with a user but no
        // notes, folders or tasks.
        for (const char *name : {"ana", "bia"}) {
            AccountService::Account account;
            account.user = user(QString::fromLatin1(name));
            service->accounts.emplace(QStringLiteral("tok-") + QString::fromLatin1(name), account);
        }
    }
    // The model goes first because its callbacks write to `opened` and `copied`. Both are declared
    // after `model`, so they would otherwise be destroyed before it.
    ~AppFixture() override { model.reset(); }

    // Creates an empty account if the name is not known, so a misspelt name gives an account
    // without a user instead of an error.
    AccountService::Account &account(const char *name) { return service->accounts[QStringLiteral("tok-") + name]; }

    // Builds the model; `token` is what the keychain held at start.
    void make(std::optional<QString> token = std::nullopt, bool testRun = false)
    {
        // An earlier model is destroyed only after the new one is built. Tests that build several
        // call model.reset() first, so that two never share the cache file and the sockets.
        model = std::make_unique<AppModel>(makeParts(token, testRun));
        // The ports are put in after construction, so this has to come before launch() or any
        // other call that should reach the trail.
        model->seams() = seams->seams(seams);
        QObject::connect(&model->store(), &NotesStore::notesChanged, [this] { trail.push_back("notes:changed"); });
        QObject::connect(&model->tasks(), &TasksStore::reloadingChanged, [this] {
            // Only a change into reloading is logged; the signal at the end of a reload leaves no
            // entry.
            if (model->tasks().reloading()) {
                trail.push_back("tasks:refresh");
            }
        });
    }

    // The parts of a model over this fixture's service, sockets and clock.
    AppModel::Parts makeParts(std::optional<QString> token, bool testRun)
    {
        AppModel::Parts parts;
        parts.testRun = testRun;
        parts.copyText = [this](const QString &text) { copied.append(text); };
        parts.clock = clock;
        parts.defaults = defaults;
        parts.paths = Paths::under(dir.path());
        auto keychain =
            std::make_shared<KeychainStore>(KeychainBackend::live(secrets, *defaults), QStringLiteral("session"));
        // The token goes into the secret store as well as into the Session below, so both agree on
        // what was saved. Without a token the store is left as it was.
        if (token) {
            secrets.items.insert({keychain::kService, QStringLiteral("session")}, token->toUtf8());
        }
        parts.session = std::make_shared<Session>(token, keychain, clock, QUrl(AccountService::kBase),
                                                  [this](const QUrl &url) { opened.push_back(url); });
        // A raw pointer, so the session has to live as long as the API client and the socket can
        // call readToken. They ask on each use, so a token from a later sign-in reaches them
        // without rebuilding anything.
        Session *session = parts.session.get();
        const auto readToken = [session] { return session->token(); };
        APIClient::Config config{QUrl(AccountService::kBase), QStringLiteral("1"), [] { return QStringList{"pt-BR"}; }};
        parts.api = std::make_shared<APIClient>(service, readToken, config);
        // The one API client serves as all three note services, so their requests reach the same
        // AccountService.
        parts.store = std::make_shared<NotesStore>(NotesStore::Services{parts.api, parts.api, parts.api}, clock,
                                                   NotesStore::defaultCacheFile(parts.paths));
        parts.images = std::make_shared<ImageStore>(
            *parts.api, parts.paths.data(QStringLiteral("uploads")), parts.paths.cache(QStringLiteral("images")),
            [](QString path) -> QCoro::Task<std::optional<QByteArray>> {
                QFile file(path);
                // A file that cannot be opened gives nullopt, while an empty file gives an empty
                // byte array.
                if (!file.open(QIODevice::ReadOnly)) {
                    co_return std::nullopt;
                }
                co_return file.readAll();
            });
        parts.tasks = std::make_shared<TasksStore>(parts.api, std::nullopt);
        parts.socket = std::make_shared<UserSocket>(sockets, clock, readToken,
                                                    [] { return QUrl("wss://api.vellumix.test/me/ws"); });
        parts.reachability = std::make_shared<Reachability>();
        parts.reminderCenter = reminders;
        return parts;
    }

    // The browser sign-in, answered with the account's token.
    void signIn(const char *name)
    {
        model->session().signIn(AuthProvider::google);
        // The token travels in the URL's fragment: "ana" gives "tok-ana", which is the key of an
        // account. Settling afterwards lets the work that follows the sign-in run.
        start(model->session().handleCallback(QStringLiteral("vellumix://auth#token=tok-") + name));
        settle();
    }
    void signOut()
    {
        model->signOut();
        settle();
    }
    // Lets every task that can go on run.
    void settle() { clock->runDue(); }

    // What the model put on the clipboard.
    QStringList copied;

    // Read from the defaults and not from the model, so it also works after the model is gone.
    std::optional<QString> lastUserId() const { return defaults->stringValue(AppModel::kLastUserIdKey); }
    bool hasMe() const { return defaults->contains(AppModel::kMeKey); }
    // Counts wipes that were started; one still waiting at its gate is included.
    std::size_t wipes() const { return count(trail, "wipe"); }
};

} // namespace vx::test
