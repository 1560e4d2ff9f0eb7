/*
 * Pins down how a notes store decides which data to keep when local edits, live events, service
 * lists and a cached outbox disagree. The merge is checked directly on two notes, while the other
 * tests drive a store made by the fixture against a fake service and a hand-moved clock. Setting
 * the service to hold leaves replies waiting until a test releases them, which lets it choose the
 * order in which answers, events and edits land. A test usually calls make() first, then loaded()
 * for its starting notes, and finally compares the store's notes, outbox and load state with what
 * the fixture recorded in removed, windowsEnded and notesSignals.
 */
#include "notes_fixture.h"

#include <QDir>
#include <QFileInfo>

using namespace vx;
using namespace vx::test;

namespace {

// Gives both sides of a merge the same starting point, with appearance and layout stamped 1000.
// The x of 10 marks this layout, so a test that brings in another with x 50 can tell which one
// survived.
Note base(const QString &id = QStringLiteral("a"))
{
    Note note = FakeService::serviceNote(id, 1000);
    note.layout->x = 10;
    return note;
}

// Sets nothing but the id, position and stamp. A stamp of 999, 1000 or 1001 therefore places the
// layout just before, level with or just after one stamped 1000.
Layout layoutAt(const QString &id, qint64 stamp, double x)
{
    Layout layout;
    layout.noteId = id;
    layout.x = x;
    layout.updatedAt = stamp;
    return layout;
}

} // namespace

// --- Merge ---------------------------------------------------------------------

TEST(NotesMerge, FieldGroupTable)
{
    // prepare changes two copies that start out equal, so a case spells out just the fields that
    // differ. check sees the merged note alone.
    struct Case {
        const char *name;
        std::function<void(Note &local, Note &incoming)> prepare;
        std::function<void(const Note &merged)> check;
    };
    const Case cases[] = {
        {"equal appearance stamp takes the incoming appearance",
         [](Note &l, Note &i) {
             l.color = "pink";
             // The incoming copy leaves hideDone false. Getting false back shows that appearance
             // moves as one group and that a true value on the local side does not stick.
             l.hideDone = true;
             i.color = "blue";
         },
         [](const Note &m) {
             EXPECT_EQ(m.color, "blue");
             EXPECT_FALSE(m.hideDone);
         }},
        {"older appearance keeps the local one but takes sharing and folder",
         [](Note &l, Note &i) {
             l.color = "pink";
             l.resetTz = "America/Sao_Paulo";
             l.folderId = "f1";
             // At 999 against 1000 the incoming appearance loses, time zone included. Role,
             // invites, members and folder do not depend on that stamp, so they still come from
             // the incoming copy, and its absent folder clears the local "f1".
             i.updatedAt = 999;
             i.color = "blue";
             i.role = "editor";
             i.invites = {"ana@example.test"};
             i.members = {Member{"u2", "Ana", "ana@example.test", std::nullopt, "editor"}};
         },
         [](const Note &m) {
             EXPECT_EQ(m.color, "pink");
             EXPECT_EQ(m.resetTz, "America/Sao_Paulo");
             EXPECT_EQ(m.updatedAt, 1000);
             EXPECT_EQ(m.role, "editor");
             EXPECT_EQ(m.invites, QStringList{"ana@example.test"});
             EXPECT_EQ(m.members.size(), 1);
             EXPECT_EQ(m.folderId, std::nullopt);
         }},
        {"newer appearance stamp wins",
         [](Note &l, Note &i) {
             l.color = "pink";
             i.updatedAt = 2000;
             i.color = "blue";
             // Temporary is part of the appearance group, so it arrives together with the colour
             // once 2000 beats 1000.
             i.temporary = true;
         },
         [](const Note &m) {
             EXPECT_EQ(m.color, "blue");
             EXPECT_TRUE(m.temporary);
             EXPECT_EQ(m.updatedAt, 2000);
         }},
        {"older content keeps the local preview and editor",
         [](Note &l, Note &i) {
             l.preview = "mine";
             l.lastEditor = "u1";
             l.contentUpdatedAt = 5000;
             i.preview = "theirs";
             // The incoming content is older, 4000 against 5000, so its missing editor must not
             // erase "u1". Preview, editor and content stamp stay together.
             i.lastEditor = std::nullopt;
             i.contentUpdatedAt = 4000;
         },
         [](const Note &m) {
             EXPECT_EQ(m.preview, "mine");
             EXPECT_EQ(m.lastEditor, "u1");
             EXPECT_EQ(m.contentUpdatedAt, 5000);
         }},
        {"equal content stamp takes the incoming content",
         [](Note &l, Note &i) {
             // Neither side touches contentUpdatedAt, so the stamps tie and the incoming preview
             // and editor replace the local ones.
             l.preview = "mine";
             l.lastEditor = "u1";
             i.preview = "theirs";
             i.lastEditor = "claude";
         },
         [](const Note &m) {
             EXPECT_EQ(m.preview, "theirs");
             EXPECT_EQ(m.lastEditor, "claude");
         }},
        {"createdAt 0 and a missing creator keep the local values",
         [](Note &l, Note &i) {
             // A note made locally starts with createdAt 0, so 0 counts as not known and must not
             // overwrite a real time such as 77. A missing creator is treated the same way.
             l.createdAt = 77;
             l.createdBy = Creator{"u1", "Bia", std::nullopt};
             i.createdAt = 0;
             i.createdBy = std::nullopt;
         },
         [](const Note &m) {
             EXPECT_EQ(m.createdAt, 77);
             EXPECT_EQ(m.createdBy->name, "Bia");
         }},
        {"viewed and assistant times take the larger present value",
         [](Note &l, Note &i) {
             // These two times are compared on their own, apart from the appearance and content
             // stamps. 300 against nothing gives 300, and 10 against 20 gives 20.
             l.viewedAt = 300;
             i.viewedAt = std::nullopt;
             l.claudeEditedAt = 10;
             i.claudeEditedAt = 20;
         },
         [](const Note &m) {
             EXPECT_EQ(m.viewedAt, 300);
             EXPECT_EQ(m.claudeEditedAt, 20);
         }},
        {"an incoming copy without a layout keeps the local one",
         [](Note &, Note &i) { i.layout.reset(); },
         [](const Note &m) { EXPECT_EQ(m.layout->x, 10); }},
        {"an older incoming layout is ignored",
         [](Note &, Note &i) { i.layout = layoutAt("a", 999, 50); },
         [](const Note &m) { EXPECT_EQ(m.layout->x, 10); }},
        {"an equal incoming layout stamp replaces the local layout",
         [](Note &, Note &i) { i.layout = layoutAt("a", 1000, 50); },
         [](const Note &m) { EXPECT_EQ(m.layout->x, 50); }},
        {"a local copy without a layout takes the incoming one",
         [](Note &l, Note &i) {
             // With no local layout there is no stamp to compare, so even a stamp of 1 is enough.
             l.layout.reset();
             i.layout = layoutAt("a", 1, 50);
         },
         [](const Note &m) { EXPECT_EQ(m.layout->x, 50); }},
        {"id, kind and image text stay local",
         [](Note &l, Note &i) {
             // Equal stamps would hand appearance and content to the incoming copy, yet kind and
             // image text keep their local values.
             l.kind = NoteKind::board;
             l.imageText = "local";
             i.kind = NoteKind::note;
             i.imageText = "service";
         },
         [](const Note &m) {
             EXPECT_EQ(m.kind, NoteKind::board);
             EXPECT_EQ(m.imageText, "local");
             EXPECT_EQ(m.id, "a");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Note local = base();
        Note incoming = base();
        incoming.layout->x = 10;
        c.prepare(local, incoming);
        // The argument order matters: the local note comes first, and ties go to the second.
        c.check(NotesStore::merge(local, incoming));
    }
}

// --- Live events -----------------------------------------------------------------

using NotesEvents = NotesFixture;

// Before the first load a note may stay without a layout, and an event must not change the load
// state from idle. After a load, a note that arrives without a layout is given a blank one.
TEST_F(NotesEvents, UpsertInsertsWithAnEmptyLayoutOnlyOnceLoaded)
{
    make();
    Note bare = FakeService::serviceNote("x", 1);
    bare.layout.reset();
    upsert(bare);
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::idle());
    EXPECT_FALSE(noteOf("x").layout.has_value());
    EXPECT_EQ(state("x").status, ConnectionStatus::syncing);

    loaded({"x"});
    bare.id = "y";
    upsert(bare);
    ASSERT_TRUE(noteOf("y").layout.has_value());
    Layout empty;
    empty.noteId = "y";
    // Compares the whole layout, so the blank one may differ from a default Layout in its noteId
    // and nothing else.
    EXPECT_EQ(*noteOf("y").layout, empty);
}

TEST_F(NotesEvents, UpsertMeetsTheOutbox)
{
    NotesOutbox queued;
    // The queue is written to the cache before make(), so the store starts up with this delete
    // already pending.
    queued.deletes = {"gone"};
    writeCache(NotesCache{std::nullopt, {base("keep")}, queued, {}}.encode());
    make();
    // A delete of that note is still waiting to be sent.
    upsert(base("gone"));
    EXPECT_FALSE(store->notes().contains("gone"));

    // The service holds a note made here once it tells us about it.
    service->failNext("create", APIError::offline());
    const QString made = store->create();
    ASSERT_TRUE(store->outbox().creates.contains(made));
    // Stamp 1 is far older than the stamps of the note just created. The event therefore settles
    // the create while the merge leaves the local colour and open window alone.
    Note confirmed = FakeService::serviceNote(made, 1);
    upsert(confirmed);
    EXPECT_FALSE(store->outbox().creates.contains(made));
    // The local copy's newer appearance and layout stay.
    EXPECT_EQ(noteOf(made).color, "graphite");
    EXPECT_TRUE(noteOf(made).layout->open);
}

// Deleting "a" opens an undo window, so its removal elsewhere is reported as the end of that
// window. "b" has no window and is reported as an ordinary removal.
TEST_F(NotesEvents, RemovedInsideTheUndoWindowEndsTheWindowInsteadOfReportingARemoval)
{
    make();
    loaded({"a", "b"});
    store->deleteNote("a");
    store->apply(NoteEvent{NoteEvent::Removed{"a"}});
    store->apply(NoteEvent{NoteEvent::Removed{"b"}});
    EXPECT_EQ(windowsEnded, std::vector<QString>{"a"});
    EXPECT_EQ(removed, std::vector<QString>{"b"});
    EXPECT_TRUE(store->outbox().deletes.empty());
    // Moves past the end of the undo window. A timer left running would end the window a second
    // time or send a delete for a note that is already gone.
    clock->advance(10s);
    EXPECT_EQ(windowsEnded.size(), 1u);
    EXPECT_EQ(service->count("delete"), 0u);
    EXPECT_TRUE(store->notes().isEmpty());
}

TEST_F(NotesEvents, EventsForUnknownNotesChangeNothingAndSaveNothing)
{
    make();
    store->apply(NoteEvent{NoteEvent::Removed{"nobody"}});
    store->apply(NoteEvent{NoteEvent::LayoutUpsert{"nobody", layoutAt("nobody", 5, 1)}});
    // Nothing pending on the clock means that no save was scheduled.
    EXPECT_EQ(clock->pendingCount(), 0u);
    EXPECT_EQ(notesSignals, 0);
    EXPECT_TRUE(removed.empty());
}

TEST_F(NotesEvents, LayoutEventsOlderAreIgnoredEqualReplace)
{
    make();
    loaded({"a"});
    const auto layoutEvent = [&](qint64 stamp, double x) {
        store->apply(NoteEvent{NoteEvent::LayoutUpsert{"a", layoutAt("a", stamp, x)}});
    };
    // The loaded layout is stamped 1000 and has no x. 999 leaves it as it is, 1000 ties and
    // replaces it, and 1001 replaces it again.
    layoutEvent(999, 1);
    EXPECT_EQ(noteOf("a").layout->x, std::nullopt);
    layoutEvent(1000, 2);
    EXPECT_EQ(noteOf("a").layout->x, 2);
    layoutEvent(1001, 3);
    EXPECT_EQ(noteOf("a").layout->x, 3);
}

TEST_F(NotesEvents, ARepeatedEventWakesNobody)
{
    make();
    loaded({"a"});
    Note incoming = noteOf("a");
    incoming.color = "blue";
    incoming.updatedAt = 5000;
    upsert(incoming);
    const int after = notesSignals;
    // Equal stamps let the incoming copy in, but the result is identical to the note already held,
    // so listeners must not be signalled. The layout event repeats the held layout for the same
    // reason.
    upsert(incoming);
    store->apply(NoteEvent{NoteEvent::LayoutUpsert{"a", *noteOf("a").layout}});
    EXPECT_EQ(notesSignals, after);
}

TEST_F(NotesEvents, VisibleIsNewestContentFirstWithoutNotesBeingDeleted)
{
    make();
    Note older = base("b");
    older.contentUpdatedAt = 10;
    Note tieLow = base("c");
    tieLow.contentUpdatedAt = 20;
    Note tieHigh = base("d");
    tieHigh.contentUpdatedAt = 20;
    for (const Note &n : {older, tieLow, tieHigh, base("e")}) {
        upsert(n);
    }
    // A note inside its undo window is hidden from visible(), yet note() still finds it so that
    // the delete can be undone.
    store->deleteNote("e");
    QStringList order;
    for (const Note &n : store->visible()) {
        order.append(n.id);
    }
    // "c" and "d" tie at 20 and must come out as "d", then "c". "b" follows with 10.
    EXPECT_EQ(order, (QStringList{"d", "c", "b"}));
    EXPECT_TRUE(store->note("e").has_value());
    EXPECT_FALSE(store->note("zz").has_value());
}

// --- Loading ---------------------------------------------------------------------

using NotesLoad = NotesFixture;

TEST_F(NotesLoad, ReconcilesAgainstTheOutbox)
{
    make();
    loaded({"a", "b"});
    service->failNext("create", APIError::offline());
    const QString unsent = store->create();
    // "b" vanishes from the service without an event, so the list is the first sign of it. The
    // unsent note is missing from that list too, but its waiting create protects it.
    service->noteRecords.remove("b");
    start(store->load());
    EXPECT_EQ(store->notes().keys(), (QStringList{"a", unsent}));
    EXPECT_EQ(removed, std::vector<QString>{"b"});
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::loaded());
}

TEST_F(NotesLoad, FailureTable)
{
    // A failed load reports an error when there is nothing to show. With cached notes the store
    // stays loaded and the failure does not surface in the load state.
    struct Case {
        bool cached;
        NotesStore::LoadState expected;
    };
    const Case cases[] = {
        {false, NotesStore::LoadState::failed("Sem conexão com o servidor.")},
        {true, NotesStore::LoadState::loaded()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cached);
        // Both cases share one cache path, so the file is removed to let the uncached case start
        // with nothing.
        QFile::remove(cacheFile());
        if (c.cached) {
            NotesOutbox outbox;
            outbox.appearance = {"a"};
            writeCache(NotesCache{std::nullopt, {base("a")}, outbox, {}}.encode());
        }
        make();
        // Forgets the calls made so far, so that the count below covers this load alone.
        service->calls.clear();
        service->failNext("notes", APIError::offline());
        start(store->load());
        EXPECT_EQ(store->loadState(), c.expected);
        // No folders were asked for and nothing was flushed.
        EXPECT_EQ(service->calls.size(), 1u);
        EXPECT_EQ(store->outbox().appearance.size(), c.cached ? 1u : 0u);
        // What was queued goes out on the retry timer all the same.
        clock->advance(1s);
        EXPECT_EQ(service->count("patch"), c.cached ? 1u : 0u);
    }
}

TEST_F(NotesLoad, StartsLoadingOnlyWhenEmpty)
{
    make();
    // Holding the reply keeps the load open long enough to observe the loading state.
    service->holding = true;
    start(store->load());
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::loading());
    service->releaseAll();
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::loaded());
}

TEST_F(NotesLoad, NotesThatArriveWhileTheListIsOnItsWayAreKept)
{
    make();
    loaded({"a"});
    service->holding = true;
    start(store->load());
    // While the list is on its way a note shared with us arrives by event,
    // and a note made here is created and confirmed.
    upsert(base("shared"));
    const QString made = store->create();
    // The create is confirmed before the list arrives, so the outbox no longer protects this note.
    // The store has to remember that it gained the note after asking for the list.
    ASSERT_TRUE(service->releaseOne("create"));
    ASSERT_FALSE(store->outbox().creates.contains(made));
    ASSERT_TRUE(service->releaseOne("notes"));
    service->holding = false;
    service->releaseAll();
    EXPECT_TRUE(store->notes().contains("shared"));
    EXPECT_TRUE(store->notes().contains(made));
    EXPECT_TRUE(removed.empty());

    // The next load's list is newer than both, and it decides.
    service->noteRecords.remove(made);
    start(store->load());
    EXPECT_EQ(store->notes().keys(), QStringList{"a"});
    EXPECT_EQ(removed, (std::vector<QString>{made, "shared"}));
}

TEST_F(NotesLoad, NotesThatLeaveWhileTheListIsOnItsWayStayGone)
{
    make();
    loaded({"a", "b"});
    service->holding = true;
    start(store->load());
    // While the list is on its way "b" is removed elsewhere and the delete
    // of "a" goes through.
    store->apply(NoteEvent{NoteEvent::Removed{"b"}});
    store->deleteNote("a");
    // Ends the undo window, which sends the delete. Its answer is released ahead of the list, so
    // by then neither the outbox nor an open window marks "a" as leaving.
    clock->advance(5s);
    ASSERT_TRUE(service->releaseOne("delete"));
    ASSERT_FALSE(store->notes().contains("a"));
    ASSERT_TRUE(service->releaseOne("notes"));
    service->holding = false;
    service->releaseAll();
    EXPECT_FALSE(store->notes().contains("a"));
    EXPECT_FALSE(store->notes().contains("b"));
}

TEST_F(NotesLoad, OverlappingLoadsAndRemovalsOfNotesNotYetHeldLeaveNoGhosts)
{
    // The first two orders run two loads and swap their answers. The third runs one load plus a
    // removal event for a note the store does not hold yet.
    enum class Order { olderListFirst, newerListFirst, removalEventOnly };
    for (const Order order : {Order::olderListFirst, Order::newerListFirst, Order::removalEventOnly}) {
        SCOPED_TRACE(int(order));
        fresh();
        make();
        onService("a");
        onService("x");
        service->holding = true;
        // The account's load asks while "x" still exists ...
        start(store->load());
        // ... then "x" is deleted elsewhere. Either its removal is announced
        // before this store holds it, or the socket's first load asks.
        service->noteRecords.remove("x");
        if (order == Order::removalEventOnly) {
            // The store has no "x" to remove at this point. It must still remember the event, or
            // the list already on its way would bring "x" in.
            store->apply(NoteEvent{NoteEvent::Removed{"x"}});
        } else {
            start(store->load());
        }
        if (order == Order::newerListFirst) {
            // The second load is answered first, without "x". The older answer released next still
            // names it and must not bring it back.
            ASSERT_TRUE(service->releaseNewest("notes"));
        }
        ASSERT_TRUE(service->releaseOne("notes"));
        if (order == Order::olderListFirst) {
            ASSERT_TRUE(service->releaseOne("notes"));
        }
        service->holding = false;
        service->releaseAll();
        EXPECT_EQ(store->notes().keys(), QStringList{"a"});
        EXPECT_EQ(store->loadState(), NotesStore::LoadState::loaded());
    }

    // An older list that fails after a newer one was applied changes nothing.
    fresh();
    make();
    service->holding = true;
    start(store->load());
    start(store->load());
    ASSERT_TRUE(service->releaseNewest("notes"));
    service->failNext("notes", APIError::offline());
    service->holding = false;
    service->releaseAll();
    // The store holds no notes here, the situation in which a failed load otherwise shows an
    // error. The newer answer has already settled the state, so the late failure is dropped.
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::loaded());
}

TEST_F(NotesLoad, AResetDropsEverythingStillOnItsWay)
{
    make();
    onService("a");
    service->holding = true;
    start(store->load());
    store->reset();
    service->releaseAll();
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::idle());
    // Gives a delayed save time to run. A missing cache file shows that the late list neither
    // filled the store nor got written to disk.
    clock->advance(5s);
    EXPECT_FALSE(QFile::exists(cacheFile()));

    // An answer to a flush sent before the reset brings nothing back either.
    service->holding = false;
    make();
    loaded({"a"});
    service->holding = true;
    // The final true asks for an immediate flush, so one request is on its way when the reset
    // comes.
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, true));
    ASSERT_EQ(service->heldCount(), 1u);
    store->reset();
    service->releaseAll();
    clock->advance(5s);
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_FALSE(QFile::exists(cacheFile()));
    // Resetting a store that is already empty must leave it idle as well.
    store->reset();
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::idle());
}

// --- Local edits -------------------------------------------------------------------

using NotesEdits = NotesFixture;

TEST_F(NotesEdits, NewStickyAndBoard)
{
    make();
    // With answers held back, the checks below see the note as made locally, before the service
    // can change it.
    service->holding = true;
    const QString id = store->create();
    const Note &note = noteOf(id);
    EXPECT_EQ(note.color, "graphite");
    EXPECT_EQ(note.font, "system");
    EXPECT_EQ(note.fontSize, 14);
    EXPECT_EQ(note.role, "owner");
    EXPECT_EQ(note.createdAt, 0);
    EXPECT_EQ(note.updatedAt, clock->wallMillis());
    ASSERT_TRUE(note.layout.has_value());
    // Without a given point the position stays unset, although the window is already marked open.
    EXPECT_FALSE(note.layout->x.has_value());
    EXPECT_TRUE(note.layout->open);
    EXPECT_EQ(note.layout->noteId, id);
    EXPECT_TRUE(store->outbox().creates.contains(id));
    EXPECT_EQ(service->heldCount(), 1u);

    const QString placed = store->create(QPointF(120, 80), QStringLiteral("pink"));
    EXPECT_EQ(noteOf(placed).color, "pink");
    EXPECT_EQ(noteOf(placed).layout->x, 120);
    EXPECT_EQ(noteOf(placed).layout->y, 80);

    const QString board = store->createBoard("Quadro de ideias");
    EXPECT_EQ(noteOf(board).kind, NoteKind::board);
    EXPECT_EQ(noteOf(board).color, "yellow");
    EXPECT_EQ(noteOf(board).preview, "Quadro de ideias");
    // A board starts without a layout, unlike a sticky note.
    EXPECT_FALSE(noteOf(board).layout.has_value());
}

TEST_F(NotesEdits, RandomIdsAreLowerCaseUuids)
{
    NotesStore plain({}, clock, std::nullopt);
    const QString id = plain.create();
    // 36 characters is a UUID with its hyphens and without the braces that Qt adds by default,
    // which would make 38.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
}

// A local edit is stamped with the current time, or with the previous stamp plus one if that is
// later. Otherwise an edit to a note stamped ahead of this clock would look older than the copy it
// changed and lose the next merge.
TEST_F(NotesEdits, StampsStrictlyIncrease)
{
    make();
    loaded({"a"});
    Note ahead = noteOf("a");
    ahead.updatedAt = clock->wallMillis() + 10'000;
    upsert(ahead);
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, false));
    // The note was 10,000 ms ahead, so its next stamp is 10,001 ms ahead and not the current time.
    EXPECT_EQ(noteOf("a").updatedAt, clock->wallMillis() + 10'001);

    clock->jumpWall(std::chrono::milliseconds(20'000));
    const qint64 now = clock->wallMillis();
    // After the jump the clock is 9,999 ms past the last stamp, so this edit takes now. The one
    // after it falls in the same millisecond and takes now + 1.
    start(store->updateAppearance("a", {AppearanceChange::Color{"blue"}}, false));
    start(store->updateAppearance("a", {AppearanceChange::Color{"green"}}, false));
    EXPECT_EQ(noteOf("a").updatedAt, now + 1);

    // A board has no layout yet, so its first layout has no earlier stamp to exceed and takes now.
    // The second follows the plus-one rule.
    const QString id = store->createBoard("sem janela");
    Layout moved;
    moved.noteId = id;
    moved.x = 5;
    store->updateLayoutNow(id, moved);
    EXPECT_EQ(noteOf(id).layout->updatedAt, now);
    store->updateLayoutNow(id, moved);
    EXPECT_EQ(noteOf(id).layout->updatedAt, now + 1);
    // Accepts the layout either still queued or already sent, since the stamps are what matters
    // here.
    EXPECT_TRUE(store->outbox().layouts.contains(id) || service->count("layout") > 0);
}

TEST_F(NotesEdits, AppearanceChangeTable)
{
    make();
    loaded({"a"});
    struct Case {
        AppearanceChange change;
        std::function<void(const Note &)> check;
    };
    const Case cases[] = {
        {{AppearanceChange::Size{TextSize::M}}, [](const Note &n) { EXPECT_EQ(n.fontSize, 15); }},
        {{AppearanceChange::Font{EditorFont::mono}}, [](const Note &n) { EXPECT_EQ(n.font, "mono"); }},
        {{AppearanceChange::Translucent{true}}, [](const Note &n) { EXPECT_TRUE(n.translucent); }},
        {{AppearanceChange::Temporary{false, "Europe/Lisbon"}},
         [](const Note &n) {
             EXPECT_FALSE(n.temporary);
             // The changes build up on one note, so the order of the rows counts: the next one
             // passes no zone and must clear this value.
             EXPECT_EQ(n.resetTz, "Europe/Lisbon");
         }},
        {{AppearanceChange::Temporary{true, std::nullopt}}, [](const Note &n) { EXPECT_EQ(n.resetTz, std::nullopt); }},
        {{AppearanceChange::CompactTags{true}}, [](const Note &n) { EXPECT_TRUE(n.compactTags); }},
        {{AppearanceChange::HideDone{true}}, [](const Note &n) { EXPECT_TRUE(n.hideDone); }},
    };
    for (const Case &c : cases) {
        start(store->updateAppearance("a", c.change, false));
        c.check(noteOf("a"));
    }
    // Without flushNow the change waits in the outbox.
    EXPECT_TRUE(store->outbox().appearance.contains("a"));
    EXPECT_EQ(service->count("patch"), 0u);
}

TEST_F(NotesEdits, ViewedMarkAtMostOncePerMinute)
{
    make();
    loaded({"a"});
    const qint64 t0 = clock->wallMillis();
    store->markViewed("a", t0);
    EXPECT_EQ(service->count("viewed"), 1u);
    // One millisecond short of a minute, so the mark is dropped completely: no call goes out and
    // viewedAt stays at t0. At exactly 60,000 ms it goes through.
    store->markViewed("a", t0 + 59'999);
    EXPECT_EQ(service->count("viewed"), 1u);
    EXPECT_EQ(noteOf("a").viewedAt, t0);
    store->markViewed("a", t0 + 60'000);
    EXPECT_EQ(service->count("viewed"), 2u);

    // A failed mark still counts for the minute.
    service->failNext("viewed", APIError::offline());
    // An unknown note makes no call, so the failure set up above is still waiting for the next
    // real mark.
    store->markViewed("missing", t0);
    EXPECT_EQ(service->count("viewed"), 2u);
    const qint64 t1 = t0 + 200'000;
    store->markViewed("a", t1);
    EXPECT_EQ(noteOf("a").viewedAt, t1);
    // The failed call was the third. Its local time t1 is kept and starts a new minute, so this
    // mark a second later sends nothing and the count stays at 3.
    store->markViewed("a", t1 + 1000);
    EXPECT_EQ(service->count("viewed"), 3u);
}

TEST_F(NotesEdits, PreviewStatusAndPeers)
{
    make();
    loaded({"a"});
    // Lets the save caused by loading finish, so that the pending count starts from zero.
    clock->advance(1s);
    const auto saves = [&] { return clock->pendingCount(); };

    store->setPreview("a", noteOf("a").preview, true);
    EXPECT_EQ(saves(), 0u);

    Note ahead = noteOf("a");
    // Puts the content stamp 50 seconds ahead of the clock, to show that a local edit does not
    // pull it back to the current time.
    ahead.contentUpdatedAt = clock->wallMillis() + 50'000;
    ahead.lastEditor = "claude";
    upsert(ahead);
    clock->advance(1s);
    store->setPreview("a", "Novo texto", true);
    EXPECT_EQ(noteOf("a").contentUpdatedAt, ahead.contentUpdatedAt);
    // The edit made here clears the assistant's name as last editor.
    EXPECT_EQ(noteOf("a").lastEditor, std::nullopt);
    EXPECT_EQ(saves(), 1u);

    store->setPreview("a", "Primeira carga", false);
    EXPECT_EQ(noteOf("a").contentUpdatedAt, ahead.contentUpdatedAt);
    EXPECT_EQ(noteOf("a").preview, "Primeira carga");

    const int before = notesSignals;
    // The note is already syncing and has no peers, so setting both again must not signal. The two
    // real changes further down signal once each.
    store->setStatus("a", ConnectionStatus::syncing);
    store->setPeers("a", {});
    EXPECT_EQ(notesSignals, before);
    store->setStatus("a", ConnectionStatus::online);
    store->setPeers("a", {Peer{"Ana", "#FF0000"}});
    EXPECT_EQ(notesSignals, before + 2);
    EXPECT_EQ(state("a").status, ConnectionStatus::online);
    // Preview, status and peers are local state and queue nothing for the service.
    EXPECT_TRUE(store->outbox().isEmpty());
}
