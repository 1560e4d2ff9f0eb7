/*
 * Checks where the application model leads the user: which board counts as the team or main board,
 * what the home opens, and how links, reopening and activation are routed. Most tests begin with
 * startWith(), which loads Ana's notes through the service and then clears the trail, so that the
 * expected entries come only from the action under test. Tests of the signed-out state or of an
 * unfinished load call make() themselves. Table tests build a new model per case and delete the
 * notes cache in between, while timing tests step the virtual clock.
 */
#include "app_fixture.h"

#include "application/app_entry.h"

using namespace vx;
using namespace vx::test;

namespace {

// Signed in as Ana, with the account's notes loaded from the service.
struct AppHome : AppFixture {
    // Starts with a saved token, so no browser sign-in takes place. Settling finishes the load
    // before the trail is cleared; without it, late requests would mix with the test's own
    // entries.
    void startWith(QJsonArray notes, QJsonArray folders = {})
    {
        // Filled in before launch(), because the service copies the account at the moment a
        // request is sent.
        account("ana").notes = std::move(notes);
        account("ana").folders = std::move(folders);
        make(QStringLiteral("tok-ana"));
        model->launch();
        settle();
        trail.clear();
    }
};

// Candidates are boards shared by someone else, outside folders, that are not a project's map. The
// lowest creation time wins, then the smaller id: b1 made at 3 beats b2 made at 5 although b2 is
// listed first.
TEST_F(AppHome, SharedTeamBoardTable)
{
    struct Case {
        const char *name;
        QJsonArray notes;
        std::optional<QString> expected;
    };
    // Served in each case. Its mapNoteId is what rules out the note "map", which carries no
    // folderId of its own.
    const QJsonObject folder{{"id", "f1"},        {"name", "Casa"},          {"ownerId", "u9"},
                             {"role", "editor"},  {"members", QJsonArray()}, {"invites", QJsonArray()},
                             {"updatedAt", 1},    {"mapNoteId", "map"}};
    const Case cases[] = {
        {"oldest shared board wins", {noteJson("b2", "board", "editor", 5), noteJson("b1", "board", "editor", 3)}, "b1"},
        {"equal times: smaller id", {noteJson("bz", "board", "editor", 3), noteJson("ba", "board", "editor", 3)}, "ba"},
        {"owned boards never", {noteJson("b1", "board", "owner", 1)}, std::nullopt},
        {"boards in a folder never", {noteJson("b1", "board", "editor", 1, QStringLiteral("f1"))}, std::nullopt},
        {"a project's map never", {noteJson("map", "board", "editor", 1)}, std::nullopt},
        {"stickies never", {noteJson("n1", "note", "editor", 1)}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old model goes before its cache file is deleted, so the next one starts with this
        // case's notes alone.
        model.reset();
        QFile::remove(NotesStore::defaultCacheFile(Paths::under(dir.path())));
        startWith(c.notes, QJsonArray{folder});
        EXPECT_EQ(model->sharedTeamBoard(), c.expected);
    }
}

// b1, created at 1, would win over b2, created at 2. Nothing is settled after the delete, so the
// answer must change as soon as the deletion begins.
TEST_F(AppHome, ABoardBeingDeletedIsNotTheTeamBoard)
{
    startWith({noteJson("b1", "board", "editor", 1), noteJson("b2", "board", "editor", 2)});
    model->store().deleteNote("b1");
    EXPECT_EQ(model->sharedTeamBoard(), "b2");
}

// Only the text before the first line break counts, so "Tarno\nresto" gives "Tarno". A board with
// an empty preview falls back to "Equipe".
TEST_F(AppHome, TeamNameComesFromTheBoardsFirstLine)
{
    startWith({noteJson("b1", "board", "editor", 1, std::nullopt, "Tarno\nresto")});
    EXPECT_EQ(model->teamName(), "Tarno");
    model.reset();
    QFile::remove(NotesStore::defaultCacheFile(Paths::under(dir.path())));
    startWith({noteJson("b1", "board", "editor", 1)});
    EXPECT_EQ(model->teamName(), "Equipe");
}

// An existing main window is synced first and is enough if it then shows something. Otherwise
// saved tabs come before the team board, so the third case shows the main window although b1
// exists.
TEST_F(AppHome, ShowHomeDecisionTable)
{
    struct Case {
        const char *name;
        bool mainWindow;
        bool showsSomething;
        bool savedTabs;
        QJsonArray notes;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {"main window showing a tab", true, true, false, {}, {"syncMain", "showMain"}},
        {"empty main window opens the team board", true, false, false, {noteJson("b1", "board", "editor")},
         {"syncMain", "openBoard:b1"}},
        {"saved tabs without a window", false, false, true, {noteJson("b1", "board", "editor")}, {"showMain"}},
        {"team board", false, false, false, {noteJson("b1", "board", "editor")}, {"openBoard:b1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.reset();
        QFile::remove(NotesStore::defaultCacheFile(Paths::under(dir.path())));
        startWith(c.notes);
        // Set after startWith(), so the launch itself ran without a main window and only
        // showHome() sees these values.
        seams->mainWindow = c.mainWindow;
        seams->mainShowsSomething = c.showsSomething;
        seams->savedTabs = c.savedTabs;
        model->showHome();
        // The whole trail is compared, so an extra call or a changed order fails too.
        EXPECT_EQ(trail, c.expected);
    }
}

// Each of the two calls asks for the sign-in by itself, hence two entries.
TEST_F(AppHome, ShowHomeSignedOutShowsTheSignIn)
{
    make();
    model->showHome();
    model->openMainBoard();
    EXPECT_EQ(trail, (std::vector<QString>{"showSignIn", "showSignIn"}));
}

// A main board is made only once the account's notes are known, and the one
// made is this user's main board from then on.
TEST_F(AppHome, TheMainBoardIsMadeOnceAndOnlyAfterTheLoad)
{
    // Keeps the model in the state between launch and the answer: signed in, but with its notes
    // unknown.
    service->held.insert("notes");
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    trail.clear();
    model->showHome();
    model->openMainBoard();
    // Both calls settle for the main window here. A board made now could double one that the
    // pending answer brings.
    EXPECT_EQ(trail, (std::vector<QString>{"showMain", "showMain"}));
    EXPECT_TRUE(model->store().notes().isEmpty());

    service->release("notes");
    settle();
    // The load found no team board: the home after it makes one.
    const QList<Note> boards = model->store().visible();
    // An assertion that stops the test, because first() below needs an element.
    ASSERT_EQ(boards.size(), 1);
    const QString made = boards.first().id;
    EXPECT_TRUE(contains(trail, "openBoard:" + made));
    EXPECT_TRUE(model->isMainBoard(made));

    trail.clear();
    // The second round must reuse the board: both calls open the same id and the store still holds
    // one note.
    model->showHome();
    model->openMainBoard();
    EXPECT_EQ(trail, (std::vector<QString>{"openBoard:" + made, "openBoard:" + made}));
    EXPECT_EQ(model->store().visible().size(), 1);
}

// A failed load leaves it unknown whether the account has a board, so the home shows the main
// window and makes none.
TEST_F(AppHome, AfterAFailedLoadTheHomeMakesNothing)
{
    service->failing.insert("notes");
    make(QStringLiteral("tok-ana"));
    model->launch();
    settle();
    ASSERT_EQ(model->store().loadState().kind, NotesStore::LoadState::Kind::failed);
    trail.clear();
    model->showHome();
    EXPECT_EQ(trail, std::vector<QString>{"showMain"});
    EXPECT_TRUE(model->store().notes().isEmpty());
}

// A configured id decides alone: once it is "gone", b9 is no longer the main board, even though no
// note called "gone" was loaded.
TEST_F(AppHome, ConfiguredMainBoard)
{
    startWith({noteJson("b9", "board", "owner")});
    // Written after the launch, so the test also relies on the model reading the setting when it
    // is used.
    defaults->setString(AppModel::kMainBoardIdKey, "b9");
    model->openMainBoard();
    EXPECT_EQ(trail.back(), "openBoard:b9");
    defaults->setString(AppModel::kMainBoardIdKey, "gone");
    EXPECT_TRUE(model->isMainBoard("gone"));
    EXPECT_FALSE(model->isMainBoard("b9"));
}

// The kind of the note decides, not the kind of the link: a sticky link to b1 opens the board, and
// a board link to s1 gives a focus hint. The tasks link ends at b1, the team board here.
TEST_F(AppHome, RouterTable)
{
    startWith({noteJson("b1", "board", "editor"), noteJson("s1")});
    struct Case {
        AppLink link;
        QString expected;
    };
    const Case cases[] = {
        {AppLink::board("b1", QStringLiteral("n7")), "openBoard:b1#n7"},
        {AppLink::sticky("b1"), "openBoard:b1"},
        {AppLink::board("s1"), "hint:focus:s1"},
        {AppLink::sticky("s1"), "hint:focus:s1"},
        {AppLink::tasks(), "openBoard:b1"},
    };
    for (const Case &c : cases) {
        trail.clear();
        model->open(c.link);
        EXPECT_TRUE(contains(trail, c.expected)) << c.expected.toStdString();
        // Bringing the application forward must come before any window is opened or focused.
        EXPECT_EQ(trail.front(), "activate");
    }
}

TEST_F(AppHome, ALinkWhileSignedOutShowsTheSignInAndIsForgotten)
{
    make();
    model->open(AppLink::sticky("s1"));
    // The exact comparison also rules out an "activate" entry, which a link gets when signed in.
    EXPECT_EQ(trail, std::vector<QString>{"showSignIn"});
}

// With a window present the sticky is focused directly; without one, as in RouterTable, the same
// link leaves a focus hint instead.
TEST_F(AppHome, OpeningALinkToAStickyWithAWindowFocusesIt)
{
    startWith({noteJson("s1")});
    seams->stickyWindows.insert("s1");
    model->open(AppLink::sticky("s1"));
    EXPECT_TRUE(contains(trail, "focus:s1"));
    EXPECT_FALSE(contains(trail, "hint:focus:s1"));
}

// Forty polls at 100 ms end at 4000 ms. A note that arrives at 3950 ms is caught by the last poll,
// while one at 4050 ms comes after the polling has stopped.
TEST_F(AppHome, OpenWhenArrivedWaitsForTheStickyAtMostFortyPolls)
{
    startWith({});
    // The server's side of the socket has to accept first; the notes pushed below arrive over this
    // connection.
    sockets->last().acceptHandshake();
    const auto arrive = [this](const QString &id) {
        sockets->last().pushText(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "note.upsert"}, {"note", noteJson(id)}}).toJson()));
    };
    struct Case {
        const char *id;
        Millis arrival;
        bool opened;
    };
    for (const Case &c : {Case{"early", 1300ms, true}, Case{"lastPoll", 3950ms, true}, Case{"tooLate", 4050ms, false}}) {
        SCOPED_TRACE(c.id);
        trail.clear();
        model->openWhenArrived(c.id);
        clock->advance(c.arrival);
        EXPECT_FALSE(contains(trail, QStringLiteral("hint:focus:") + c.id));
        arrive(c.id);
        // One more poll interval, enough for the next poll to see the note if polling still goes
        // on.
        clock->advance(100ms);
        EXPECT_EQ(contains(trail, QStringLiteral("hint:focus:") + c.id), c.opened);
        // Longer than the whole polling time, so nothing left from this case can act in the next.
        clock->advance(5s);
    }
}

// The sticky link is handled while still signed out and so asks for the sign-in; the callback
// after it then sets the token. In the opposite order the first entry would differ.
TEST_F(AppHome, LinksFromOutsideAreRoutedInOrderAndTheCallbackReachesTheSession)
{
    make();
    model->launch();
    model->session().signIn(AuthProvider::google);
    trail.clear();
    entry::openLinks(*model, {"vellumix://sticky/s1", "vellumix://auth#token=tok-ana"});
    settle();
    EXPECT_EQ(trail.front(), "showSignIn") << "the deep link came first, while signed out";
    EXPECT_EQ(model->session().token(), "tok-ana");
}

// With a visible window, reopening leaves no trace at all; without one it goes the way of the
// home, to the team board.
TEST_F(AppHome, ReopeningShowsTheHomeOnlyWithoutVisibleWindows)
{
    startWith({noteJson("b1", "board", "editor")});
    seams->visibleWindow = true;
    entry::reopened(*model);
    EXPECT_TRUE(trail.empty());
    seams->visibleWindow = false;
    entry::reopened(*model);
    EXPECT_EQ(trail.back(), "openBoard:b1");
}

TEST_F(AppHome, BecomingActiveAsksForConnectionsOnlyWhenSignedIn)
{
    make();
    entry::becameActive(*model);
    EXPECT_TRUE(trail.empty());
    model.reset();
    startWith({});
    // Added after the load, so an online agent can only come from the request that becameActive()
    // sends.
    account("ana").connections = QJsonObject{{"agent", QJsonObject{{"online", true}}}};
    entry::becameActive(*model);
    settle();
    EXPECT_TRUE(contains(trail, "GET me/connections"));
    // Stops the test before the lines below dereference an empty value.
    ASSERT_TRUE(model->connections());
    EXPECT_TRUE(model->connections()->agent->online);
    EXPECT_TRUE(contains(trail, "sync"));
}

TEST_F(AppHome, FocusedNoteIsTheKeyStickyWindowsNote)
{
    startWith({noteJson("s1")});
    EXPECT_EQ(model->focusedNote(), std::nullopt);
    seams->keyNote = "s1";
    EXPECT_EQ(model->focusedNote()->id, "s1");
}

// Signed out there is no user to name, and the colour is derived from the fixed text "me", so it
// is the same each time.
TEST_F(AppHome, MeWithoutAUserIsYouInAStableColour)
{
    make();
    EXPECT_EQ(model->me().name, "Você");
    EXPECT_EQ(model->me().color, Peer::cursorColor("me"));
}

} // namespace

namespace {

// Live changes show in the store at once, but the request waits until 400 ms have passed without
// another change. Steps 100 ms apart keep pushing it back, so ten changes end in one PATCH.
TEST_F(AppHome, LiveColourChangesAreSentOnceAfterTheBurst)
{
    startWith({noteJson("n1")});
    for (int step = 0; step < 10; ++step) {
        model->setColor("n1", QStringLiteral("c%1").arg(step), true);
        settle();
        EXPECT_EQ(model->store().note("n1")->color, QStringLiteral("c%1").arg(step));
        clock->advance(100ms);
    }
    EXPECT_EQ(count(trail, "PATCH notes/n1"), 0u);
    // The loop already let 100 ms pass after its last change, so this reaches 399 ms, and the
    // single millisecond below completes the 400.
    clock->advance(299ms);
    EXPECT_EQ(count(trail, "PATCH notes/n1"), 0u);
    clock->advance(1ms);
    EXPECT_EQ(count(trail, "PATCH notes/n1"), 1u);

    // A final change goes out at once, whatever waits.
    model->setColor("n1", "blue", true);
    clock->advance(100ms);
    model->setColor("n1", "green", false);
    settle();
    // One request from the burst and one for "green": the waiting "blue" was not sent by itself.
    EXPECT_EQ(count(trail, "PATCH notes/n1"), 2u);
    // Longer than the 400 ms wait, so a leftover "blue" would have had time to replace "green".
    clock->advance(1s);
    EXPECT_EQ(model->store().note("n1")->color, "green");
}

} // namespace

namespace {

// Without a main window (or without its board tabs) nothing is made that no
// window would show: the home and the team map make no board, "Novo Board"
// makes none, and no sticky is closed into a missing main window.
TEST_F(AppHome, WithoutTheirWindowsTheHomeAndBoardsMakeNothing)
{
    struct Case {
        const char *name;
        bool canMain;
        bool canBoards;
        std::vector<QString> expected;
    };
    // With a main window but no board tabs, showHome() and openMainBoard() each fall back to
    // showing the window, which gives two entries; newBoard() adds none.
    const Case cases[] = {
        {"no main window at all", false, false, {}},
        {"a main window without board tabs", true, false, {"showMain", "showMain"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.reset();
        QFile::remove(NotesStore::defaultCacheFile(Paths::under(dir.path())));
        startWith({noteJson("n1", "note", "owner", 1)});
        seams->canMain = c.canMain;
        seams->canBoards = c.canBoards;
        // The sticky has an open window, so openInMainWindow() would have something to close.
        seams->stickyWindows.insert("n1");
        const qsizetype notesBefore = model->store().notes().size();
        model->showHome();
        model->openMainBoard();
        model->newBoard();
        // Checked only where the main window is missing: the call must leave the sticky alone,
        // which keeps the trail empty.
        if (!c.canMain) {
            model->openInMainWindow("n1");
        }
        // Lets any work the calls started run, so that a late board or entry would be noticed
        // below.
        settle();
        EXPECT_EQ(trail, c.expected);
        EXPECT_EQ(model->store().notes().size(), notesBefore) << "no board was made";
    }
}

} // namespace
