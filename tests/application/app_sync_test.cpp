#include "app_fixture.h"

#include "service/note_event.h"

using namespace vx;
using namespace vx::test;

namespace {

struct AppSync : AppFixture {};

// What launch does for each starting point: start sync or show the sign-in,
// and whether the installation counts as onboarded.
TEST_F(AppSync, LaunchDecisionTable)
{
    struct Case {
        const char *name;
        bool token;
        bool cachedNotes;
        std::optional<QString> lastUserId;
        bool cachedMe;
        bool expectSync;
        bool expectOnboarded;
    };
    const Case cases[] = {
        {"fresh install", false, false, std::nullopt, false, false, false},
        {"empty last user", false, false, QString(), false, false, false},
        {"token", true, false, std::nullopt, false, true, true},
        {"cached notes", false, true, std::nullopt, false, false, true},
        {"last user kept", false, false, QStringLiteral("ana"), false, false, true},
        {"cached me", false, false, std::nullopt, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        trail.clear();
        model.reset();
        defaults = std::make_shared<MemoryDefaults>();
        QFile::remove(NotesStore::defaultCacheFile(Paths::under(dir.path())));
        if (c.lastUserId) {
            defaults->setString(AppModel::kLastUserIdKey, *c.lastUserId);
        }
        if (c.cachedMe) {
            defaults->setString(AppModel::kMeKey, R"({"id":"ana","email":"a@b","name":"Ana"})");
        }
        if (c.cachedNotes) {
            make(QStringLiteral("tok-ana"));
            model->store().create();
            model->store().saveNow();
            model.reset();
        }
        make(c.token ? std::optional<QString>(QStringLiteral("tok-ana")) : std::nullopt);
        model->launch();
        settle();
        EXPECT_EQ(model->syncing(), c.expectSync);
        EXPECT_EQ(contains(trail, "showSignIn"), !c.expectSync);
        EXPECT_EQ(contains(trail, "observe"), c.expectSync);
        EXPECT_EQ(defaults->boolValue(AppModel::kOnboardingCompletedKey).has_value(), c.expectOnboarded);
        EXPECT_TRUE(contains(trail, "paletteShortcut"));
    }
}

TEST_F(AppSync, LaunchDoesNothingInATestRun)
{
    make(QStringLiteral("tok-ana"), true);
    model->launch();
    settle();
    EXPECT_TRUE(trail.empty());
    EXPECT_FALSE(model->syncing());
    EXPECT_EQ(sockets->openCount(), 0u);
}

TEST_F(AppSync, SigningInWithTheOnboardingOpenMovesItOnInsteadOfMarkingItDone)
{
    for (const bool onboarding : {false, true}) {
        SCOPED_TRACE(onboarding);
        trail.clear();
        defaults = std::make_shared<MemoryDefaults>();
        make();
        seams->onboardingWindow = onboarding;
        model->launch();
        signIn("ana");
        EXPECT_EQ(contains(trail, "onboarding:signedIn"), onboarding);
        EXPECT_EQ(defaults->contains(AppModel::kOnboardingCompletedKey), !onboarding);
        EXPECT_TRUE(model->syncing());
    }
}

// Sign-in, sign-out and sign-in again in quick succession: a start begins
// only once the stop before it has wiped, and the stop waits for the start.
TEST_F(AppSync, StartStopStartNeverOverlap)
{
    make();
    model->launch();
    seams->wipeGate = std::make_shared<Gate>();
    signIn("ana"); // first user: waits in its wipe
    ASSERT_EQ(trail.back(), "wipe");
    signOut();
    signIn("bia");
    EXPECT_FALSE(contains(trail, "observe"));
    EXPECT_EQ(wipes(), 1u);

    auto first = seams->wipeGate;
    seams->wipeGate = std::make_shared<Gate>();
    first->open();
    settle();
    // Ana's start saw the stop and skipped beginSync; the stop's wipe runs
    // now, then Bia's start wipes again and waits.
    EXPECT_FALSE(contains(trail, "observe"));
    EXPECT_EQ(wipes(), 2u);
    seams->wipeGate->open();
    seams->wipeGate.reset();
    settle();
    EXPECT_EQ(wipes(), 3u);
    EXPECT_EQ(count(trail, "observe"), 1u);
    // Every wipe ended before the next began, and the start came last.
    std::vector<QString> wipesAndStart;
    for (const QString &entry : trail) {
        if (entry.startsWith("wipe") || entry == "observe" || entry == "showSignIn") {
            wipesAndStart.push_back(entry);
        }
    }
    EXPECT_EQ(wipesAndStart, (std::vector<QString>{"showSignIn", "wipe", "wipe:done", "wipe", "wipe:done",
                                                    "wipe", "wipe:done", "observe"}));
    EXPECT_EQ(lastUserId(), "bia");
    EXPECT_EQ(sockets->openCount(), 1u);
}

TEST_F(AppSync, StopDuringWebDataPreparationSkipsBeginSync)
{
    make();
    model->launch();
    seams->wipeGate = std::make_shared<Gate>();
    signIn("ana");
    start(model->session().signOut(SignOutReason::expired));
    seams->wipeGate->open();
    settle();
    EXPECT_FALSE(contains(trail, "observe"));
    EXPECT_EQ(sockets->openCount(), 0u);
    EXPECT_FALSE(model->syncing());
    EXPECT_EQ(trail.back(), "showSignIn");
}

// When the web views' data is wiped: a change of user wipes, the same user
// coming back after an expiry does not, and without a user id nothing is
// decided.
TEST_F(AppSync, WipeTable)
{
    make();
    model->launch();
    signIn("ana");
    EXPECT_EQ(wipes(), 1u) << "ana differs from no last user";
    EXPECT_EQ(lastUserId(), "ana");

    signOut();
    EXPECT_EQ(wipes(), 2u) << "a user sign-out wipes";
    EXPECT_EQ(lastUserId(), std::nullopt);
    signIn("bia");
    EXPECT_EQ(wipes(), 3u) << "bia's start wipes again";
    EXPECT_EQ(lastUserId(), "bia");

    start(model->session().signOut(SignOutReason::expired));
    settle();
    EXPECT_EQ(wipes(), 3u) << "an expiry keeps the data";
    EXPECT_EQ(lastUserId(), "bia");
    signIn("bia");
    EXPECT_EQ(wipes(), 3u) << "the same user again";

    start(model->session().signOut(SignOutReason::expired));
    settle();
    signIn("ana");
    EXPECT_EQ(wipes(), 4u) << "another user after an expiry";
    EXPECT_EQ(lastUserId(), "ana");

    // Whose data each wipe removed: the user coming and the one who was
    // here before, or the one leaving.
    EXPECT_EQ(seams->wiped, (std::vector<QStringList>{{"ana"}, {"ana"}, {"bia"}, {"ana", "bia"}}));

    signOut();
    const std::size_t before = wipes();
    service->refused.insert("me");
    signIn("ana");
    EXPECT_EQ(wipes(), before) << "no user id, no decision";
    EXPECT_EQ(lastUserId(), std::nullopt);
}

// The dictation history belongs to the user who dictated it: kept across
// the same user's sign-outs, expiries and restarts, emptied for another user.
TEST_F(AppSync, TheDictationHistoryStaysWithItsUser)
{
    make();
    model->launch();
    signIn("ana");
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock->wallMillis(), Qt::UTC);
    model->dictationHistory().append("da Ana", 1200, now);
    signOut();
    signIn("ana");
    start(model->session().signOut(SignOutReason::expired));
    settle();
    signIn("ana");
    EXPECT_EQ(model->dictationHistory().entries().size(), 1);

    const std::optional<QString> token = model->session().token();
    model.reset();
    make(token);
    model->launch();
    settle();
    ASSERT_EQ(model->dictationHistory().entries().size(), 1);
    EXPECT_EQ(model->dictationHistory().entries().first().text, "da Ana");

    signOut();
    signIn("bia");
    EXPECT_TRUE(model->dictationHistory().entries().isEmpty());
    EXPECT_FALSE(defaults->contains(DictationHistory::kDefaultsKey));
}

// An answer to "me" that arrives after the sync it belonged to ended names
// nobody: not the session's user, not the cached record, not the last user.
TEST_F(AppSync, LateMeAnswerAfterAStopChangesNothing)
{
    make();
    model->launch();
    service->held.insert("me");
    signIn("ana");
    start(model->session().signOut(SignOutReason::expired));
    settle();
    service->release("me");
    settle();
    EXPECT_EQ(model->session().me(), std::nullopt);
    EXPECT_FALSE(hasMe());
    EXPECT_EQ(lastUserId(), std::nullopt);
    EXPECT_FALSE(contains(trail, "observe"));
}

// Bia signs in after Ana's session expired while a stale record of Ana was
// cached: Bia's own answer wins, and the pages' data is wiped for her.
TEST_F(AppSync, AFreshMeThatContradictsTheCachedUserWipes)
{
    make();
    model->launch();
    signIn("ana");
    start(model->session().signOut(SignOutReason::expired));
    settle();
    defaults->setString(AppModel::kMeKey, R"({"id":"ana","email":"a@b","name":"Ana"})");
    const std::size_t before = wipes();
    signIn("bia");
    EXPECT_EQ(model->session().me()->id, "bia");
    EXPECT_EQ(lastUserId(), "bia");
    EXPECT_EQ(wipes(), before + 1);
    EXPECT_TRUE(contains(trail, "useUser:bia"));
}

// An upload that could not leave yet belongs to the account that queued it:
// kept through that account's expiry, never sent or listed for another.
TEST_F(AppSync, QueuedUploadsStayWithTheirAccountAcrossAnExpiry)
{
    make();
    model->launch();
    signIn("ana");
    service->failing.insert("images");
    start(model->images().enqueue("n1", "ana-1", "ANA", "image/png"));
    settle();
    ASSERT_EQ(model->images().waiting("n1").size(), 1);

    start(model->session().signOut(SignOutReason::expired));
    settle();
    service->failing.remove("images");
    trail.clear();
    signIn("bia");
    start(model->images().retryPending());
    settle();
    EXPECT_TRUE(model->images().waiting("n1").isEmpty());
    EXPECT_FALSE(contains(trail, "PUT images"));

    start(model->session().signOut(SignOutReason::expired));
    settle();
    trail.clear();
    signIn("ana");
    start(model->images().retryPending());
    settle();
    EXPECT_TRUE(contains(trail, "PUT images"));
    EXPECT_EQ(model->images().waiting("n1").size(), 1);
}

TEST_F(AppSync, EventsReachTheStoresInOrder)
{
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    sockets->last().acceptHandshake();
    settle();

    trail.clear();
    sockets->last().pushText(
        QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "note.upsert"}, {"note", noteJson("n1")}}).toJson()));
    settle();
    EXPECT_EQ(std::vector<QString>(trail.begin(), trail.begin() + 3),
              (std::vector<QString>{"notes:changed", "invites:apply", "approvals:apply"}));

    trail.clear();
    sockets->last().pushText(R"({"type":"tasks","noteIds":["n1"]})");
    settle();
    Trail stores;
    for (const QString &entry : trail) {
        if (entry.contains(QLatin1Char(':'))) {
            stores.push_back(entry);
        }
    }
    EXPECT_EQ(stores, (Trail{"invites:apply", "tasks:refresh", "approvals:apply"}));
}

// The socket's first connection during the account load is caught up once,
// when the load ends: tasks and notes again, nothing else.
TEST_F(AppSync, OneCatchUpWhenTheSocketConnectsDuringTheLoad)
{
    make(QStringLiteral("tok-ana"));
    service->held.insert("notes");
    model->launch();
    settle();
    sockets->last().acceptHandshake();
    settle();
    EXPECT_EQ(count(trail, "GET notes"), 1u);
    EXPECT_EQ(count(trail, "retryEditors"), 1u);
    EXPECT_EQ(count(trail, "invites:load"), 1u);

    service->release("notes");
    settle();
    EXPECT_FALSE(model->launchLoading());
    EXPECT_EQ(count(trail, "GET notes"), 2u);
    EXPECT_EQ(count(trail, "GET tasks"), 2u);
    EXPECT_EQ(count(trail, "invites:load"), 1u);
    EXPECT_EQ(count(trail, "approvals:load"), 1u);

    // A reconnection later catches up in full.
    sockets->last().fail();
    clock->advance(UserSocket::kMaxBackOff);
    sockets->last().acceptHandshake();
    settle();
    EXPECT_EQ(count(trail, "retryEditors"), 2u);
    EXPECT_EQ(count(trail, "GET notes"), 3u);
    EXPECT_EQ(count(trail, "GET tasks"), 3u);
    EXPECT_EQ(count(trail, "invites:load"), 2u);
    EXPECT_EQ(count(trail, "approvals:load"), 2u);
    EXPECT_EQ(count(trail, "GET me/connections"), 2u);
}

// What a sign-out leaves behind, for each reason.
TEST_F(AppSync, TeardownPerReason)
{
    struct Case {
        SignOutReason reason;
        bool keepsLastUser;
        bool wipes;
        bool keepsUnsentNote;
    };
    for (const Case &c : {Case{SignOutReason::user, false, true, false}, Case{SignOutReason::expired, true, false, true}}) {
        SCOPED_TRACE(c.reason == SignOutReason::user ? "user" : "expired");
        trail.clear();
        model.reset();
        defaults = std::make_shared<MemoryDefaults>();
        make(QStringLiteral("tok-ana"));
        model->launch();
        settle();
        defaults->setString("mainWindow.tabs", "[]");
        defaults->setString("tolvar.vocab.terms", "[]");
        defaults->setString("mainWindow.sidebarWidth", "240");
        service->held.insert("notes");
        const QString unsent = model->store().create();
        trail.clear();

        start(model->session().signOut(c.reason));
        settle();
        EXPECT_TRUE(model->session().token() == std::nullopt);
        EXPECT_FALSE(hasMe());
        EXPECT_EQ(lastUserId().has_value(), c.keepsLastUser);
        EXPECT_EQ(contains(trail, "wipe"), c.wipes);
        EXPECT_EQ(contains(trail, "dictation:wipe"), c.reason == SignOutReason::user) << "unsent memos";
        EXPECT_EQ(defaults->contains("mainWindow.tabs"), c.keepsLastUser);
        EXPECT_EQ(defaults->contains("tolvar.vocab.terms"), c.keepsLastUser);
        EXPECT_TRUE(defaults->contains("mainWindow.sidebarWidth"));
        EXPECT_EQ(model->connections(), std::nullopt);
        EXPECT_TRUE(model->store().notes().isEmpty());
        for (const char *step : {"stopObserving", "closeAll", "dictation:reset", "copilot:reset", "invites:reset",
                                 "approvals:reset", "aiPrefs:reset", "migration:reset", "reset connections"}) {
            EXPECT_TRUE(contains(trail, step)) << step;
        }
        EXPECT_LT(indexOf(trail, "closeAll"), indexOf(trail, "showSignIn"));
        if (c.wipes) {
            EXPECT_LT(indexOf(trail, "allClosed"), indexOf(trail, "wipe")) << "pages gone before their data";
        }
        EXPECT_EQ(trail.back(), "showSignIn");

        // The same account signing in again finds its unsent sticky only
        // when its session had expired.
        service->release("notes");
        service->held.insert("notes");
        signIn("ana");
        EXPECT_EQ(model->store().note(unsent).has_value(), c.keepsUnsentNote);
        service->release("notes");
        settle();
    }
}

TEST_F(AppSync, WillTerminateOrderAndBounds)
{
    account("ana").notes = QJsonArray{noteJson("n1")};
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    const QString id = QStringLiteral("n1");
    ASSERT_TRUE(model->store().note(id));
    model->store().deleteNote(id);
    seams->mainWindow = true;
    seams->boardsGate = std::make_shared<Gate>();
    trail.clear();

    auto done = start(model->willTerminate());
    settle();
    EXPECT_FALSE(done->done()) << "waits for the boards";
    EXPECT_EQ(trail.at(0), "boards:3000");
    EXPECT_EQ(trail.at(1), "memo:5000");
    EXPECT_EQ(count(trail, "meeting:3000"), 1u) << "the meeting is saved alongside";
    EXPECT_LT(indexOf(trail, "memo:5000"), indexOf(trail, "DELETE notes/" + id));
    seams->boardsGate->open();
    settle();
    EXPECT_TRUE(done->done());

    // Without a main window no board is waited for.
    seams->mainWindow = false;
    trail.clear();
    EXPECT_TRUE(start(model->willTerminate())->done());
    EXPECT_FALSE(contains(trail, "boards:3000"));
}

// A service that never answers does not hold the quit: it ends within its
// bound, and the delete it could not send goes at the next start.
TEST_F(AppSync, AQuitIsBoundedAndWhatWasNotSentGoesAtTheNextStart)
{
    account("ana").notes = QJsonArray{noteJson("n1"), noteJson("n2")};
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    model->store().deleteNote(QStringLiteral("n1"));
    model->store().deleteNote(QStringLiteral("n2"));
    service->held = {QStringLiteral("notes/n1"), QStringLiteral("notes/n2")};

    auto done = start(model->willTerminate());
    settle();
    EXPECT_FALSE(done->done());
    clock->advance(AppModel::kQuitLimit - Millis(1));
    EXPECT_FALSE(done->done()) << "the service may still answer";
    clock->advance(Millis(1));
    EXPECT_TRUE(done->done()) << "the quit ends within its bound";

    model.reset();
    service->held.clear();
    trail.clear();
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    clock->advance(Millis(1000));
    EXPECT_TRUE(contains(trail, "DELETE notes/n1"));
    EXPECT_TRUE(contains(trail, "DELETE notes/n2"));
}

TEST_F(AppSync, BackOnlineRetriesEverythingOnlyWhileSyncing)
{
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    trail.clear();
    model->reachability().pathChanged(false);
    model->reachability().pathChanged(true);
    settle();
    EXPECT_EQ(count(trail, "retryEditors"), 1u);

    start(model->session().signOut(SignOutReason::expired));
    settle();
    trail.clear();
    model->reachability().pathChanged(false);
    model->reachability().pathChanged(true);
    settle();
    EXPECT_FALSE(contains(trail, "retryEditors"));
}

TEST_F(AppSync, MigrationIsOfferedOncePerUserAndWhileAProposalWaits)
{
    make();
    model->launch();
    seams->migrationState = MigrationPort::State::none;
    signIn("ana");
    EXPECT_EQ(count(trail, "migration:open"), 1u);
    start(model->session().signOut(SignOutReason::expired));
    settle();
    signIn("ana");
    EXPECT_EQ(count(trail, "migration:open"), 1u);

    seams->migrationState = MigrationPort::State::ready;
    start(model->session().signOut(SignOutReason::expired));
    settle();
    signIn("ana");
    EXPECT_EQ(count(trail, "migration:open"), 2u);

    seams->migrationError = true;
    start(model->session().signOut(SignOutReason::expired));
    settle();
    signIn("ana");
    EXPECT_EQ(count(trail, "migration:open"), 2u);
}

// Someone brand new, in the first-run tour with no sticky, is not offered to
// sort stickies (the offer would cover the tour); the offer stays untaken for
// a later start that finds stickies. With stickies the tour does not hold it.
TEST_F(AppSync, TheOfferWaitsForStickiesWhenTheFirstRunTourIsUnderWay)
{
    struct Case {
        bool tour;
        bool notes;
        bool offered;
    };
    for (const Case c : {Case{true, true, true}, Case{false, false, true}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "tour " << c.tour << ", notes " << c.notes);
        trail.clear();
        model.reset();
        defaults = std::make_shared<MemoryDefaults>();
        account("ana").notes = c.notes ? QJsonArray{noteJson("n1")} : QJsonArray{};
        make();
        model->launch();
        seams->migrationState = MigrationPort::State::none;
        seams->onboardingUnderWay = c.tour;
        signIn("ana");
        EXPECT_EQ(count(trail, "migration:open"), c.offered ? 1u : 0u);
        EXPECT_EQ(defaults->contains(QStringLiteral("migrationOffered.") + model->session().me()->id), c.offered);
    }
    // After the brand-new case, the next start finds the first sticky: offered.
    account("ana").notes = QJsonArray{noteJson("n1")};
    seams->onboardingUnderWay = false;
    start(model->session().signOut(SignOutReason::expired));
    settle();
    trail.clear();
    signIn("ana");
    EXPECT_EQ(count(trail, "migration:open"), 1u);
}

// The sign-in window's tour ends after the offer opened: the home shows and
// the offer comes back in front of it; without the offer only the home shows.
TEST_F(AppSync, TheHomeAfterTheSignInLeavesTheOfferInFront)
{
    make();
    model->launch();
    signIn("ana");
    trail.clear();
    model->showHomeAfterSignIn();
    EXPECT_FALSE(contains(trail, "migration:open"));

    start(model->session().signOut(SignOutReason::expired));
    settle();
    seams->migrationState = MigrationPort::State::ready;
    signIn("ana");
    ASSERT_EQ(count(trail, "migration:open"), 1u);
    trail.clear();
    model->showHomeAfterSignIn();
    const auto home = std::find_if(trail.begin(), trail.end(), [](const QString &entry) {
        return entry.startsWith(QStringLiteral("showMain")) || entry.startsWith(QStringLiteral("openBoard"));
    });
    ASSERT_NE(home, trail.end());
    EXPECT_EQ(trail.back(), "migration:open");
    EXPECT_EQ(count(trail, "migration:open"), 1u);
}

TEST_F(AppSync, AnUnauthorisedAnswerSignsOutAsExpired)
{
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    ASSERT_EQ(lastUserId(), "ana");
    // The catch-up after the socket connects meets the refusal.
    service->refused.insert("tasks");
    sockets->last().acceptHandshake();
    settle();
    EXPECT_EQ(model->session().token(), std::nullopt);
    EXPECT_EQ(lastUserId(), "ana") << "kept, as for every expiry";
    EXPECT_FALSE(model->syncing());
}

} // namespace

namespace {

TEST_F(AppSync, AFailedTaskChangeIsShownOnceAndForgotten)
{
    make(QStringLiteral("tok-ana"));
    std::vector<QString> alerts;
    model->showAlert = [&](const QString &message, const QString &informative) {
        alerts.push_back(message + QLatin1Char('|') + informative);
    };
    model->tasks().setLastFailure(TaskFailure::other(QStringLiteral("recusada")));
    model->tasks().onFailure();
    EXPECT_TRUE(alerts.empty()) << "not inside the store's own call";
    settle();
    EXPECT_EQ(alerts, std::vector<QString>{"Não deu para mudar a tarefa.|recusada"});
    EXPECT_EQ(model->tasks().lastFailure(), std::nullopt);
    model->tasks().onFailure();
    settle();
    EXPECT_EQ(alerts.size(), 1u);
}

// Two requests of one change failing alike while its alert is up (the alert
// is modal: the second failure arrives inside it) make no second alert; a
// later failure, once it was dismissed, shows again.
TEST_F(AppSync, AFailureToldTwiceWhileItsAlertIsUpIsOneAlert)
{
    make(QStringLiteral("tok-ana"));
    std::vector<QString> alerts;
    model->showAlert = [&](const QString &message, const QString &informative) {
        alerts.push_back(message + QLatin1Char('|') + informative);
        if (alerts.size() == 1) {
            model->tasks().setLastFailure(TaskFailure::from(APIError::offline()));
            model->tasks().onFailure();
            settle();
        }
    };
    model->tasks().setLastFailure(TaskFailure::from(APIError::offline()));
    model->tasks().onFailure();
    settle();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front(), QStringLiteral("Não deu para mudar a tarefa.|Sem conexão com o servidor."));
    model->tasks().setLastFailure(TaskFailure::from(APIError::offline()));
    model->tasks().onFailure();
    settle();
    EXPECT_EQ(alerts.size(), 2u);
}

} // namespace
