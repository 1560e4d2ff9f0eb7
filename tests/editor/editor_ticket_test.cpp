/*
 * Checks how EditorTicket fetches, retries, holds and hands out tickets, on a clock that the tests
 * move by hand. Service supplies the clock, a scripted fetch and the list that records deliveries;
 * keeper() wires all three into a new EditorTicket. A test calls request(), moves time with
 * advance(), then reads the recorded starts and deliveries. No test spins an event loop, so due
 * work has to finish inside advance().
 */
#include "editor/editor_ticket.h"

#include "support/manual_clock.h"

#include <QList>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

constexpr Millis kFetchTime = 100ms;

// A ticket service on virtual time: each fetch takes 100 ms and then answers
// from the script (the last entry repeats).
struct Service {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    QList<std::optional<APIError>> script{std::nullopt};
    QList<Millis> startedAt;
    QStringList delivered;
    int issued = 0;

    // The coroutine and the delivery callback reach back through this, so a Service must stay in
    // place and outlive its keeper. The tests declare it first, which destroys it last.
    EditorTicket::Fetch fetch()
    {
        return [this]() -> QCoro::Task<WSTicket> {
            startedAt.append(clock->now());
            // The start was just appended, so the first fetch reads entry 0. The outcome is fixed
            // before the sleep, so overlapping fetches keep their own results. The script must not
            // be empty, since last() needs an entry.
            const auto outcome = script.size() > startedAt.size() - 1 ? script.at(startedAt.size() - 1) : script.last();
            co_await clock->sleep(kFetchTime);
            if (outcome) {
                throw *outcome;
            }
            // Counts successes only, so a ticket fetched after two failures is still t1.
            ++issued;
            co_return WSTicket{QStringLiteral("t%1").arg(issued), QStringLiteral("wss://s/notes/a")};
        };
    }

    std::unique_ptr<EditorTicket> keeper(EditorTicket::IsGone gone = [](const APIError &e) {
        return e.kind() == APIError::Kind::Unauthorized;
    })
    {
        return std::make_unique<EditorTicket>(clock, fetch(), std::move(gone),
                                              [this](const QString &ticket) { delivered.append(ticket); });
    }
};

TEST(EditorTicket, AFetchedTicketIsFreshBelow240Seconds)
{
    Service service;
    auto keeper = service.keeper();
    keeper->request();
    keeper->request();
    service.clock->advance(kFetchTime);
    ASSERT_EQ(service.startedAt.size(), 1);
    ASSERT_TRUE(keeper->holdsTicket());

    // Held and fresh: no second fetch.
    keeper->request();
    EXPECT_FALSE(keeper->isFetching());

    // Age runs from the ticket's arrival, not from the start of the fetch. At 239.9 s it is still
    // given out, and true leaves it in place for a second call; at exactly 240 s it is refused and
    // dropped.
    service.clock->advance(239'900ms);
    EXPECT_EQ(keeper->takeFresh(true)->ticket, QStringLiteral("t1"));
    EXPECT_EQ(keeper->takeFresh(true)->ticket, QStringLiteral("t1"));
    service.clock->advance(100ms);
    EXPECT_EQ(keeper->takeFresh(true), std::nullopt);
    EXPECT_FALSE(keeper->holdsTicket());
}

TEST(EditorTicket, AStaleTicketIsDroppedByTheNextRequest)
{
    Service service;
    auto keeper = service.keeper();
    keeper->request();
    service.clock->advance(kFetchTime + 240s);
    keeper->request();
    EXPECT_FALSE(keeper->holdsTicket());
    service.clock->advance(kFetchTime);
    EXPECT_EQ(service.startedAt.size(), 2);
    EXPECT_EQ(keeper->takeFresh(false)->ticket, QStringLiteral("t2"));
    EXPECT_EQ(keeper->takeFresh(false), std::nullopt);
}

TEST(EditorTicket, FailuresBackOffUpTo30SecondsWithoutLimit)
{
    Service service;
    service.script = {APIError::offline(), APIError::server(500, {}, {}), APIError::invalidResponse(),
                      APIError::offline(), APIError::offline(), APIError::offline(), APIError::offline(),
                      std::nullopt};
    auto keeper = service.keeper();
    keeper->request();
    service.clock->advance(600s);
    ASSERT_EQ(service.startedAt.size(), 8);
    QList<Millis> pauses;
    for (qsizetype i = 1; i < service.startedAt.size(); ++i) {
        // Two starts lie one fetch and one pause apart: 1.1 s less 0.1 s gives the first pause of
        // 1 s. Doubling would make the sixth pause 32 s, so the cap of 30 s applies.
        pauses.append(service.startedAt.at(i) - service.startedAt.at(i - 1) - kFetchTime);
    }
    EXPECT_EQ(pauses, (QList<Millis>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
    EXPECT_TRUE(keeper->holdsTicket());
    EXPECT_FALSE(keeper->isFetching());
}

TEST(EditorTicket, AFinalFailureEndsTheLoopUntilTheNextRequest)
{
    Service service;
    service.script = {APIError::offline(), APIError::unauthorized()};
    auto keeper = service.keeper();
    keeper->setEditorWaiting(true);
    keeper->request();
    service.clock->advance(600s);
    EXPECT_EQ(service.startedAt.size(), 2);
    EXPECT_FALSE(keeper->isFetching());
    // The page keeps waiting.
    EXPECT_TRUE(keeper->editorWaiting());

    service.script = {std::nullopt};
    keeper->request();
    service.clock->advance(kFetchTime);
    // The waiting flag survived the final failure, so this ticket goes to the page without another
    // setEditorWaiting(true).
    EXPECT_EQ(service.delivered, QStringList{QStringLiteral("t1")});
}

TEST(EditorTicket, CancelDuringAPauseEndsTheLoopAtOnce)
{
    Service service;
    service.script = {APIError::offline()};
    auto keeper = service.keeper();
    keeper->request();
    // Into the 30 s pause after the sixth failure.
    service.clock->advance(6 * kFetchTime + 31s + 5s);
    // Six fetches take 0.6 s and the first five pauses 31 s, so 5 s of the sixth pause have
    // passed. A pause still counts as fetching.
    ASSERT_EQ(service.startedAt.size(), 6);
    ASSERT_TRUE(keeper->isFetching());
    keeper->cancel();
    EXPECT_FALSE(keeper->isFetching());
    service.clock->advance(600s);
    EXPECT_EQ(service.startedAt.size(), 6);

    // A new request starts afresh, with the first pause again.
    keeper->request();
    service.clock->advance(kFetchTime + 1s);
    // One start at once and one 1.1 s later make 6 + 2. Had the 30 s pause carried over, the count
    // would be 7.
    EXPECT_EQ(service.startedAt.size(), 8);
}

TEST(EditorTicket, ANewLoopAfterCancelIsNotClearedByTheOldOne)
{
    Service service;
    // Entries are used in order of start: the cancelled fetch fails and its successor succeeds,
    // both at 100 ms.
    service.script = {APIError::offline(), std::nullopt};
    auto keeper = service.keeper();
    keeper->request();
    // The first fetch is in flight when the owner cancels and asks again.
    keeper->cancel();
    keeper->request();
    service.clock->advance(kFetchTime);
    // The old loop's failure ends only the old loop; the new one fetched.
    EXPECT_EQ(service.startedAt.size(), 2);
    EXPECT_TRUE(keeper->holdsTicket());
    EXPECT_FALSE(keeper->isFetching());
}

TEST(EditorTicket, AFetchCancelledInFlightBringsNoTicket)
{
    Service service;
    auto keeper = service.keeper();
    keeper->setEditorWaiting(true);
    keeper->request();
    keeper->cancel();
    service.clock->advance(kFetchTime);
    // The service answered, but nobody waits for that answer any more.
    EXPECT_EQ(service.issued, 1);
    EXPECT_TRUE(service.delivered.isEmpty());
    EXPECT_FALSE(keeper->holdsTicket());
    EXPECT_FALSE(keeper->isFetching());
}

TEST(EditorTicket, ATicketForAWaitingPageIsDeliveredOnceAndNotKept)
{
    Service service;
    auto keeper = service.keeper();
    keeper->request();
    // Set after the request: what counts is the flag when the ticket arrives, not when the fetch
    // begins.
    keeper->setEditorWaiting(true);
    service.clock->advance(kFetchTime);
    EXPECT_EQ(service.delivered, QStringList{QStringLiteral("t1")});
    EXPECT_FALSE(keeper->editorWaiting());
    EXPECT_EQ(keeper->takeFresh(false), std::nullopt);

    // A page that stopped waiting: the ticket is held instead.
    keeper->request();
    keeper->setEditorWaiting(true);
    keeper->setEditorWaiting(false);
    service.clock->advance(kFetchTime);
    EXPECT_EQ(service.delivered.size(), 1);
    EXPECT_EQ(keeper->takeFresh(false)->ticket, QStringLiteral("t2"));
}

TEST(EditorTicket, DestroyingTheKeeperDuringAPauseEndsItsLoop)
{
    Service service;
    service.script = {APIError::offline()};
    auto keeper = service.keeper();
    keeper->request();
    service.clock->advance(kFetchTime + 500ms);
    keeper.reset();
    service.clock->advance(600s);
    EXPECT_EQ(service.startedAt.size(), 1);
    // Nothing sleeps on the clock any more: the loop neither retried nor began another pause.
    EXPECT_EQ(service.clock->pendingCount(), 0u);
}

} // namespace
} // namespace vx
