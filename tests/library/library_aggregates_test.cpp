/*
 * Checks how project outlines are kept up to date as projects open, change and close. The caller
 * passes follow() a signature for each open project; a new project is fetched at once, a changed
 * one after a quiet second, and one refresh fetches its projects one after another. The fake
 * service sleeps on the same manual clock the aggregates use, so fetch times are exact. Its
 * answers carry the number of the call that made them, which shows which of several fetches ended
 * up stored.
 */
#include "library/library_aggregates.h"

#include "service/api_error.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;

namespace {

// The service's outlines on virtual time: each answer takes its project's
// latency and names the call that made it in its project outline's note id.
class FakeTrees final : public ProjectAggregatesAPI {
public:
    explicit FakeTrees(std::shared_ptr<test::ManualClock> clock) : m_clock(std::move(clock)) {}

    struct Call {
        QString projectId;
        qint64 at;
    };
    QList<Call> calls;
    // A project without an entry takes 100 ms to answer.
    QHash<QString, Millis> latency;
    QSet<QString> failing;
    // Counts over the whole test and is not reset when calls is cleared, so after openLoaded() the
    // next fetch is call2.
    int made = 0;
    int inFlight = 0;
    int mostInFlight = 0;

    QCoro::Task<ProjectAggregates> projectTree(QString projectId) override
    {
        // Logged before the first wait, so a call shows up as soon as it is made, even if its
        // answer is far off.
        calls.append({projectId, m_clock->now().count()});
        const QString name = QStringLiteral("call%1").arg(++made);
        mostInFlight = std::max(mostInFlight, ++inFlight);
        // Read once when the call starts; changing the latency later affects new calls, not the
        // one under way.
        const Millis wait = latency.value(projectId, 100ms);
        co_await m_clock->sleep(wait);
        --inFlight;
        // Looked up after the wait, so a project fails if it is in the set when its answer is due.
        // A failed call has still used up a number.
        if (failing.contains(projectId)) {
            throw APIError::offline();
        }
        ProjectAggregates tree;
        tree.project = ProjectOutline{name, {}};
        co_return tree;
    }

    QCoro::Task<> deleteAggregate(QString, QString) override { co_return; }

    QStringList callLog() const
    {
        QStringList log;
        for (const Call &call : calls) {
            log.append(call.projectId + u'@' + QString::number(call.at));
        }
        return log;
    }

private:
    std::shared_ptr<test::ManualClock> m_clock;
};

class LibraryAggregatesTest : public ::testing::Test {
protected:
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<FakeTrees> api = std::make_shared<FakeTrees>(clock);
    // Built from the API and the clock, so it must stay declared after them.
    LibraryAggregates aggregates{api, clock};

    // The call that made a project's stored outline.
    QString treeOf(const QString &projectId) const
    {
        // Empty both when no tree is stored and when the tree has no project outline.
        const auto found = aggregates.trees().constFind(projectId);
        if (found == aggregates.trees().cend() || !found->project) {
            return {};
        }
        return found->project->noteId.value_or(QString());
    }

    // Opens p1 and lets its first fetch finish.
    void openLoaded()
    {
        aggregates.follow({{"p1", {"s0"}}});
        clock->advance(100ms);
        // A failed ASSERT leaves this helper but not the calling test, which would go on with
        // calls not cleared.
        ASSERT_EQ(treeOf("p1"), "call1");
        api->calls.clear();
    }

    qint64 now() const { return clock->now().count(); }
};

} // namespace

TEST_F(LibraryAggregatesTest, FetchesANewProjectAtOnce)
{
    QSignalSpy changed(&aggregates, &LibraryAggregates::treesChanged);
    aggregates.follow({{"p1", {"s0"}}});
    EXPECT_EQ(api->callLog(), QStringList{"p1@0"});
    clock->advance(100ms);
    EXPECT_EQ(treeOf("p1"), "call1");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(aggregates.loadedFor().value("p1"), QStringList{"s0"});
}

TEST_F(LibraryAggregatesTest, EditsInBurstCostOneFetchOneSecondAfterTheLast)
{
    openLoaded();
    const qint64 start = now();
    // The second edit, at 600 ms, restarts the wait of the first. Nothing may be sent up to 1599
    // ms, and the one fetch comes at 1600 ms.
    aggregates.follow({{"p1", {"s1"}}});
    clock->advance(600ms);
    aggregates.follow({{"p1", {"s2"}}});
    clock->advance(999ms);
    EXPECT_TRUE(api->calls.isEmpty());
    clock->advance(1ms);
    EXPECT_EQ(api->callLog(), QStringList{QStringLiteral("p1@%1").arg(start + 1600)});
    // The extra time shows that the first edit's wait was dropped and does not bring a second
    // fetch.
    clock->advance(5s);
    EXPECT_EQ(api->calls.size(), 1);
    EXPECT_EQ(aggregates.loadedFor().value("p1"), QStringList{"s2"});
}

TEST_F(LibraryAggregatesTest, FetchesOneAtATimeInIdOrder)
{
    // Given as b, a, c but fetched by id; each fetch starts when the previous one has answered,
    // 100 ms later.
    aggregates.follow({{"b", {"s"}}, {"a", {"s"}}, {"c", {"s"}}});
    clock->advance(1s);
    EXPECT_EQ(api->callLog(), (QStringList{"a@0", "b@100", "c@200"}));
    EXPECT_EQ(api->mostInFlight, 1);
}

TEST_F(LibraryAggregatesTest, ASlowStaleFetchNeverOverwritesANewerOutline)
{
    openLoaded();
    // Call2 starts 1000 ms after start and would answer at 6000. The next edit comes at 1500, so
    // call3 starts at 2500 and answers at 2600, well before it.
    api->latency["p1"] = 5s;
    const qint64 start = now();
    aggregates.follow({{"p1", {"s1"}}});
    clock->advance(1500ms); // the first edit's fetch is under way
    api->latency["p1"] = 100ms;
    aggregates.follow({{"p1", {"s2"}}});
    clock->advance(1100ms); // the second edit's fetch has answered
    EXPECT_EQ(api->callLog(), (QStringList{QStringLiteral("p1@%1").arg(start + 1000),
                                           QStringLiteral("p1@%1").arg(start + 2500)}));
    EXPECT_EQ(treeOf("p1"), "call3");
    clock->advance(10s); // the slow, older answer arrives last
    EXPECT_EQ(treeOf("p1"), "call3");
}

TEST_F(LibraryAggregatesTest, AReplacedRefreshStopsAfterItsFetchUnderWay)
{
    api->latency["a"] = 2s;
    aggregates.follow({{"a", {"s"}}, {"b", {"s"}}});
    clock->advance(500ms);
    // The fetch for a runs until 2000 ms with an unchanged signature, so it is not asked for
    // again. b and c have no tree yet and go out at once, without the one-second wait. When a
    // answers, the older refresh must end there instead of fetching b a second time.
    aggregates.follow({{"a", {"s"}}, {"b", {"s"}}, {"c", {"s"}}});
    clock->advance(5s);
    // b and c come from the newer refresh alone, and the older one's answer
    // for a (asked for this very signature) is kept.
    EXPECT_EQ(api->callLog(), (QStringList{"a@0", "b@500", "c@600"}));
    EXPECT_EQ(treeOf("a"), "call1");
    EXPECT_EQ(treeOf("b"), "call2");
}

TEST_F(LibraryAggregatesTest, AFailedFetchKeepsTheTreeUntilTheSignatureChanges)
{
    openLoaded();
    api->failing.insert("p1");
    // The signature counts as dealt with even though call2 fails. Otherwise each later follow()
    // with the same list would ask a failing service again.
    aggregates.follow({{"p1", {"s1"}}});
    clock->advance(2s);
    EXPECT_EQ(treeOf("p1"), "call1");
    // Stopping and following again does not forget the failed signature.
    aggregates.stop();
    aggregates.follow({{"p1", {"s1"}}});
    clock->advance(2s);
    EXPECT_EQ(api->calls.size(), 1) << "the same signature is not asked for again";
    api->failing.clear();
    aggregates.follow({{"p1", {"s2"}}});
    clock->advance(2s);
    // The failed fetch was call2, so the first success after it is call3.
    EXPECT_EQ(treeOf("p1"), "call3");
}

TEST_F(LibraryAggregatesTest, AClosedProjectKeepsItsTreeAndIsFetchedAtOnceWhenReopened)
{
    openLoaded();
    // Leaving the followed set forgets the signature but not the tree. That is why the same "s0"
    // is fetched again on reopening, and without delay.
    aggregates.follow({});
    clock->advance(2s);
    EXPECT_FALSE(aggregates.loadedFor().contains("p1"));
    EXPECT_EQ(treeOf("p1"), "call1");
    aggregates.follow({{"p1", {"s0"}}});
    EXPECT_EQ(api->callLog(), QStringList{QStringLiteral("p1@%1").arg(now())});
    EXPECT_EQ(treeOf("p1"), "call1") << "the earlier tree shows while the new one loads";
    clock->advance(100ms);
    EXPECT_EQ(treeOf("p1"), "call2");
}

TEST_F(LibraryAggregatesTest, LoadFetchesWhateverTheSignature)
{
    openLoaded();
    // An explicit load skips the signature comparison: s0 is unchanged, yet a second fetch is made
    // and replaces the tree.
    auto loading = test::start(aggregates.load("p1"));
    clock->advance(100ms);
    EXPECT_TRUE(loading->done());
    EXPECT_EQ(treeOf("p1"), "call2");
    EXPECT_EQ(aggregates.loadedFor().value("p1"), QStringList{"s0"});
}

TEST_F(LibraryAggregatesTest, WithoutTheServiceNothingChanges)
{
    // An empty weak pointer plays a service that is already gone. Following must not fail, and the
    // signature is recorded although nothing was fetched.
    std::weak_ptr<ProjectAggregatesAPI> gone;
    LibraryAggregates orphan(gone, clock);
    orphan.follow({{"p1", {"s"}}});
    clock->advance(2s);
    EXPECT_TRUE(orphan.trees().isEmpty());
    EXPECT_EQ(orphan.loadedFor().value("p1"), QStringList{"s"});
}

TEST(LibraryAggregatesSignature, ReadsTheFolderItsStickyAndItsAggregates)
{
    Folder folder;
    folder.id = QStringLiteral("p1");
    folder.updatedAt = 120;
    folder.motherNoteId = QStringLiteral("mother");
    folder.aggregateNoteIds = {"a1", "gone"};
    QHash<QString, Note> notes;
    notes["mother"].contentUpdatedAt = 456;
    notes["a1"].contentUpdatedAt = 789;
    notes["a1"].preview = QStringLiteral("Resumo");
    // Returns a pointer into the hash, valid only while notes is left unchanged. A null pointer
    // stands for a note that can't be found.
    const auto lookup = [&notes](const QString &id) -> const Note * {
        const auto found = notes.constFind(id);
        return found == notes.cend() ? nullptr : &*found;
    };
    // The first string joins the folder's update time and its mother note's edit time. Each
    // aggregate then adds its id, edit time and preview; the missing note "gone" gives 0 and an
    // empty preview but keeps its place.
    EXPECT_EQ(LibraryAggregates::signature(folder, lookup), (QStringList{"120|456", "a1|789|Resumo", "gone|0|"}));
    folder.motherNoteId.reset();
    EXPECT_EQ(LibraryAggregates::signature(folder, lookup).first(), "120|0");
}
