/*
 * Drives an ActivityFeed against a fake API that records each request and replies only when the
 * test says so, which lets a test choose the order of answers and failures. A call on the feed is
 * begun with test::start, and its request is then answered or failed by its index in
 * activityCalls, counting from 0 for the first one. The tests therefore depend on how many
 * requests have gone out before. Lists are built newest first and compared by id, together with
 * the cursor for older items and the loading, offline and unavailable flags.
 */
#include "library/activity_feed.h"

#include "support/fake_activity_search_api.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeActivitySearchAPI;

namespace {

// Only the id and the time differ between items, so what a merge keeps or drops can depend on
// nothing else here.
ActivityItem event(const QString &id, qint64 at)
{
    ActivityItem item;
    item.id = id;
    item.kind = ActivityItem::Kind::edited;
    item.actor = {"u2", "Ana", std::nullopt, false};
    item.at = at;
    return item;
}

// Items named prefix+n at n, for n from `newest` down to `oldest`.
QList<ActivityItem> run(const QString &prefix, int newest, int oldest)
{
    // Both ends are included: run("l", 5, 1) gives l5, l4, l3, l2, l1 at times 5 to 1. Numbers may
    // go below zero, as in run("m", 0, -4), which gives m0 to m-4 and so continues in time right
    // under l1.
    QList<ActivityItem> items;
    for (int n = newest; n >= oldest; --n) {
        items.append(event(prefix + QString::number(n), n));
    }
    return items;
}

// Keeps order and repeats, so a comparison of ids also catches an item shown twice or in the wrong
// place.
QStringList ids(const QList<ActivityItem> &items)
{
    QStringList result;
    for (const auto &item : items) {
        result.append(item.id);
    }
    return result;
}

// The feed is built from api, so api has to be declared before it. GoogleTest makes a new fixture
// for each test, which is why request indexes start again at 0.
struct ActivityFeedTest : ::testing::Test {
    std::shared_ptr<FakeActivitySearchAPI> api = std::make_shared<FakeActivitySearchAPI>();
    ActivityFeed feed{api};
    const ActivityTarget note = ActivityTarget::note("n1");

    // The feed showing l5…l1 with the cursor "c".
    void loadFirstPage()
    {
        // Showing the target sends the request that the next line answers; the index is taken from
        // the end of the list, so it is the newest one.
        test::start(feed.show(note));
        api->answer(api->activityCalls.size() - 1, {run("l", 5, 1), QString("c")});
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_EQ(ids(feed.items()), ids(run("l", 5, 1)));
        ASSERT_FALSE(feed.loading());
    }
};

TEST_F(ActivityFeedTest, ARefreshMergesTheNewestPageAboveWhatItReaches)
{
    // Each row refreshes a feed that shows l5 to l1 with the cursor "c". Where loaded items stay,
    // "c" stays too, since it continues from the end of the list; where the page replaces them
    // all, its own cursor is taken. In the last row the page n7 to n4 covers times 7 to 4, so l5,
    // which it lacks, is dropped, while l4 shares the oldest time and stays with l3 to l1.
    const struct {
        const char *name;
        QList<ActivityItem> page;
        std::optional<QString> pageNext;
        QStringList expected;
        std::optional<QString> expectedNext;
        bool notifies;
    } cases[] = {
        {"the same page", run("l", 5, 1), QString("c"), ids(run("l", 5, 1)), QString("c"), false},
        {"overlapping the newest", run("n", 7, 6) + run("l", 5, 5), QString("p"),
         ids(run("n", 7, 6) + run("l", 5, 1)), QString("c"), true},
        {"nothing older", run("n", 7, 6), std::nullopt, ids(run("n", 7, 6)), std::nullopt, true},
        {"empty with a cursor", {}, QString("p"), ids(run("l", 5, 1)), QString("c"), false},
        {"empty, nothing older", {}, std::nullopt, {}, std::nullopt, true},
        // More than a page of new events: the loaded pages would sit under a
        // gap no cursor fills, so the page and its cursor replace them.
        {"not reaching the loaded items", run("n", 60, 11), QString("p"), ids(run("n", 60, 11)), QString("p"), true},
        {"reaching them by time only", run("n", 60, 12) + QList{event("x5", 5)}, QString("p"),
         ids(run("n", 60, 12) + QList{event("x5", 5)} + run("l", 5, 1)), QString("c"), true},
        // A loaded item of the page's oldest millisecond that the page does
        // not hold may lie just past its end: it stays, once.
        {"sharing the page's oldest millisecond", run("n", 7, 6) + QList{event("s5", 5)}, QString("p"),
         ids(run("n", 7, 6) + QList{event("s5", 5)} + run("l", 5, 1)), QString("c"), true},
        {"inside the page's time span", run("n", 7, 4), QString("p"), ids(run("n", 7, 4) + run("l", 4, 1)),
         QString("c"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by all rows, so its record is emptied to make the first page request
        // 0 and the refresh request 1 in each of them.
        api->activityCalls.clear();
        ActivityFeed fresh{api};
        test::start(fresh.show(note));
        api->answer(0, {run("l", 5, 1), QString("c")});
        // Attached after the first page has arrived, so that only signals from the refresh are
        // counted.
        QSignalSpy changed(&fresh, &ActivityFeed::itemsChanged);
        auto refreshing = test::start(fresh.refresh());
        // Stops the test before the lines below index a request that was not made.
        ASSERT_EQ(api->activityCalls.size(), 2u);
        // A refresh asks from the newest item, without a cursor, even though the feed holds "c".
        // The limit of 50 is also the size of the full pages in the table: n60 to n11 is 50 items.
        EXPECT_EQ(api->activityCalls[1].before, std::nullopt);
        EXPECT_EQ(api->activityCalls[1].limit, 50);
        api->answer(1, {c.page, c.pageNext});
        EXPECT_TRUE(refreshing->done());
        EXPECT_EQ(ids(fresh.items()), c.expected);
        EXPECT_EQ(fresh.next(), c.expectedNext);
        // A refresh that leaves the list as it was must stay silent, as with the same page or an
        // empty page that has a cursor.
        EXPECT_EQ(changed.count(), c.notifies ? 1 : 0);
        EXPECT_FALSE(fresh.loading());
    }
}

TEST_F(ActivityFeedTest, ARefreshOverlappingTheFirstPageKeepsTwoOlderPagesAndTheirCursor)
{
    // The first page is request 0, so the two older pages are requests 1 and 2 and the refresh is
    // 3.
    loadFirstPage();
    test::start(feed.loadMore());
    EXPECT_EQ(api->activityCalls.back().before, "c");
    api->answer(1, {run("m", 0, -4), QString("d")});
    test::start(feed.loadMore());
    api->answer(2, {run("o", -5, -9), QString("e")});
    test::start(feed.refresh());
    // The page ends at l4, inside the first loaded page, so everything below it is still joined to
    // it without a gap.
    api->answer(3, {run("n", 7, 6) + run("l", 5, 4), QString("p")});
    EXPECT_EQ(ids(feed.items()), ids(run("n", 7, 6) + run("l", 5, 1) + run("m", 0, -4) + run("o", -5, -9)));
    // The cursor must remain that of the oldest page loaded. Taking "p" would continue from just
    // below l4 and ask again for items already in the list.
    EXPECT_EQ(feed.next(), "e");
}

TEST_F(ActivityFeedTest, LoadMoreAppendsUnseenItemsAndFollowsTheCursor)
{
    loadFirstPage();
    test::start(feed.loadMore());
    ASSERT_TRUE(feed.loading());
    // While loading, and without a cursor, nothing more is asked.
    test::start(feed.loadMore());
    // Request 0 was the first page and request 1 the load still waiting, so the second loadMore
    // added none.
    EXPECT_EQ(api->activityCalls.size(), 2u);
    // The page repeats l1, which the feed already shows; it must appear once, with m0 and m-1
    // after it.
    api->answer(1, {QList{event("l1", 1)} + run("m", 0, -1), std::nullopt});
    EXPECT_EQ(ids(feed.items()), ids(run("l", 5, 1) + run("m", 0, -1)));
    EXPECT_EQ(feed.next(), std::nullopt);
    EXPECT_FALSE(feed.loading());
    // The last page came without a cursor, so there is nothing to follow and the count stays at 2.
    test::start(feed.loadMore());
    EXPECT_EQ(api->activityCalls.size(), 2u);
}

TEST_F(ActivityFeedTest, StaleAnswersAndFailuresChangeWhatTheRulesSay)
{
    using Act = std::function<void(FakeActivitySearchAPI &, ActivityFeed &)>;
    // Each act starts with l5 to l1 and the cursor "c" loaded by request 0, so the first request
    // it causes is 1 and the next is 2.
    const struct {
        const char *name;
        Act act;
        QStringList items;
        std::optional<QString> next;
        bool offline;
        bool unavailable;
        bool loading;
    } cases[] = {
        {"an answer after the target changed is dropped whole",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             // The refresh is request 1 and the folder's own is request 2. Only the first is
             // answered, so n9 must not appear and the feed is still loading.
             test::start(feed.refresh());
             test::start(feed.show(ActivityTarget::folder("f1")));
             api.answer(1, {run("n", 9, 9), QString("p")});
         },
         {}, std::nullopt, false, false, true},
        {"404 on refresh empties the feed",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             test::start(feed.refresh());
             api.fail(1, APIError::server(404, "not_found", "gone"));
         },
         {}, std::nullopt, false, true, false},
        {"404 on load more only ends the load",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             // The same status that empties the feed on a refresh leaves the list, the cursor and
             // the unavailable flag alone when it comes for an older page.
             test::start(feed.loadMore());
             api.fail(1, APIError::server(404, "not_found", "gone"));
         },
         ids(run("l", 5, 1)), QString("c"), false, false, false},
        {"offline keeps the list",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             test::start(feed.refresh());
             api.fail(1, APIError::offline());
         },
         ids(run("l", 5, 1)), QString("c"), true, false, false},
        {"offline on load more sets the flag",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             test::start(feed.loadMore());
             api.fail(1, APIError::offline());
         },
         ids(run("l", 5, 1)), QString("c"), true, false, false},
        {"another status changes nothing",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             test::start(feed.refresh());
             api.fail(1, APIError::server(500, "boom", ""));
         },
         ids(run("l", 5, 1)), QString("c"), false, false, false},
        {"a cancelled refresh ignores its failure",
         [](FakeActivitySearchAPI &, ActivityFeed &feed) {
             CancelSource cancel;
             // The request is never answered: cancelling alone has to end the load, without
             // setting the offline flag.
             test::start(feed.refresh(cancel.token()));
             cancel.cancel();
         },
         ids(run("l", 5, 1)), QString("c"), false, false, false},
        {"load more drops a page whose cursor a refresh replaced",
         [](FakeActivitySearchAPI &api, ActivityFeed &feed) {
             test::start(feed.loadMore());
             test::start(feed.refresh());
             // The later request is answered first. Its page n6 has no cursor and replaces the
             // whole list, so the older page, asked for with "c", no longer continues anything and
             // m0 is dropped.
             api.answer(2, {run("n", 6, 6), std::nullopt});
             api.answer(1, {run("m", 0, 0), std::nullopt});
         },
         {"n6"}, std::nullopt, false, false, false},
        {"showing the same target keeps the list while it refreshes",
         [](FakeActivitySearchAPI &, ActivityFeed &feed) { test::start(feed.show(ActivityTarget::note("n1"))); },
         ids(run("l", 5, 1)), QString("c"), false, false, true},
        {"showing none empties the feed and asks nothing",
         [](FakeActivitySearchAPI &, ActivityFeed &feed) { test::start(feed.show(std::nullopt)); }, {},
         std::nullopt, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fake of its own for each row starts the indexes at 0 and keeps a request left open by
        // one row away from the next.
        auto fake = std::make_shared<FakeActivitySearchAPI>();
        ActivityFeed fresh{fake};
        test::start(fresh.show(note));
        fake->answer(0, {run("l", 5, 1), QString("c")});
        c.act(*fake, fresh);
        EXPECT_EQ(ids(fresh.items()), c.items);
        EXPECT_EQ(fresh.next(), c.next);
        EXPECT_EQ(fresh.offline(), c.offline);
        EXPECT_EQ(fresh.unavailable(), c.unavailable);
        EXPECT_EQ(fresh.loading(), c.loading);
    }
}

TEST_F(ActivityFeedTest, ASuccessfulRefreshClearsUnavailableAndOffline)
{
    // The first page is request 0, and the three refreshes that follow are 1, 2 and 3.
    loadFirstPage();
    test::start(feed.refresh());
    api->fail(1, APIError::server(404, "not_found", "gone"));
    ASSERT_TRUE(feed.unavailable());
    test::start(feed.refresh());
    api->fail(2, APIError::offline());
    ASSERT_TRUE(feed.offline());
    test::start(feed.refresh());
    // The 404 had emptied the list, so the answer leaves n1 alone, and this one success has to
    // clear both flags.
    api->answer(3, {run("n", 1, 1), std::nullopt});
    EXPECT_FALSE(feed.unavailable());
    EXPECT_FALSE(feed.offline());
    EXPECT_EQ(ids(feed.items()), QStringList{"n1"});
}

TEST(ActivityItemTarget, NotesOpenAsBoardsOrStickiesAndProjectsWithoutANote)
{
    ActivityItem item = event("a", 1);
    EXPECT_EQ(target(item), std::nullopt);
    // The same item is built up step by step: with neither note nor project it opens nothing, and
    // with a project alone it opens that.
    item.folder = ActivityItem::FolderRef{"f1", "Time"};
    EXPECT_EQ(target(item), TabItem::project("f1"));
    // The project is still set here, so this also checks that the note comes first. Its kind then
    // chooses between a board and a sticky.
    item.note = ActivityItem::NoteRef{"n1", "Plano", "board", std::nullopt};
    EXPECT_EQ(target(item), TabItem::board("n1"));
    item.note->kind = "note";
    EXPECT_EQ(target(item), TabItem::sticky("n1"));
}

} // namespace
