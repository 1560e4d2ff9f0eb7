/*
 * Checks content search on two levels: a client that caches answers by query and scope, and a
 * ContentSearch that waits for typing to pause, drops outdated requests and publishes results with
 * the query and scope they belong to. The tests share a fixture with a fake API and a manual
 * clock, so time moves only when a test advances it. Requests are answered by their index in
 * searchCalls, which lets a test reply late, out of order or with a failure. The last case checks
 * which item a result opens.
 */
#include "library/content_search.h"

#include "support/fake_activity_search_api.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeActivitySearchAPI;
using vx::test::ManualClock;

namespace {

// The title doubles as the note id, so one string identifies a result in comparisons.
SearchResult hit(const QString &title)
{
    SearchResult result;
    result.noteId = title;
    result.title = title;
    return result;
}

// Members are initialised in declaration order: the client is built from the API and the clock, so
// it has to come after both.
struct SearchTest : ::testing::Test {
    std::shared_ptr<FakeActivitySearchAPI> api = std::make_shared<FakeActivitySearchAPI>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SearchClient> client =
        std::make_shared<SearchClient>(api, [clock = clock] { return clock->wallMillis(); });

    // Asks the client and answers at once when the request reaches the fake.
    QList<SearchResult> ask(const QString &q, const SearchScope &scope = SearchScope::all())
    {
        // A cached answer leaves the call count unchanged. If the count grows, the new request
        // sits at index before and is answered there.
        const std::size_t before = api->searchCalls.size();
        auto asked = test::start(client->results(q, scope));
        if (api->searchCalls.size() > before) {
            api->answerSearch(before, {hit(q)});
        }
        EXPECT_TRUE(asked->done());
        return asked->value();
    }
};

TEST_F(SearchTest, TheCacheServesAnAnswerFor60SecondsAndKeysByScope)
{
    ask("plano");
    EXPECT_EQ(api->searchCalls.size(), 1u);
    EXPECT_EQ(api->searchCalls[0].limit, 30);
    // The age counts from when the answer was stored, and being served does not renew it: the hit
    // at 60 000 ms doesn't save the entry at 60 001 ms.
    clock->advance(60s);
    ask("plano");
    EXPECT_EQ(api->searchCalls.size(), 1u) << "exactly 60 s old is still served";
    ask("plano", SearchScope::folder("f1"));
    EXPECT_EQ(api->searchCalls.size(), 2u) << "another scope is another entry";
    clock->advance(1ms);
    ask("plano");
    EXPECT_EQ(api->searchCalls.size(), 3u) << "older than 60 s is asked again";
}

TEST_F(SearchTest, The21stQueryDropsTheFirstStoredEvenIfItWasJustServed)
{
    for (int i = 0; i < 20; ++i) {
        ask(QString("q%1").arg(i));
    }
    // This hit sends no request and does not move q0 back in the queue. Entries leave in the order
    // they were stored, so q20 pushes out q0.
    ask("q0");
    EXPECT_EQ(api->searchCalls.size(), 20u);
    ask("q20");
    EXPECT_EQ(client->size(), 20);
    // q1 has to be checked before q0: asking for q0 stores it again in a full cache, which would
    // push out q1.
    ask("q1");
    EXPECT_EQ(api->searchCalls.size(), 21u);
    ask("q0");
    EXPECT_EQ(api->searchCalls.size(), 22u);
}

TEST_F(SearchTest, FailuresAreNeverCachedAndConcurrentAsksLeaveOneEntry)
{
    auto failing = test::start(client->results("plano", SearchScope::all()));
    api->failSearch(0, APIError::offline());
    EXPECT_TRUE(failing->done());
    EXPECT_EQ(client->size(), 0);
    ask("plano");
    EXPECT_EQ(api->searchCalls.size(), 2u);

    // Two equal questions at the same time are not merged; both reach the API, as calls 2 and 3.
    // The later answer replaces the earlier one, so the cache holds "plano" and a single "ata".
    auto first = test::start(client->results("ata", SearchScope::all()));
    auto second = test::start(client->results("ata", SearchScope::all()));
    api->answerSearch(2, {hit("one")});
    api->answerSearch(3, {hit("two")});
    EXPECT_EQ(client->size(), 2);
    // A fresh request would have been answered with "ata" by ask(), so "two" can only come from
    // the cache.
    EXPECT_EQ(ask("ata"), QList{hit("two")});
}

TEST_F(SearchTest, ClearingForgetsAnswersAndTheAnswerOfARequestUnderWay)
{
    ask("plano");
    auto pending = test::start(client->results("ata", SearchScope::all()));
    // Clearing does not cancel the request: its caller still gets the answer, but the answer is
    // not stored, since it belongs to the time before the clear.
    client->clear();
    api->answerSearch(1, {hit("ata")});
    EXPECT_EQ(pending->value(), QList{hit("ata")});
    EXPECT_EQ(client->size(), 0);
    ask("plano");
    EXPECT_EQ(api->searchCalls.size(), 3u);
}

TEST_F(SearchTest, ABurstOfKeystrokesSendsOneRequestForTheTrimmedFinalText)
{
    ContentSearch search(client, clock);
    QSignalSpy searching(&search, &ContentSearch::searchingChanged);
    // Updates come at 0, 100, 200, 300 and 400 ms, each before the 150 ms wait of the previous one
    // is over. The loop ends at 500 ms, so the last 50 ms complete the wait for the final text.
    for (const char *typed : {"p", "pl", "pla", "plan", " plano \n"}) {
        search.update(typed, SearchScope::folder("f1"));
        clock->advance(100ms);
    }
    // Searching is already true during the wait, before a request exists.
    EXPECT_TRUE(search.searching());
    clock->advance(50ms);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    EXPECT_EQ(api->searchCalls[0].query, "plano");
    EXPECT_EQ(api->searchCalls[0].scope, SearchScope::folder("f1"));
    api->answerSearch(0, {hit("Plano")});
    EXPECT_EQ(search.results(), QList{hit("Plano")});
    EXPECT_EQ(search.resultsQuery(), "plano");
    EXPECT_EQ(search.resultsScope(), SearchScope::folder("f1"));
    EXPECT_FALSE(search.searching());
    // One change to true and one back to false; the keystrokes in between do not signal again.
    EXPECT_EQ(searching.count(), 2);
}

TEST_F(SearchTest, AShortQueryEmptiesTheResultsAndDropsTheSearchUnderWay)
{
    ContentSearch search(client, clock);
    search.update("plano", SearchScope::all());
    clock->advance(150ms);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    // The emoji takes two UTF-16 units in a QString but is one character once trimmed, and it
    // counts as too short. The results are settled at once, without the delay.
    search.update(" 😀 ", SearchScope::all());
    EXPECT_FALSE(search.searching());
    EXPECT_EQ(search.resultsQuery(), "😀");
    // The answer to "plano" arrives after its query was replaced and must not touch the results.
    api->answerSearch(0, {hit("late")});
    EXPECT_TRUE(search.results().isEmpty());
    EXPECT_EQ(search.resultsQuery(), "😀");
    // The extra second shows that the short query left no delayed request behind.
    clock->advance(1s);
    EXPECT_EQ(api->searchCalls.size(), 1u);
}

TEST_F(SearchTest, FailuresEmptyTheResultsAndOnlyOfflineSetsTheFlag)
{
    ContentSearch search(client, clock);
    search.update("plano", SearchScope::board("b1"));
    clock->advance(150ms);
    api->answerSearch(0, {hit("Plano")});
    search.update("ata", SearchScope::all());
    clock->advance(150ms);
    api->failSearch(1, APIError::offline());
    EXPECT_TRUE(search.offline());
    EXPECT_TRUE(search.failed());
    EXPECT_TRUE(search.results().isEmpty());
    EXPECT_EQ(search.resultsQuery(), "ata");
    // A failure moves resultsQuery on to "ata" but leaves the scope of the last successful answer
    // in place; only the success at the end sets it to all.
    EXPECT_EQ(search.resultsScope(), SearchScope::board("b1"));
    // The same query is asked again: the failure was not kept.
    search.update("ata ", SearchScope::all());
    clock->advance(150ms);
    ASSERT_EQ(api->searchCalls.size(), 3u);
    // A server error clears the offline flag left by the previous failure, while failed stays set.
    api->failSearch(2, APIError::server(500, "boom", ""));
    EXPECT_FALSE(search.offline());
    EXPECT_TRUE(search.failed()) << "an empty answer of a failure must not read as nothing found";
    search.update("ata", SearchScope::all());
    clock->advance(150ms);
    api->answerSearch(3, {hit("Ata")});
    EXPECT_FALSE(search.failed());
    EXPECT_EQ(search.results(), QList{hit("Ata")});
    EXPECT_EQ(search.resultsScope(), SearchScope::all());
}

TEST_F(SearchTest, ACancelledSearchNeverSetsOffline)
{
    ContentSearch search(client, clock);
    search.update("plano", SearchScope::all());
    clock->advance(150ms);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    // The new query cancels the request under way, and that failure must be ignored. Searching
    // stays true because the new query is now waiting.
    search.update("planos", SearchScope::all());
    EXPECT_FALSE(search.offline()) << "the cancelled request failed as offline";
    EXPECT_TRUE(search.searching());
}

TEST_F(SearchTest, AReleasedSearchStillFillsTheCache)
{
    auto search = std::make_unique<ContentSearch>(client, clock);
    search->update("plano", SearchScope::all());
    // The search object is gone before its 150 ms are over, yet the request is still sent and its
    // answer cached. The work left behind must therefore not reach back into the destroyed object.
    search.reset();
    clock->advance(150ms);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    api->answerSearch(0, {hit("Plano")});
    EXPECT_EQ(client->size(), 1);
}

TEST(SearchResultItem, KindsOpenTheirItems)
{
    SearchResult result;
    result.title = "t";
    EXPECT_EQ(item(result), std::nullopt);
    result.noteId = "n1";
    EXPECT_EQ(item(result), TabItem::sticky("n1"));
    result.kind = "board";
    EXPECT_EQ(item(result), TabItem::board("n1"));
    // An unknown kind, like a missing one, is treated as a sticky.
    result.kind = "whatever";
    EXPECT_EQ(item(result), TabItem::sticky("n1"));
    // A project is opened by its folder, so the note id that is still set does not help until a
    // folder is given.
    result.kind = "project";
    EXPECT_EQ(item(result), std::nullopt);
    result.folder = ActivityItem::FolderRef{"f1", "Time"};
    EXPECT_EQ(item(result), TabItem::project("f1"));
}

} // namespace
