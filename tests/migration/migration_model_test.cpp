/*
 * Runs MigrationModel against a scripted API and checks what it sends, what it keeps and when it
 * announces a change. A test queues answers on the fake API, launches a model call through start,
 * and then reads the model's state or the API's call counts. Model and API share one manual clock,
 * so a single advance delivers delayed answers and wakes a sleeping watch. Answers are queued
 * before the call that consumes them. The last test covers MigrationOffer, which needs neither
 * model nor clock.
 */
#include "migration_fixtures.h"

#include "migration/migration_offer.h"
#include "support/memory_defaults.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

using State = MigrationStatus::State;
using Answer = FakeMigrationAPI::Answer;
// The interval given to watch, 60,000 ms, so tests can stop one millisecond short of a read and
// then step onto it.
constexpr Millis kMinute{60'000};

class MigrationModelTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the API takes the clock, and the model takes both,
    // so the clock has to come first.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeMigrationAPI> api = std::make_shared<FakeMigrationAPI>(*clock);
    MigrationModel model{api, clock};

    // Queues one answer without a delay and loads it, so the result can be checked without moving
    // the clock. A nullopt answer plays a failed read.
    void loadWith(std::optional<MigrationStatus> answer)
    {
        api->statusAnswers.push_back({std::move(answer)});
        start(model.load());
    }
    // Leaves two edits that a freshly adopted proposal would not have: k1 accepted and n1 moved
    // out of its project. Losing either one makes a later comparison of reviews fail.
    void readyWithEdits()
    {
        loadWith(status(State::ready, proposal()));
        model.accept("k1");
        model.move("n1", MigrationReview::Destination::loose());
    }
};

TEST_F(MigrationModelTest, GuardsSendNothingOutsideTheirStates)
{
    // Start: not while running, not twice at once.
    loadWith(status(State::classifying));
    // The loaded state is classifying, so this call must return without reaching the API; the
    // count stays at 0.
    start(model.start());
    EXPECT_EQ(api->startCalls, 0);
    loadWith(status(State::failed));
    // The 5 ms delay keeps the first start in flight while the second one is made, so the second
    // meets a busy model. Without the delay the first would be over already.
    api->startAnswers.push_back({status(State::classifying), Millis(5)});
    start(model.start());
    start(model.start());
    EXPECT_TRUE(model.busy());
    clock->advance(Millis(5));
    EXPECT_EQ(api->startCalls, 1);
    EXPECT_EQ(model.state(), State::classifying);

    // Apply: only ready with a proposal, and not twice at once.
    for (const State state : {State::none, State::failed, State::applied, State::writing}) {
        // A new model for each state, loaded with a proposal, so that the state alone can be the
        // reason for refusing the apply.
        MigrationModel other(api, clock);
        api->statusAnswers.push_back({status(state, proposal())});
        start(other.load());
        start(other.apply());
    }
    // The other half of the condition: the state is ready, but no proposal came with it.
    MigrationModel bare(api, clock);
    api->statusAnswers.push_back({status(State::ready)});
    start(bare.load());
    start(bare.apply());
    EXPECT_EQ(api->applied.size(), 0) << "no apply outside ready, nor without a proposal";

    loadWith(status(State::ready, proposal()));
    api->applyAnswers.push_back({true, Millis(5)});
    start(model.apply());
    start(model.apply());
    clock->advance(Millis(5));
    EXPECT_EQ(api->applied.size(), 1);
    EXPECT_EQ(model.state(), State::applied);
}

TEST_F(MigrationModelTest, FailuresKeepStateAndEditsAndSayWhichRequestFailed)
{
    readyWithEdits();
    // A copy taken before the failures, to compare with after each failed request.
    const MigrationReview edited = model.review();

    loadWith(std::nullopt);
    EXPECT_EQ(model.error(), "Não deu para falar com o servidor.");
    EXPECT_EQ(model.review(), edited);
    // A failed read does not take back loaded, which the read in readyWithEdits had already set.
    EXPECT_TRUE(model.loaded());

    api->applyAnswers.push_back({false, Millis(0)});
    start(model.apply());
    EXPECT_EQ(model.error(), "Não deu para aplicar. Tente de novo.");
    // The state stays ready and busy falls back to false, so apply can be asked for again.
    EXPECT_EQ(model.state(), State::ready);
    EXPECT_EQ(model.review(), edited);
    EXPECT_FALSE(model.busy());

    api->startAnswers.push_back({std::nullopt});
    start(model.start());
    EXPECT_EQ(model.error(), "Não deu para começar. Tente de novo.");
    EXPECT_EQ(model.review(), edited);

    // The same proposal arrives again, and adopting an equal one keeps the edits, so only the
    // error goes away.
    loadWith(status(State::ready, proposal()));
    EXPECT_EQ(model.error(), std::nullopt) << "the next success clears it";
    EXPECT_EQ(model.review(), edited);
}

TEST_F(MigrationModelTest, ApplyingSendsTheReviewAndEndsAppliedWithoutReading)
{
    readyWithEdits();
    // Counted before the apply, so that a status read made to confirm it would show up below.
    const int reads = api->statusCalls;
    start(model.apply());
    ASSERT_EQ(api->applied.size(), 1);
    EXPECT_EQ(api->applied.first(), model.review().request());
    EXPECT_EQ(model.state(), State::applied);
    EXPECT_EQ(api->statusCalls, reads);
    EXPECT_TRUE(model.proposal()) << "the proposal and edits stay";
}

TEST_F(MigrationModelTest, AReadAskedBeforeAnApplyOrStartWentThroughIsDropped)
{
    loadWith(status(State::ready, proposal()));
    // The ready answer is held back for 10 ms while the apply finishes at once, so it arrives
    // after the state it describes is out of date.
    api->statusAnswers.push_back({status(State::ready, proposal()), Millis(10)});
    start(model.load());
    start(model.apply());
    EXPECT_EQ(model.state(), State::applied);
    clock->advance(Millis(10));
    EXPECT_EQ(model.state(), State::applied) << "the late ready does not bring Aplicar back";

    // The same race with start: none was asked for first but arrives after classifying. The model
    // still counts as loaded, although its only read was dropped.
    MigrationModel fresh(api, clock);
    api->statusAnswers.push_back({status(State::none), Millis(10)});
    api->startAnswers.push_back({status(State::classifying)});
    start(fresh.load());
    start(fresh.start());
    clock->advance(Millis(10));
    EXPECT_EQ(fresh.state(), State::classifying);
    EXPECT_TRUE(fresh.loaded());

    // A read after a failed start is still the latest word.
    MigrationModel failed(api, clock);
    // Here the start fails and changes nothing on the server's side of the script, so the delayed
    // writing must be taken.
    api->statusAnswers.push_back({status(State::writing), Millis(10)});
    api->startAnswers.push_back({std::nullopt});
    start(failed.load());
    start(failed.start());
    clock->advance(Millis(10));
    EXPECT_EQ(failed.state(), State::writing);
}

TEST_F(MigrationModelTest, AReadyStatusWithoutProposalOnlyChangesTheState)
{
    readyWithEdits();
    const MigrationReview edited = model.review();
    // Passes through a running state first, so the second load really changes the state, from
    // writing to ready, with no proposal in either answer.
    loadWith(status(State::writing));
    loadWith(status(State::ready));
    EXPECT_EQ(model.state(), State::ready);
    EXPECT_EQ(model.review(), edited);

    // With no earlier proposal to fall back on, ready alone does not end the polling.
    MigrationModel bare(api, clock);
    api->statusAnswers.push_back({status(State::ready)});
    start(bare.load());
    EXPECT_TRUE(bare.awaitsProposal());
    EXPECT_TRUE(bare.polls());
}

TEST_F(MigrationModelTest, WatchReadsEveryIntervalWhileRunning)
{
    loadWith(status(State::classifying));
    const int before = api->statusCalls;
    // One answer per interval: a failure after the first minute, writing after the second, ready
    // with its proposal after the third.
    api->statusAnswers = {{std::nullopt}, {status(State::writing)}, {status(State::ready, proposal())}};
    CancelSource cancel;
    const auto watching = start(model.watch(kMinute, cancel.token()));
    clock->advance(kMinute - Millis(1));
    EXPECT_EQ(api->statusCalls, before) << "the first read comes one interval later";
    clock->advance(Millis(1));
    EXPECT_EQ(api->statusCalls, before + 1);
    EXPECT_EQ(model.error(), "Não deu para falar com o servidor.") << "a failed read keeps polling";
    clock->advance(kMinute);
    EXPECT_EQ(model.state(), State::writing);
    clock->advance(kMinute);
    EXPECT_EQ(model.state(), State::ready);
    EXPECT_TRUE(watching->done()) << "ends at ready";
    // Three more intervals pass after the end, and the count stays at the three scripted reads.
    clock->advance(3 * kMinute);
    EXPECT_EQ(api->statusCalls, before + 3);

    // Cancelled while it sleeps: no read at all.
    MigrationModel other(api, clock);
    api->statusAnswers.push_back({status(State::writing)});
    start(other.load());
    const int reads = api->statusCalls;
    CancelSource stop;
    const auto cancelled = start(other.watch(kMinute, stop.token()));
    // Half the interval, so the cancel lands in the middle of the sleep. The watch must end right
    // there, before the clock moves again.
    clock->advance(Millis(30'000));
    stop.cancel();
    EXPECT_TRUE(cancelled->done());
    clock->advance(3 * kMinute);
    EXPECT_EQ(api->statusCalls, reads);

    // Not running: returns at once.
    MigrationModel idle(api, clock);
    // This model has not loaded anything, so there is nothing running to watch; the task is done
    // without a clock step.
    EXPECT_TRUE(start(idle.watch(kMinute, {}))->done());
}

TEST_F(MigrationModelTest, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    loadWith(status(State::ready, proposal()));
    // Attached after the load, so the announcements of the load itself are not counted.
    QSignalSpy changed(&model, &MigrationModel::changed);
    // Adopting the proposal has already selected p1, and n1 already lies there, so neither call
    // changes anything. Selecting k1 is the one real change.
    model.select("p1");
    model.move("n1", MigrationReview::Destination::project("p1"));
    EXPECT_EQ(changed.count(), 0);
    model.select("k1");
    EXPECT_EQ(changed.count(), 1);
}

TEST(MigrationOfferTest, TheFirstCallMarksTheUserAndOffersOnlyANewRun)
{
    // The user is marked whatever the first state is, so for classifying the first call answers
    // false and a later none is refused too.
    const struct Case {
        State first;
        bool offered;
    } cases[] = {
        {State::none, true},     {State::classifying, false}, {State::writing, false},
        {State::ready, false},   {State::applied, false},     {State::failed, false},
    };
    for (const Case &c : cases) {
        // New defaults for each case, since a mark left by the case before would turn the expected
        // offer for ana into a refusal.
        MemoryDefaults defaults;
        EXPECT_EQ(MigrationOffer::take("ana", c.first, defaults), c.offered) << rawValue(c.first).toStdString();
        EXPECT_EQ(defaults.boolValue("migrationOffered.ana"), true);
        EXPECT_FALSE(MigrationOffer::take("ana", State::none, defaults)) << "never again";
        EXPECT_TRUE(MigrationOffer::take("bruno", State::none, defaults)) << "per user";
    }
}

} // namespace
