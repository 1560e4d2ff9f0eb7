/*
 * Follows changes from the store through its outbox to the in-memory service. The outbox keeps
 * note ids in four sets, for creates, appearance, layouts and deletes; a flush sends the notes'
 * current values in passes, and an id leaves its set when the answer settles it or there is
 * nothing to send. Depending on the failure, a pass stops, an id waits for a later try, or it is
 * dropped. Deletes first wait out a five-second undo window. Time is virtual, so tests step the
 * clock to just before and exactly onto the moment something is due.
 */
#include "notes_fixture.h"

#include <QJsonObject>

using namespace vx;
using namespace vx::test;

namespace {

AppearanceChange colour(const char *key)
{
    return {AppearanceChange::Color{QString::fromLatin1(key)}};
}

} // namespace

struct NotesOutboxFixture : NotesFixture {
    // A store restored from a cache file holding `notes` and `outbox`, so
    // nothing has been sent or scheduled yet.
    void restored(const QList<Note> &notes, const NotesOutbox &outbox)
    {
        writeCache(NotesCache{std::nullopt, notes, outbox, {}}.encode());
        // The store picks up the notes and the queue from the cache file, so the file has to be
        // written before the store is made.
        make();
        service->calls.clear();
    }
};

TEST_F(NotesOutboxFixture, AFlushAskedForDuringAPassMakesExactlyOneMorePass)
{
    make();
    loaded({"a"});
    service->holding = true;
    // With false as the last argument the change is queued but not sent at once; the flush below
    // sends it.
    start(store->updateAppearance("a", colour("pink"), false));
    const auto first = start(store->flush());
    ASSERT_EQ(service->heldCount(), 1u);

    // Blue replaces pink while the pink patch is still waiting, so the running pass carries an
    // outdated value and one more is needed.
    start(store->updateAppearance("a", colour("blue"), false));
    const auto second = start(store->flush());
    const auto third = start(store->flush());
    // A flush asked for during a pass returns at once after leaving word that another pass is
    // wanted. Only the first caller waits until the work is finished.
    EXPECT_TRUE(second->done());
    EXPECT_TRUE(third->done());
    EXPECT_FALSE(first->done());

    service->releaseOne();
    // The answer carries the older stamp the pass sent: "a" stays queued.
    EXPECT_TRUE(store->outbox().appearance.contains("a"));
    ASSERT_EQ(service->heldCount(), 1u);
    service->releaseOne();
    EXPECT_TRUE(first->done());
    // Three flushes lead to two patches, pink and then blue: requests made during one pass are
    // merged into a single further pass.
    EXPECT_EQ(service->count("patch"), 2u);
    EXPECT_TRUE(store->outbox().isEmpty());
    EXPECT_EQ(service->noteRecords.value("a").color, "blue");
}

TEST_F(NotesOutboxFixture, AConnectionFailureStopsThePassWithEverythingQueuedAndNoWrite)
{
    for (const APIError &error : {APIError::offline(), APIError::unauthorized(), APIError::server(503, "unavailable", ""),
                                  APIError::server(429, "slow_down", "").withRetryAfter(std::chrono::seconds(20))}) {
        SCOPED_TRACE(error.describe().toStdString());
        fresh();
        Note deleting = FakeService::serviceNote("d", 5);
        // One id in each set, so it shows if the pass goes on to appearance, layouts or deletes
        // after the create has failed.
        NotesOutbox outbox;
        outbox.creates = {"c"};
        outbox.appearance = {"a"};
        outbox.layouts = {"a"};
        outbox.deletes = {"d"};
        // onService puts "a" on the service as well as returning it, so its queued patch and
        // layout would have a note to reach.
        restored({FakeService::serviceNote("c", 5), onService("a"), deleting}, outbox);
        service->noteRecords.insert("d", deleting);
        service->failNext("create", error);
        start(store->flush());
        // The create goes out first and its failure ends the pass, so it is the only request and
        // the whole queue stays as it was.
        EXPECT_EQ(service->calls.size(), 1u);
        EXPECT_EQ(store->outbox(), outbox);
        // Only the retry is pending, and none after a refused session,
        // which ends it.
        EXPECT_EQ(clock->pendingCount(), error.kind() == APIError::Kind::Unauthorized ? 0u : 1u);
    }
}

// Runs 13 failures against creates, patches and layouts. Two notes are queued and the request for
// the first fails; what happens to the second tells whether the failure concerns the connection or
// only one note.
TEST_F(NotesOutboxFixture, ErrorPolicyPerSet)
{
    enum class Effect { stopsThePass, triedAgain, givenUp, keptAndTold };
    struct Failure {
        APIError error;
        Effect effect;
        // What a create answered so comes to, when it differs.
        std::optional<Effect> create;
    };
    // A 429 that names a wait stops the pass like a lost connection, but one without a wait holds
    // back only its own note. A refused patch or layout is dropped, whereas a refused create is
    // kept, since the note exists nowhere but here.
    const Failure failures[] = {
        {APIError::offline(), Effect::stopsThePass},
        {APIError::unauthorized(), Effect::stopsThePass},
        {APIError::server(503, "unavailable", ""), Effect::stopsThePass},
        {APIError::server(429, "slow_down", "").withRetryAfter(std::chrono::seconds(2)), Effect::stopsThePass},
        {APIError::server(500, "internal", ""), Effect::triedAgain},
        {APIError::server(502, "http_502", ""), Effect::triedAgain},
        {APIError::server(408, "timeout", ""), Effect::triedAgain},
        {APIError::server(429, "slow_down", ""), Effect::triedAgain},
        {APIError::server(400, "bad_request", ""), Effect::givenUp, Effect::keptAndTold},
        {APIError::server(403, "forbidden", ""), Effect::givenUp, Effect::keptAndTold},
        {APIError::server(422, "invalid", "cor inválida"), Effect::givenUp, Effect::keptAndTold},
        {APIError::invalidResponse(), Effect::givenUp, Effect::keptAndTold},
        // A create of an id the service has deleted: the note is gone.
        {APIError::server(409, "conflict", ""), Effect::givenUp},
    };
    const char *methods[] = {"create", "patch", "layout"};
    for (const char *method : methods) {
        const bool creating = QString(method) == "create";
        for (const Failure &failure : failures) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(method, failure.error.describe()).toStdString());
            const Effect effect = creating ? failure.create.value_or(failure.effect) : failure.effect;
            fresh();
            Note first = FakeService::serviceNote("a", 5);
            Note second = FakeService::serviceNote("b", 5);
            first.color = second.color = "pink";
            // 5000 is later than the 1000 that onService gives the service's copies, so the local
            // notes count as the newer ones.
            first.updatedAt = second.updatedAt = 5000;
            first.layout->updatedAt = second.layout->updatedAt = 5000;
            first.layout->x = second.layout->x = 33;
            NotesOutbox outbox;
            // A reference, so that the assignment below fills the chosen set inside `outbox`
            // itself.
            auto &set = creating ? outbox.creates : QString(method) == "patch" ? outbox.appearance : outbox.layouts;
            set = {"a", "b"};
            // A patch or layout needs the note on the service; for a create it must not be there
            // yet.
            if (!creating) {
                onService("a");
                onService("b");
            }
            restored({first, second}, outbox);
            std::vector<std::pair<QString, APIError>> told;
            store->onCreateRefused = [&told](const QString &id, const APIError &error) { told.emplace_back(id, error); };
            service->failNext(method, failure.error);
            start(store->flush());

            // Reads the outbox afresh at each call, because the set changes while the clock moves
            // on.
            const auto after = [&] {
                return creating ? store->outbox().creates
                                : QString(method) == "patch" ? store->outbox().appearance : store->outbox().layouts;
            };
            switch (effect) {
            case Effect::stopsThePass:
                EXPECT_EQ(service->count(method), 1u);
                EXPECT_EQ(after(), (NotesOutbox::IdSet{"a", "b"}));
                break;
            case Effect::triedAgain:
                // "b" is not held back; "a" goes again a second later by
                // itself.
                EXPECT_EQ(service->count(method), 2u);
                // The two requests so far are the failed "a" and the successful "b".
                EXPECT_EQ(after(), NotesOutbox::IdSet{"a"});
                clock->advance(999ms);
                EXPECT_EQ(service->count(method), 2u);
                clock->advance(1ms);
                EXPECT_EQ(service->count(method), 3u);
                EXPECT_TRUE(after().empty());
                break;
            case Effect::givenUp:
                // "a" is given up with its local values in place; "b" went out.
                EXPECT_EQ(service->count(method), 2u);
                EXPECT_TRUE(after().empty());
                EXPECT_EQ(noteOf("a").color, "pink");
                EXPECT_EQ(noteOf("a").layout->x, 33);
                break;
            case Effect::keptAndTold:
                EXPECT_EQ(service->count(method), 2u);
                EXPECT_EQ(after(), NotesOutbox::IdSet{"a"});
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].first, "a");
                EXPECT_EQ(told[0].second, failure.error);
                // Not sent again in this run, not even on a timer.
                clock->advance(10min);
                start(store->flush());
                EXPECT_EQ(service->count(method), 2u);
                break;
            }
            // For patches and layouts "b" was on the service from the start. For creates it gets
            // there unless the pass stopped at "a".
            EXPECT_EQ(service->noteRecords.contains("b"), effect != Effect::stopsThePass || !creating);
            EXPECT_EQ(told.empty(), effect != Effect::keptAndTold);

            // A new sticky kept through a short outage survives the next load
            // and goes out; a refused one stays here; only one whose id the
            // service deleted goes.
            if (creating) {
                start(store->load());
                // Thirty seconds cover the waits in the table, of which the longest is the 2 s
                // named by the 429.
                clock->advance(30s);
                EXPECT_EQ(store->notes().contains("a"), effect != Effect::givenUp);
                EXPECT_EQ(service->noteRecords.contains("a"),
                          effect == Effect::stopsThePass || effect == Effect::triedAgain);
            }
        }
    }
}

// The refusal holds only for the run in which it happened. The id stays in the saved outbox, so a
// new store tries the create again.
TEST_F(NotesOutboxFixture, ARefusedCreateIsSentAgainAfterARestart)
{
    make();
    service->failNext("create", APIError::server(422, "invalid", "cor inválida"));
    int told = 0;
    store->onCreateRefused = [&told](const QString &, const APIError &) { ++told; };
    const QString made = store->create();
    clock->advance(1s);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->outbox().creates, NotesOutbox::IdSet{made});
    // Writes the queued create to the cache file, from which the next make() restores it.
    store->saveNow();

    make();
    start(store->load());
    EXPECT_TRUE(store->outbox().isEmpty());
    EXPECT_TRUE(service->noteRecords.contains(made));
    EXPECT_EQ(service->count("create"), 2u);
}

TEST_F(NotesOutboxFixture, ANoteTheServiceKeepsRefusingHoldsNothingBackAndIsTriedWithGrowingWaits)
{
    make();
    loaded({"a", "b", "c"});
    bool refusing = true;
    // The hook throws for requests about "a", whatever their method, so both its patch and its
    // layout keep failing while b and c go through.
    service->before = [&refusing](const FakeService::Call &call) -> QCoro::Task<> {
        if (refusing && call.id == "a") {
            throw APIError::server(502, "http_502", "");
        }
        co_return;
    };
    for (const char *id : {"a", "b", "c"}) {
        start(store->updateAppearance(id, colour("pink"), false));
        Layout layout = *noteOf(id).layout;
        layout.x = 40;
        // Sends at once, and takes along the colour queued just before.
        store->updateLayoutNow(id, layout);
    }
    clock->advance(1ms);
    // Every other change arrived; "a" is still queued with both of its.
    EXPECT_EQ(store->outbox().appearance, NotesOutbox::IdSet{"a"});
    EXPECT_EQ(store->outbox().layouts, NotesOutbox::IdSet{"a"});
    for (const char *id : {"b", "c"}) {
        EXPECT_EQ(service->noteRecords.value(id).color, "pink");
        EXPECT_EQ(service->noteRecords.value(id).layout->x, 40);
    }

    // The waits between tries of "a" double up to their bound.
    const auto triesOfA = [this] {
        std::size_t n = 0;
        for (const auto &call : service->callsOf("layout")) {
            n += call.id == "a" ? 1 : 0;
        }
        return n;
    };
    std::vector<qint64> triedAt;
    std::size_t seen = triesOfA();
    // Steps by whole seconds and notes in which second a new try appears; the differences between
    // those seconds are the waits.
    for (int second = 0; second < 150; ++second) {
        clock->advance(1s);
        if (triesOfA() != seen) {
            seen = triesOfA();
            triedAt.push_back(second + 1);
        }
    }
    std::vector<qint64> waits;
    for (std::size_t i = 1; i < triedAt.size(); ++i) {
        waits.push_back(triedAt[i] - triedAt[i - 1]);
    }
    // With the first try at second 1, say, the others fall at 3, 7, 15, 31, 61, 91 and 121. The
    // next, at 151, lies beyond the 150 seconds watched, which leaves seven waits.
    EXPECT_EQ(waits, (std::vector<qint64>{2, 4, 8, 16, 30, 30, 30})) << "first try after " << triedAt.front() << " s";

    // The service takes it again: the outbox drains by itself.
    refusing = false;
    // Thirty seconds is the longest wait, so the next try falls within it wherever the last one
    // fell.
    clock->advance(30s);
    EXPECT_TRUE(store->outbox().isEmpty());
    EXPECT_EQ(service->noteRecords.value("a").color, "pink");
    EXPECT_EQ(service->noteRecords.value("a").layout->x, 40);
    // With an empty outbox no retry timer may be left running.
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(NotesOutboxFixture, AServiceThatCannotAnswerIsTriedAgainWhenItSays)
{
    struct Case {
        const char *name;
        APIError error;
        Millis retry;
    };
    const Case cases[] = {
        {"503", APIError::server(503, "unavailable", ""), 1s},
        {"429 with a wait", APIError::server(429, "slow_down", "").withRetryAfter(std::chrono::seconds(20)), 20s},
        {"connection lost", APIError::offline(), 1s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        make();
        loaded({"a", "b"});
        service->failNext("patch", c.error);
        start(store->updateAppearance("a", colour("pink"), false));
        // The last argument true sends at once. The pass starts with "a", fails, and does not go
        // on to "b", so there is one patch so far.
        start(store->updateAppearance("b", colour("blue"), true));
        EXPECT_EQ(service->count("patch"), 1u);
        // Stops one millisecond short of the expected wait, so a retry that comes too early is
        // caught as well as one that is late.
        clock->advance(c.retry - 1ms);
        EXPECT_EQ(service->count("patch"), 1u);
        clock->advance(1ms);
        // The failed patch of "a", then "a" and "b" in the retry.
        EXPECT_EQ(service->count("patch"), 3u);
        EXPECT_TRUE(store->outbox().isEmpty());
    }
}

TEST_F(NotesOutboxFixture, AServiceThatRestampsEndsTheFlushAfterBoundedPasses)
{
    make();
    loaded({"a"});
    // The service now answers with stamps other than those it was sent, so no answer settles an id
    // and each would call for another pass without end.
    service->restamp = true;
    start(store->updateAppearance("a", colour("pink"), false));
    Layout layout = *noteOf("a").layout;
    layout.x = 12;
    store->updateLayoutNow("a", layout);
    // The first pass plus the permitted extra ones, each with one patch and one layout, and then
    // the flush gives up for now.
    EXPECT_EQ(service->count("patch"), std::size_t(1 + NotesStore::kMaxExtraPasses));
    EXPECT_EQ(service->count("layout"), std::size_t(1 + NotesStore::kMaxExtraPasses));
    EXPECT_TRUE(store->outbox().appearance.contains("a"));
    EXPECT_TRUE(store->outbox().layouts.contains("a"));

    // Left queued and tried later; once the service keeps the stamps it is
    // sent, the values never lost.
    service->restamp = false;
    clock->advance(NotesStore::kMaxRetryDelay);
    EXPECT_TRUE(store->outbox().isEmpty());
    EXPECT_EQ(service->noteRecords.value("a").color, "pink");
    EXPECT_EQ(service->noteRecords.value("a").layout->x, 12);
}

TEST_F(NotesOutboxFixture, AnotherDevicesRecolourAfterALostCreateAnswerWins)
{
    make();
    // The hook runs once the service has made the note, so throwing here loses only the answer. It
    // does so for the first create alone; the repeated one is answered.
    service->after = [this](const FakeService::Call &call) -> QCoro::Task<> {
        if (call.method == "create" && service->count("create") == 1) {
            throw APIError::offline();
        }
        co_return;
    };
    const QString made = store->create();
    clock->advance(1ms);
    ASSERT_TRUE(service->noteRecords.contains(made));
    ASSERT_TRUE(store->outbox().creates.contains(made));
    // Picked here while the create is unconfirmed; another device recolours
    // the note the service made, later.
    start(store->updateAppearance(made, colour("pink"), false));
    Note &stored = service->noteRecords[made];
    stored.color = "blue";
    // One millisecond later than the local pick is enough to make the other device's colour the
    // newer one.
    stored.updatedAt = noteOf(made).updatedAt + 1;

    // The create goes again and is answered with the service's copy.
    clock->advance(30s);
    EXPECT_EQ(service->count("create"), 2u);
    EXPECT_EQ(noteOf(made).color, "blue");
    EXPECT_EQ(service->noteRecords.value(made).color, "blue");
    // The local pink was queued too; having lost to the newer copy, it must leave the queue rather
    // than be sent over the blue.
    EXPECT_TRUE(store->outbox().isEmpty());
}

TEST_F(NotesOutboxFixture, CreateBodies)
{
    make();
    const QString sticky = store->create(QPointF(4, 5), QStringLiteral("pink"));
    // The title comes from the first line with text, without its checkbox marker and outer spaces:
    // "Plano de voo". A board whose text is blank gets an empty title.
    const QString board = store->createBoard("\n  [ ] Plano de voo  \nmais");
    const QString blank = store->createBoard("   ");
    start(store->flush());

    std::map<QString, QJsonObject> bodies;
    for (const auto &call : service->callsOf("create")) {
        // Bodies are stored by note id, so the checks do not depend on the order in which the
        // creates went out.
        bodies[call.id] = call.created->toJson();
    }
    const QJsonObject note = bodies.at(sticky);
    // QJsonObject lists its keys sorted. Comparing the whole list also proves that a plain sticky
    // is sent without a kind or a title.
    EXPECT_EQ(note.keys(), (QStringList{"color", "font", "fontSize", "id", "layout", "translucent"}));
    EXPECT_EQ(note.value("color"), "pink");
    EXPECT_EQ(bodies.at(board).value("kind"), "board");
    EXPECT_EQ(bodies.at(board).value("title"), "Plano de voo");
    EXPECT_FALSE(bodies.at(board).contains("layout"));
    EXPECT_EQ(bodies.at(blank).value("title"), "");
    EXPECT_TRUE(store->outbox().creates.empty());
}

TEST_F(NotesOutboxFixture, AppearanceStampHandshake)
{
    struct Case {
        const char *name;
        // Added to the stamp of the patch to give the stamp of the answer, so 0 stands for a
        // service that took the change as sent.
        qint64 answerOffset;
        std::size_t patches;
        QString finalColor;
    };
    // With +100, pink goes out with stamp T and teal comes back with T + 100. The store takes teal
    // and sends it with T + 100, which is answered with the same stamp, and the id is done after
    // two patches.
    const Case cases[] = {
        // The service kept an older stamp: its fields win and the id is done.
        {"older answer", -100, 1, "teal"},
        // The service holds a newer stamp: its fields win and go back once.
        {"newer answer", +100, 2, "teal"},
        {"same stamp", 0, 1, "pink"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        make();
        loaded({"a"});
        bool reshaped = false;
        service->reshape = [&](const FakeService::Call &call, Note &answer) {
            // Only the first patch is answered differently. If the second were shifted too, its
            // answer would be newer again and the exchange would go on.
            if (call.method == "patch" && !reshaped && c.answerOffset != 0) {
                reshaped = true;
                answer.updatedAt = call.patch->updatedAt + c.answerOffset;
                answer.color = "teal";
            }
        };
        start(store->updateAppearance("a", colour("pink"), true));
        EXPECT_EQ(service->count("patch"), c.patches);
        EXPECT_EQ(noteOf("a").color, c.finalColor);
        EXPECT_TRUE(store->outbox().appearance.empty());
        if (c.patches == 2) {
            const auto patches = service->callsOf("patch");
            EXPECT_EQ(patches[1].patch->color, "teal");
            EXPECT_EQ(patches[1].patch->updatedAt, patches[0].patch->updatedAt + 100);
        }
        // The hook refers to `c` and `reshaped`, which end with this turn of the loop, so it must
        // not outlive them.
        service->reshape = nullptr;
    }
}

// On stamps alone the service's answer, made two seconds after the edit, would win. The store must
// recognise the edit as made on top of its own create and keep it.
TEST_F(NotesOutboxFixture, AnEditMadeWhileTheCreateIsOnItsWaySurvivesItsAnswer)
{
    make();
    service->holding = true;
    const QString made = store->create();
    start(store->updateAppearance(made, colour("pink"), false));
    // The service stamps the new note with its own, later clock.
    clock->advance(2s);
    // Holding is switched off first, so the patch that follows the create's answer goes straight
    // through.
    service->holding = false;
    service->releaseAll();
    EXPECT_EQ(noteOf(made).color, "pink");
    EXPECT_EQ(service->noteRecords.value(made).color, "pink");
    // The edit was made two seconds ago, so a stamp beyond the present time shows it was raised to
    // lie above the service's stamp.
    EXPECT_GT(noteOf(made).updatedAt, clock->wallMillis());
    EXPECT_TRUE(store->outbox().isEmpty());
}

// Only `temporary` and its time zone change, yet the patch carries all the appearance fields and
// the stamp.
TEST_F(NotesOutboxFixture, AllEightAppearanceFieldsGoOut)
{
    make();
    loaded({"a"});
    start(store->updateAppearance("a", {AppearanceChange::Temporary{true, "America/Recife"}}, true));
    const auto patch = service->callsOf("patch").at(0).patch->toJson();
    EXPECT_EQ(patch.keys(), (QStringList{"color", "compactTags", "font", "fontSize", "hideDone", "resetTz",
                                         "temporary", "translucent", "updatedAt"}));
    EXPECT_EQ(patch.value("updatedAt").toInteger(), noteOf("a").updatedAt);
}

// An id whose note no longer exists, or a layout id whose note has no layout, leaves its set
// silently. If it stayed, the outbox would not become empty.
TEST_F(NotesOutboxFixture, IdsWithNothingToSendLeaveWithoutARequest)
{
    Note bare = FakeService::serviceNote("bare", 5);
    bare.layout.reset();
    NotesOutbox outbox;
    outbox.creates = {"gone"};
    outbox.appearance = {"gone"};
    outbox.layouts = {"bare", "gone"};
    restored({bare}, outbox);
    start(store->flush());
    EXPECT_TRUE(service->calls.empty());
    EXPECT_TRUE(store->outbox().isEmpty());
}

// --- Deletes -------------------------------------------------------------------

TEST_F(NotesOutboxFixture, UndoInsideTheWindowSendsNothing)
{
    make();
    loaded({"a"});
    store->deleteNote("a");
    EXPECT_TRUE(state("a").isDeleting);
    // One millisecond before the window of 5000 ms ends, the last moment at which undo can still
    // work.
    clock->advance(4999ms);
    store->restoreNow("a");
    // Runs well past the original end, to show that the undo also stopped the window's timer.
    clock->advance(10s);
    EXPECT_EQ(service->count("delete"), 0u);
    EXPECT_TRUE(store->outbox().deletes.empty());
    EXPECT_FALSE(state("a").isDeleting);
    // The signal tells that a window ran out; an undo does not send it.
    EXPECT_TRUE(windowsEnded.empty());
}

TEST_F(NotesOutboxFixture, TheWindowsEndClosesThePillThenSendsTheDelete)
{
    make();
    loaded({"a", "b"});
    std::vector<std::size_t> pillsClosedWhenSent;
    service->before = [&](const FakeService::Call &call) -> QCoro::Task<> {
        if (call.method == "delete") {
            // Records how many windows had been reported as ended when the request was made. A
            // single 1 means the signal came before the delete went out.
            pillsClosedWhenSent.push_back(windowsEnded.size());
        }
        co_return;
    };
    store->deleteNote("a");
    clock->advance(3s);
    // A second delete of a note being deleted does not restart its window.
    store->deleteNote("a");
    // Three and two seconds reach the end of the first delete's window. Had the second call
    // restarted it, three more would be needed.
    clock->advance(2s);
    EXPECT_EQ(windowsEnded, std::vector<QString>{"a"});
    EXPECT_EQ(pillsClosedWhenSent, std::vector<std::size_t>{1});
    EXPECT_FALSE(store->notes().contains("a"));
    EXPECT_FALSE(service->noteRecords.contains("a"));
    EXPECT_TRUE(store->outbox().deletes.empty());
    // onRemoved is not called for a delete made through this store.
    EXPECT_TRUE(removed.empty());
    store->deleteNote("unknown");
    EXPECT_TRUE(store->outbox().deletes.empty());
}

// A failed delete keeps the note hidden and queued, whatever the error. Unlike a refused patch,
// even a 403 is tried again.
TEST_F(NotesOutboxFixture, DeleteOutcomes)
{
    struct Case {
        const char *name;
        std::optional<APIError> failure;
        bool gone;
    };
    const Case cases[] = {
        {"done", std::nullopt, true},
        // Deleted elsewhere meanwhile: the service answers 404.
        {"already gone", std::nullopt, true},
        {"offline", APIError::offline(), false},
        {"refused", APIError::server(403, "forbidden", ""), false},
        {"unreadable", APIError::invalidResponse(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        make();
        loaded({"a"});
        if (c.failure) {
            service->failNext("delete", *c.failure);
        }
        store->deleteNote("a");
        // The note goes from the service only after the store has loaded it and begun the delete,
        // as if another device had been quicker.
        if (QByteArray(c.name) == "already gone") {
            service->noteRecords.remove("a");
        }
        clock->advance(5s);
        EXPECT_EQ(service->count("delete"), 1u);
        EXPECT_EQ(store->notes().contains("a"), !c.gone);
        if (!c.gone) {
            // Stalled: hidden and queued; it goes again a second later by
            // itself.
            EXPECT_TRUE(state("a").isDeleting);
            EXPECT_TRUE(store->outbox().deletes.contains("a"));
            // The injected failure was used up by the first request, so the second one succeeds.
            clock->advance(1s);
            EXPECT_EQ(service->count("delete"), 2u);
            EXPECT_FALSE(store->notes().contains("a"));
        }
        EXPECT_TRUE(store->outbox().deletes.empty());
        EXPECT_FALSE(service->noteRecords.contains("a"));
    }
}

TEST_F(NotesOutboxFixture, ADeleteUndoneWhileThePassIsBusyIsNotSent)
{
    make();
    loaded({"a", "b"});
    // Both deletes stall after their windows.
    service->failNext("delete", APIError::offline(), 2);
    store->deleteNote("a");
    store->deleteNote("b");
    clock->advance(5s);
    ASSERT_EQ(store->outbox().deletes, (NotesOutbox::IdSet{"a", "b"}));

    // The retry's pass has taken its copy of the deletes and waits on "a"
    // when the user brings "b" back.
    service->holding = true;
    clock->advance(1s);
    // Deletes go out one after another: only the one for "a" waits, so "b" can still be taken
    // back. The pass has to look at each note again before sending, not rely on its copy of the
    // set.
    ASSERT_EQ(service->heldCount(), 1u);
    store->restoreNow("b");
    service->holding = false;
    service->releaseAll();
    EXPECT_FALSE(store->notes().contains("a"));
    EXPECT_TRUE(store->notes().contains("b"));
    EXPECT_FALSE(state("b").isDeleting);
    EXPECT_TRUE(service->noteRecords.contains("b"));
}

// The delete is queued from the start, so a flush for some other reason must not send it while the
// user can still undo.
TEST_F(NotesOutboxFixture, APassSkipsDeletesWhoseWindowStillRuns)
{
    make();
    loaded({"a"});
    store->deleteNote("a");
    start(store->flush());
    EXPECT_EQ(service->count("delete"), 0u);
}

// The store knows that the create for the second note has not gone out, so the service has nothing
// to delete and both queue entries can be dropped here.
TEST_F(NotesOutboxFixture, ANoteNeverSentIsDeletedHereOnly)
{
    make();
    service->holding = true;
    const QString first = store->create();
    // The running flush picks this one up only on its next pass.
    const QString second = store->create();
    store->deleteNote(second);
    clock->advance(5s);
    EXPECT_FALSE(store->notes().contains(second));
    service->holding = false;
    service->releaseAll();
    // The one create is that of the first note; the second was dropped before its turn came.
    EXPECT_EQ(service->count("create"), 1u);
    EXPECT_EQ(service->count("delete"), 0u);
    EXPECT_TRUE(store->notes().contains(first));
    EXPECT_TRUE(store->outbox().isEmpty());
}

// A delete that overtook the create would find no note on the service, and the create would then
// bring it into being. The delete therefore stays queued until the create is answered.
TEST_F(NotesOutboxFixture, ADeleteWaitsForItsCreateInFlight)
{
    make();
    loaded({"a"});
    service->holding = true;
    const QString made = store->create();
    store->deleteNote(made);
    clock->advance(5s);
    EXPECT_EQ(windowsEnded, std::vector<QString>{made});
    EXPECT_TRUE(store->outbox().deletes.contains(made));
    service->holding = false;
    service->releaseAll();
    EXPECT_EQ(service->count("delete"), 1u);
    EXPECT_FALSE(service->noteRecords.contains(made));
    EXPECT_FALSE(store->notes().contains(made));
    // A fresh load would bring the note back if the service still had it.
    start(store->load());
    EXPECT_FALSE(store->notes().contains(made));
}

TEST_F(NotesOutboxFixture, ADeleteAfterALostCreateAnswerIsSent)
{
    make();
    loaded({"a"});
    // The service makes the note but its answer never arrives.
    service->after = [](const FakeService::Call &call) -> QCoro::Task<> {
        if (call.method == "create") {
            throw APIError::offline();
        }
        co_return;
    };
    // Two notes with unanswered creates: one is deleted in the same run, the other after a
    // restart.
    const QString lost = store->create();
    const QString lostBeforeCrash = store->create();
    service->after = nullptr;
    EXPECT_TRUE(store->outbox().creates.contains(lost));
    EXPECT_TRUE(service->noteRecords.contains(lost));

    store->deleteNote(lost);
    clock->advance(5s);
    // The create is still unconfirmed, but as it may have arrived, the store sends a delete
    // instead of just dropping the note.
    EXPECT_EQ(service->count("delete"), 1u);
    EXPECT_FALSE(service->noteRecords.contains(lost));

    // After a restart nobody knows whether a queued create went out.
    store->saveNow();
    make();
    // The new store sees a queued create and not whether it was sent, so it has to treat the note
    // as one the service may have.
    store->deleteNote(lostBeforeCrash);
    clock->advance(5s);
    EXPECT_FALSE(service->noteRecords.contains(lostBeforeCrash));
    start(store->load());
    EXPECT_FALSE(store->notes().contains(lost));
    EXPECT_FALSE(store->notes().contains(lostBeforeCrash));
}

TEST_F(NotesOutboxFixture, ANoteBeingDeletedIsNotCreated)
{
    make();
    service->failNext("create", APIError::offline());
    const QString made = store->create();
    store->deleteNote(made);
    start(store->flush());
    // The flush passes over the create, because its note is inside an undo window; the one request
    // is the failed first try.
    EXPECT_EQ(service->count("create"), 1u);

    // Its delete goes out first, as the first create may have reached the
    // service; a create sent meanwhile would land after it.
    service->holding = true;
    clock->advance(5s);
    ASSERT_EQ(service->heldCount(), 1u);
    // A flush asked for while the delete waits for its answer must not send the create either.
    start(store->flush());
    service->holding = false;
    service->releaseAll();
    EXPECT_EQ(service->count("create"), 1u);
    EXPECT_FALSE(service->noteRecords.contains(made));
    EXPECT_FALSE(store->notes().contains(made));

    // Undone in time, it is created after all.
    const QString kept = store->create();
    store->deleteNote(kept);
    store->restoreNow(kept);
    start(store->flush());
    EXPECT_TRUE(service->noteRecords.contains(kept));
}

// Quitting ends the undo windows that still run: their deletes go out at once instead of waiting
// for the timer.
TEST_F(NotesOutboxFixture, QuitCommitsEveryPendingDeleteAndWritesTheFile)
{
    make();
    loaded({"a", "b", "c"});
    service->failNext("delete", APIError::offline());
    store->deleteNote("a");
    clock->advance(5s);
    ASSERT_TRUE(state("a").isDeleting);
    store->deleteNote("b");
    // One second is the retry wait for "a", while the window of "b" still has four seconds to run.
    clock->advance(1s);
    // The file is removed so that finding it afterwards proves that committing the deletes wrote
    // it.
    QFile::remove(cacheFile());
    start(store->commitPendingDeletes());
    // The failed delete of "a", its second try and the delete of "b" that no longer waits.
    EXPECT_EQ(service->count("delete"), 3u);
    EXPECT_EQ(store->notes().keys(), QStringList{"c"});
    EXPECT_EQ(cacheOnDisk()->notes.size(), 1);
    EXPECT_EQ(windowsEnded, std::vector<QString>{"a"});
    // This passes the moment at which the window of "b" would have ended; cut short, it must not
    // report its end later.
    clock->advance(10s);
    EXPECT_EQ(windowsEnded, std::vector<QString>{"a"});
}
