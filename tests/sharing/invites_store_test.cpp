/*
 * Pins down how the store merges three sources that may overlap: lists loaded from the service,
 * live events, and answers given by the user. Events and answers change the list at once, and
 * those made while a load is away are applied again over its list, in order, so an older list
 * cannot undo them. A failed answer puts its invitation back unless it had already gone, and a
 * reset cuts off whatever is still away. Replies are queued before the call that consumes them and
 * arrive as the virtual clock advances, so the order of the advances is the scenario.
 */
#include "sharing/invites_store.h"

#include "scripted_invites_api.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::ManualClock;
using test::ScriptedInvitesAPI;
using test::start;

PendingInvite invite(InviteKind kind, const char *id, qint64 createdAt, const char *title = "Plano")
{
    PendingInvite made;
    made.kind = kind;
    made.id = QString::fromLatin1(id);
    made.title = QString::fromUtf8(title);
    made.inviterName = QStringLiteral("Bruno");
    made.createdAt = createdAt;
    return made;
}
PendingInvite note(const char *id, qint64 createdAt, const char *title = "Plano")
{
    return invite(InviteKind::note, id, createdAt, title);
}
PendingInvite folder(const char *id, qint64 createdAt, const char *title = "Obra")
{
    return invite(InviteKind::folder, id, createdAt, title);
}

NoteEvent upsert(const PendingInvite &value)
{
    return NoteEvent{NoteEvent::InviteUpsert{value}};
}
NoteEvent removed(InviteKind kind, const char *id)
{
    return NoteEvent{NoteEvent::InviteRemoved{kind, QString::fromLatin1(id)}};
}

// "note/a", "folder/x": the list as the rows show it.
QStringList keys(const QList<PendingInvite> &list)
{
    QStringList out;
    for (const PendingInvite &item : list) {
        out << QStringLiteral("%1/%2").arg(item.kind == InviteKind::folder ? "folder" : "note", item.id);
    }
    return out;
}

// Reading the value of a finished task rethrows what the coroutine threw. The result is the
// description of an APIError, or an empty string on success; another kind of exception passes
// through and fails the test.
QString error(const std::shared_ptr<test::Started<void>> &task)
{
    try {
        task->value();
    } catch (const APIError &failure) {
        return failure.describe();
    }
    return {};
}

struct InvitesStoreTest : ::testing::Test {
    ManualClock clock;
    std::shared_ptr<ScriptedInvitesAPI> api = std::make_shared<ScriptedInvitesAPI>(clock);
    InvitesStore store{api};
    QStringList arrived;
    // What the list was when each arrival was announced.
    QList<QStringList> listWhenArrived;

    void SetUp() override
    {
        store.onArrived = [this](const PendingInvite &value) {
            arrived << value.id;
            // The list is copied inside the callback, which shows whether the newcomer was already
            // in its sorted place when it was announced.
            listWhenArrived << keys(store.pending());
        };
    }

    // Loads `list` at once.
    void loaded(QList<PendingInvite> list)
    {
        api->loads.push_back({0ms, std::move(list)});
        auto task = start(store.load());
        clock.runDue();
        ASSERT_TRUE(task->done());
    }
    // A list of nullopt makes the load fail. The task is returned still running, and the caller
    // advances the clock by at least "delay" to finish it.
    std::shared_ptr<test::Started<void>> loadAfter(Millis delay, std::optional<QList<PendingInvite>> list)
    {
        api->loads.push_back({delay, std::move(list)});
        return start(store.load());
    }
    // Without a failure the service takes the answer. The invitation leaves the list within this
    // call, before the clock moves.
    std::shared_ptr<test::Started<void>> answerAfter(const PendingInvite &value, bool accept, Millis delay,
                                                     std::optional<APIError> failure = std::nullopt)
    {
        api->replies.push_back({delay, std::move(failure)});
        return start(store.answer(value, accept));
    }
    QStringList pending() const { return keys(store.pending()); }
};

TEST_F(InvitesStoreTest, TheListIsNewestFirstThenByIdAndTiesKeepTheirArrivalOrder)
{
    const struct {
        const char *name;
        QList<PendingInvite> arriving;
        // Time decides first, then id whatever the kind: at time 5, note a and note b come before
        // folder c. When both are equal the kind does not break the tie, so a note and a folder
        // with id x stay in the order they arrived.
        QStringList expected;
    } cases[] = {
        {"newest first", {note("a", 1), note("b", 3), folder("c", 2)}, {"note/b", "folder/c", "note/a"}},
        {"same time: by id", {note("b", 5), folder("c", 5), note("a", 5)}, {"note/a", "note/b", "folder/c"}},
        {"a newer one first whatever its id", {note("a", 1), note("z", 2)}, {"note/z", "note/a"}},
        {"same time and id: as they came (folder first)", {folder("x", 5), note("x", 5)}, {"folder/x", "note/x"}},
        {"same time and id: as they came (note first)", {note("x", 5), folder("x", 5)}, {"note/x", "folder/x"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One by one over the socket, and all at once from a load.
        store.reset();
        for (const PendingInvite &value : c.arriving) {
            store.apply(upsert(value));
        }
        EXPECT_EQ(pending(), c.expected);
        store.reset();
        loaded(c.arriving);
        EXPECT_EQ(pending(), c.expected);
    }

    // A removal keeps the others where they are.
    store.reset();
    // Folder x and note x tie on time and id, so only their present order separates them, and
    // removing note a must not disturb it.
    loaded({folder("x", 5), note("x", 5), note("a", 9)});
    store.apply(removed(InviteKind::note, "a"));
    EXPECT_EQ(pending(), (QStringList{"folder/x", "note/x"}));
}

TEST_F(InvitesStoreTest, LiveEventsAddReplaceAndRemoveByKey)
{
    const PendingInvite renamed = [] {
        PendingInvite value = note("a", 1, "Plano novo");
        value.inviterName = QStringLiteral("Bia");
        return value;
    }();
    // Each case starts from folder b at time 2 and note a at time 1. Folder n, also at time 2,
    // ties with b and follows it by id; folder a ties with note a on both and follows it as the
    // later arrival. Replacing an invitation changes the list but announces nothing, and an
    // identical copy does neither.
    const struct {
        const char *name;
        NoteEvent event;
        QStringList expected;
        QStringList arrived;
        int changes;
    } cases[] = {
        {"a new key", upsert(folder("n", 2)), {"folder/b", "folder/n", "note/a"}, {"n"}, 1},
        {"an older new key", upsert(note("0", 0)), {"folder/b", "note/a", "note/0"}, {"0"}, 1},
        {"an existing key is replaced", upsert(renamed), {"folder/b", "note/a"}, {}, 1},
        {"the same id of the other kind is new", upsert(folder("a", 1)), {"folder/b", "note/a", "folder/a"}, {"a"}, 1},
        {"an unchanged upsert", upsert(note("a", 1)), {"folder/b", "note/a"}, {}, 0},
        {"a removal", removed(InviteKind::folder, "b"), {"note/a"}, {}, 1},
        {"a removal of an unknown key", removed(InviteKind::folder, "a"), {"folder/b", "note/a"}, {}, 0},
        {"another event", NoteEvent{NoteEvent::Removed{QStringLiteral("a")}}, {"folder/b", "note/a"}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        loaded({note("a", 1), folder("b", 2)});
        // Cleared after the load, as the spy is created after it, so that only the event under
        // test is counted.
        arrived.clear();
        listWhenArrived.clear();
        QSignalSpy changes(&store, &InvitesStore::pendingChanged);

        store.apply(c.event);
        EXPECT_EQ(pending(), c.expected);
        EXPECT_EQ(arrived, c.arrived);
        EXPECT_EQ(changes.count(), c.changes);
        if (!c.arrived.isEmpty()) {
            EXPECT_EQ(listWhenArrived, QList<QStringList>{c.expected}) << "announced before sorting";
        }
    }
    // The new values win.
    store.reset();
    loaded({note("a", 1)});
    store.apply(upsert(renamed));
    ASSERT_EQ(store.pending().size(), 1);
    EXPECT_EQ(store.pending().front(), renamed);
}

TEST_F(InvitesStoreTest, EventsDuringALoadTakeEffectAtOnceAndAgainOverItsAnswer)
{
    loaded({note("old", 1)});
    // The service made its list before both events.
    auto load = loadAfter(100ms, QList<PendingInvite>{note("old", 1), note("gone", 2)});
    clock.advance(10ms);
    store.apply(upsert(folder("new", 3)));
    store.apply(removed(InviteKind::note, "old"));
    // The event adds the new folder and removes "old" without waiting for the load.
    EXPECT_EQ(pending(), (QStringList{"folder/new"}));
    EXPECT_EQ(arrived, (QStringList{"new"}));

    clock.advance(90ms);
    ASSERT_TRUE(load->done());
    // The answer lists gone and old; replaying the two events over it adds new and drops old,
    // which leaves new at time 3 above gone at time 2.
    EXPECT_EQ(pending(), (QStringList{"folder/new", "note/gone"}));
    EXPECT_EQ(arrived, (QStringList{"new"})) << "a replayed event is announced again";

    // The buffer ended with the load: a later list is taken as it is.
    loaded({note("old", 1)});
    // A buffer kept past its load would have dropped old again and added new.
    EXPECT_EQ(pending(), (QStringList{"note/old"}));
}

TEST_F(InvitesStoreTest, OverlappingLoadsEndOnTheSameListAndThenForgetTheirEvents)
{
    const QList<PendingInvite> before{note("a", 1)};
    auto first = loadAfter(100ms, before);
    auto second = loadAfter(200ms, QList<PendingInvite>{note("a", 1), folder("c", 3)});
    clock.advance(50ms);
    store.apply(upsert(note("b", 2)));
    store.apply(removed(InviteKind::note, "a"));

    clock.advance(50ms);
    ASSERT_TRUE(first->done());
    // The first answer holds only a; the replay adds b and removes a. The events have to be kept
    // after this, because the second load is still away.
    EXPECT_EQ(pending(), (QStringList{"note/b"}));
    clock.advance(100ms);
    ASSERT_TRUE(second->done());
    // The second answer brings a and c, and the same replay removes a and puts b, at time 2, below
    // c, at time 3.
    EXPECT_EQ(pending(), (QStringList{"folder/c", "note/b"}));

    loaded(before);
    // With no load left the removal of a is forgotten, so a fresh list may contain it again.
    EXPECT_EQ(pending(), (QStringList{"note/a"}));
}

TEST_F(InvitesStoreTest, AResetDropsTheAnswerOfALoadInFlightAndAFailedLoadChangesNothing)
{
    auto dropped = loadAfter(100ms, QList<PendingInvite>{note("a", 1)});
    clock.advance(50ms);
    store.apply(upsert(note("b", 2)));
    // The reset comes at 50 ms, halfway through the load. It empties the list, and both the late
    // answer and the buffered b must stay out of the next state.
    store.reset();
    EXPECT_TRUE(store.pending().isEmpty());
    clock.advance(50ms);
    ASSERT_TRUE(dropped->done());
    EXPECT_TRUE(store.pending().isEmpty());

    loaded({note("a", 1)});
    QSignalSpy changes(&store, &InvitesStore::pendingChanged);
    auto failed = loadAfter(10ms, std::nullopt);
    clock.advance(10ms);
    ASSERT_TRUE(failed->done());
    // A failed load finishes normally instead of throwing, so a caller cannot learn of the failure
    // from the task.
    EXPECT_NO_THROW(failed->value());
    EXPECT_EQ(pending(), (QStringList{"note/a"}));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(InvitesStoreTest, AnAnswerRemovesAtOnceAndOnlyARealRefusalPutsItBack)
{
    // A 404 counts as settled, since the invitation no longer exists, so it stays away and nothing
    // is thrown. The other failures restore it and are thrown to the caller. If an event has
    // already brought it back, restoring must not add a second copy.
    const struct {
        const char *name;
        std::optional<APIError> failure;
        // A live event brings the invitation back while the answer is away.
        bool backMeanwhile;
        QStringList after;
        QString thrown;
    } cases[] = {
        {"accepted", std::nullopt, false, {"note/c", "note/a"}, {}},
        {"already gone (404)", APIError::server(404, "not_found", "não há convite"), false, {"note/c", "note/a"}, {}},
        {"refused", APIError::server(500, "internal", "falhou"), false, {"note/c", "note/b", "note/a"},
         APIError::server(500, "internal", "falhou").describe()},
        {"offline", APIError::offline(), false, {"note/c", "note/b", "note/a"}, APIError::offline().describe()},
        {"refused, back meanwhile", APIError::server(409, "busy", "ocupado"), true, {"note/c", "note/b", "note/a"},
         APIError::server(409, "busy", "ocupado").describe()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        loaded({note("a", 1), note("b", 2), note("c", 3)});
        QSignalSpy answering(&store, &InvitesStore::answeringChanged);

        auto task = answerAfter(note("b", 2), true, 100ms, c.failure);
        EXPECT_EQ(pending(), (QStringList{"note/c", "note/a"}));
        EXPECT_TRUE(store.isAnswering({InviteKind::note, QStringLiteral("b")}));
        if (c.backMeanwhile) {
            clock.advance(50ms);
            store.apply(upsert(note("b", 2)));
        }
        // When the event came at 50 ms this ends at 150 ms, still past the reply at 100 ms.
        clock.advance(100ms);
        ASSERT_TRUE(task->done());
        EXPECT_EQ(pending(), c.after);
        EXPECT_TRUE(store.answering().isEmpty());
        // Once when the answer starts and once when it ends, whatever its outcome.
        EXPECT_EQ(answering.count(), 2);
        EXPECT_EQ(error(task), c.thrown);
    }
    // One request for each case; the api is shared by the cases and a store reset does not clear
    // its record.
    EXPECT_EQ(api->answersSent.size(), 5);
}

TEST_F(InvitesStoreTest, ASecondAnswerWhileOneIsAwayIsIgnored)
{
    loaded({note("a", 1)});
    auto first = answerAfter(note("a", 1), true, 100ms);
    // The invitation came back over the socket meanwhile; its row is busy.
    store.apply(upsert(note("a", 1)));
    // The second choice is the opposite one, so had it been sent it would show as a decline. It
    // finishes at once, without an error and without touching the row.
    auto second = start(store.answer(note("a", 1), false));
    EXPECT_TRUE(second->done());
    EXPECT_NO_THROW(second->value());
    EXPECT_EQ(api->answersSent, (QStringList{"accept note/a"}));
    EXPECT_EQ(pending(), (QStringList{"note/a"}));
    clock.advance(100ms);
    EXPECT_TRUE(first->done());
}

// The service may have made a load's list before it took an answer given
// while the load was away: that list must not bring the answered invitation
// back, unless the service announces it again afterwards.
TEST_F(InvitesStoreTest, AnAnswerGivenDuringALoadIsNotUndoneByIt)
{
    const QList<PendingInvite> older{note("a", 1), note("b", 2)};
    // The load is due at 100 ms, while the answer starts at 10 ms and its reply comes at 30 ms. An
    // announcement from before the answer must not return in the replay, but one from after it
    // must. A refusal also cancels the remembered removal, so the invitation from the older list
    // stays.
    const struct {
        const char *name;
        // Events of the socket before the answer and after it.
        QList<NoteEvent> before, after;
        std::optional<APIError> failure;
        QStringList expected;
    } cases[] = {
        {"accepted", {}, {}, std::nullopt, {"note/b"}},
        {"announced before the answer", {upsert(note("a", 1))}, {}, std::nullopt, {"note/b"}},
        {"announced again after the answer", {}, {upsert(note("a", 1))}, std::nullopt, {"note/b", "note/a"}},
        {"refused: put back", {}, {}, APIError::server(500, "internal", "falhou"), {"note/b", "note/a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        auto load = loadAfter(100ms, older);
        clock.advance(10ms);
        for (const NoteEvent &event : c.before) {
            store.apply(event);
        }
        auto answer = answerAfter(note("a", 1), true, 20ms, c.failure);
        clock.advance(30ms);
        ASSERT_TRUE(answer->done());
        for (const NoteEvent &event : c.after) {
            store.apply(event);
        }
        // The clock stood at 40 ms, so this reaches exactly the moment the load's list arrives.
        clock.advance(60ms);
        ASSERT_TRUE(load->done());
        EXPECT_EQ(pending(), c.expected);
    }
    // Answers remembered during a load are forgotten with it.
    loaded(older);
    EXPECT_EQ(pending(), (QStringList{"note/b", "note/a"}));
}

TEST_F(InvitesStoreTest, ARefusalAfterASignOutDoesNotReachTheNextAccount)
{
    loaded({note("a", 1)});
    auto task = answerAfter(note("a", 1), false, 100ms, APIError::unauthorized());
    // The answer is still away when the store is emptied and another account's list is loaded. Its
    // refusal at 100 ms must not put note a into that list or leave it marked as being answered.
    store.reset();
    loaded({folder("z", 5)});
    clock.advance(100ms);
    ASSERT_TRUE(task->done());
    EXPECT_EQ(pending(), (QStringList{"folder/z"}));
    EXPECT_TRUE(store.answering().isEmpty());
}

TEST(InvitesStoreWithoutService, LoadsAndAnswersNothing)
{
    InvitesStore store(nullptr);
    auto load = start(store.load());
    EXPECT_TRUE(load->done());
    store.apply(upsert(note("a", 1)));
    auto answer = start(store.answer(note("a", 1), true));
    EXPECT_TRUE(answer->done());
    EXPECT_NO_THROW(answer->value());
    // Live events still work without a service, but an answer cannot be sent, so the invitation
    // stays instead of being removed at once.
    EXPECT_EQ(keys(store.pending()), (QStringList{"note/a"}));
    EXPECT_TRUE(store.answering().isEmpty());
}

} // namespace
} // namespace vx
