/*
 * Checks the onboarding steps at two levels. The flow is a plain value, so its transitions are
 * tested as a table of before and after states without a clock. The model wraps a flow and adds
 * what depends on time and observers: a 0.35 s gate on button presses, a callback on finishing,
 * and colour signals. Its tests share a manual clock with the model, so presses made without
 * advancing that clock count as simultaneous, while sign-in and sign-out go through regardless.
 */
#include "onboarding/onboarding_model.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;
using Mode = OnboardingFlow::Mode;
using Step = OnboardingStep;

namespace {

// Fills the flow by position, so the order here must follow its members: mode, step, page,
// finished, account has notes. The defaults give an unfinished flow on the first card of an
// account without notes.
OnboardingFlow flowAt(Mode mode, Step step, int page = 0, bool finished = false, bool hasNotes = false)
{
    return {mode, step, page, finished, hasNotes};
}

} // namespace

TEST(OnboardingFlow, TransitionsTable)
{
    using Transition = void (OnboardingFlow::*)();
    // The whole flow is compared, not just the step, so a transition that disturbs an unrelated
    // field fails its row too.
    struct Case {
        const char *name;
        OnboardingFlow from;
        Transition transition;
        OnboardingFlow to;
    };
    // Cards are numbered 0 to 2. Next on card 2 and skip on card 0 both lead to the first note,
    // but the page keeps its value, 2 in one case and 0 in the other. When the account has notes,
    // the step stays on the tour and finished is set instead. Signing out clears the page,
    // finished and the notes flag, and keeps the mode.
    const Case cases[] = {
        {"start on welcome goes to sign-in", flowAt(Mode::firstRun, Step::welcome), &OnboardingFlow::start,
         flowAt(Mode::firstRun, Step::signIn)},
        {"start elsewhere does nothing", flowAt(Mode::firstRun, Step::tour, 1), &OnboardingFlow::start,
         flowAt(Mode::firstRun, Step::tour, 1)},
        {"next turns the card", flowAt(Mode::firstRun, Step::tour, 0), &OnboardingFlow::next,
         flowAt(Mode::firstRun, Step::tour, 1)},
        {"next on the last card goes to the first note", flowAt(Mode::firstRun, Step::tour, 2),
         &OnboardingFlow::next, flowAt(Mode::firstRun, Step::firstNote, 2)},
        {"next on the last card with notes finishes on the tour", flowAt(Mode::firstRun, Step::tour, 2, false, true),
         &OnboardingFlow::next, flowAt(Mode::firstRun, Step::tour, 2, true, true)},
        {"next after the tour ended does nothing", flowAt(Mode::firstRun, Step::tour, 2, true, true),
         &OnboardingFlow::next, flowAt(Mode::firstRun, Step::tour, 2, true, true)},
        {"next outside the tour does nothing", flowAt(Mode::firstRun, Step::signIn), &OnboardingFlow::next,
         flowAt(Mode::firstRun, Step::signIn)},
        {"skip on card 0 is next on card 2", flowAt(Mode::firstRun, Step::tour, 0), &OnboardingFlow::skip,
         flowAt(Mode::firstRun, Step::firstNote, 0)},
        {"skip with notes finishes", flowAt(Mode::firstRun, Step::tour, 1, false, true), &OnboardingFlow::skip,
         flowAt(Mode::firstRun, Step::tour, 1, true, true)},
        {"skip on the first note does nothing", flowAt(Mode::firstRun, Step::firstNote), &OnboardingFlow::skip,
         flowAt(Mode::firstRun, Step::firstNote)},
        {"finish on the first note finishes", flowAt(Mode::firstRun, Step::firstNote), &OnboardingFlow::finish,
         flowAt(Mode::firstRun, Step::firstNote, 0, true)},
        {"finish on the tour does nothing", flowAt(Mode::firstRun, Step::tour, 1), &OnboardingFlow::finish,
         flowAt(Mode::firstRun, Step::tour, 1)},
        {"finish on welcome does nothing", flowAt(Mode::firstRun, Step::welcome), &OnboardingFlow::finish,
         flowAt(Mode::firstRun, Step::welcome)},
        {"signed in on sign-in starts the tour", flowAt(Mode::firstRun, Step::signIn), &OnboardingFlow::signedIn,
         flowAt(Mode::firstRun, Step::tour, 0)},
        {"signed in on welcome skips the sign-in page", flowAt(Mode::firstRun, Step::welcome),
         &OnboardingFlow::signedIn, flowAt(Mode::firstRun, Step::tour, 0)},
        {"signed in on the tour does nothing", flowAt(Mode::firstRun, Step::tour, 1), &OnboardingFlow::signedIn,
         flowAt(Mode::firstRun, Step::tour, 1)},
        {"signed in on the first note does nothing", flowAt(Mode::firstRun, Step::firstNote),
         &OnboardingFlow::signedIn, flowAt(Mode::firstRun, Step::firstNote)},
        {"signed in, sign-in only, finishes on sign-in", flowAt(Mode::signInOnly, Step::signIn),
         &OnboardingFlow::signedIn, flowAt(Mode::signInOnly, Step::signIn, 0, true)},
        {"signed in again after finishing does nothing", flowAt(Mode::signInOnly, Step::signIn, 0, true),
         &OnboardingFlow::signedIn, flowAt(Mode::signInOnly, Step::signIn, 0, true)},
        {"signed out from a finished tour", flowAt(Mode::firstRun, Step::tour, 2, true, true),
         &OnboardingFlow::signedOut, flowAt(Mode::firstRun, Step::signIn)},
        {"signed out keeps the mode", flowAt(Mode::signInOnly, Step::signIn, 0, true), &OnboardingFlow::signedOut,
         flowAt(Mode::signInOnly, Step::signIn)},
    };
    for (const Case &c : cases) {
        // The transition changes the flow in place, so it runs on a copy and the table stays
        // constant.
        OnboardingFlow flow = c.from;
        (flow.*c.transition)();
        EXPECT_EQ(flow, c.to) << c.name;
    }
}

TEST(OnboardingFlow, InitialFlows)
{
    EXPECT_EQ(OnboardingFlow::firstRun(), flowAt(Mode::firstRun, Step::welcome));
    EXPECT_EQ(OnboardingFlow::signInOnly(), flowAt(Mode::signInOnly, Step::signIn));
}

struct OnboardingModelTest : ::testing::Test {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    int finishedCalls = 0;

    std::unique_ptr<OnboardingModel> make(OnboardingFlow flow)
    {
        auto model = std::make_unique<OnboardingModel>(flow, clock);
        // The callback writes to the fixture, so a model must not outlive its test. Tests can
        // replace it after make() returns.
        model->onFinished = [this] { ++finishedCalls; };
        return model;
    }
};

TEST_F(OnboardingModelTest, PressGateMeasuresFromTheLastAcceptedPress)
{
    auto model = make(flowAt(Mode::firstRun, Step::tour, 0));
    model->next();
    clock->advance(200ms);
    model->next(); // dropped: 0.2 s after the first
    EXPECT_EQ(model->tourPage(), 1);
    clock->advance(149ms);
    // 200 + 149 = 349 ms since the accepted press, one short of the limit. If dropped presses
    // restarted the interval, the press at 350 ms would come 1 ms after this one and be dropped as
    // well.
    model->next(); // 0.349 s after the first accepted press: still dropped
    EXPECT_EQ(model->tourPage(), 1);
    clock->advance(1ms);
    model->next(); // exactly 0.35 s: passes
    EXPECT_EQ(model->tourPage(), 2);
}

TEST_F(OnboardingModelTest, GateRecordsPressesWhoseGuardFails)
{
    auto model = make(flowAt(Mode::firstRun, Step::tour, 0));
    // Finish has no effect on the tour, yet it still starts the interval. The next() that follows
    // 100 ms later falls inside 350 ms, so the page stays 0.
    model->finish(); // accepted by the gate, refused by the flow
    clock->advance(100ms);
    model->next();
    EXPECT_EQ(model->tourPage(), 0);
}

TEST_F(OnboardingModelTest, WallClockSetBackDoesNotLockTheButtons)
{
    auto model = make(flowAt(Mode::firstRun, Step::tour, 0));
    model->next();
    // Measured by wall time, the second press would come 3599.6 s before the first and be dropped.
    // The gate has to use time that does not jump, where 400 ms have passed.
    clock->jumpWall(-1h);
    clock->advance(400ms);
    model->next();
    EXPECT_EQ(model->tourPage(), 2);
}

TEST_F(OnboardingModelTest, SessionEventsBypassTheGate)
{
    auto model = make(OnboardingFlow::firstRun());
    model->start();
    // The clock stands still through this test. A gated signedIn() would be dropped right after
    // start(), leaving the step on sign-in.
    model->signedIn();
    EXPECT_EQ(model->step(), Step::tour);
    model->signedOut();
    model->signedIn();
    EXPECT_EQ(model->step(), Step::tour);
    EXPECT_EQ(model->tourPage(), 0);
}

TEST_F(OnboardingModelTest, FinishedIsReportedOnceOnTheChangeToFinished)
{
    auto model = make(OnboardingFlow::signInOnly());
    model->signedIn();
    model->signedIn();
    EXPECT_EQ(finishedCalls, 1);

    // Signing out clears finished without a report, which makes the next sign-in a new change to
    // finished. The count therefore goes 1, 1, 2.
    model->signedOut();
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(model->finished());
    model->signedIn();
    EXPECT_EQ(finishedCalls, 2);
}

TEST_F(OnboardingModelTest, RepeatedFinishReportsOnce)
{
    auto model = make(flowAt(Mode::firstRun, Step::firstNote));
    model->finish();
    // One second is well past the gate, so the gate is not what keeps the second finish from being
    // reported.
    clock->advance(1s);
    model->finish();
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(OnboardingModelTest, FinishingCallbackMayTurnTheFlowAgain)
{
    auto model = make(flowAt(Mode::firstRun, Step::firstNote));
    // Runs inside finish() and changes the flow again from there. The sign-out must survive, so
    // the model may not write its finished state back after calling out.
    model->onFinished = [&] {
        ++finishedCalls;
        model->signedOut();
    };
    model->finish();
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_EQ(model->flow(), flowAt(Mode::firstRun, Step::signIn));
}

TEST_F(OnboardingModelTest, ColourStartsGraphiteAndNotifiesOnlyOnChange)
{
    auto model = make(flowAt(Mode::firstRun, Step::firstNote));
    EXPECT_EQ(model->color(), QStringLiteral("graphite"));
    EXPECT_EQ(model->colorFill(), QColor(QStringLiteral("#1E1E21")));
    int changed = 0;
    int rows = 0;
    QObject::connect(model.get(), &OnboardingModel::colorChanged, [&] { ++changed; });
    // Counts signals, not rows. Going from yellow to pink changes the selection of two swatches
    // but must arrive as one dataChanged, hence 2 for two colour changes.
    QObject::connect(model->swatches(), &QAbstractItemModel::dataChanged, [&] { ++rows; });
    model->setColor(QStringLiteral("graphite"));
    EXPECT_EQ(changed, 0);
    model->setColor(QStringLiteral("yellow"));
    model->setColor(QStringLiteral("pink")); // swatches are not gated
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(model->color(), QStringLiteral("pink"));
    const auto *swatches = model->swatches();
    // The key check inside the loop runs only for selected rows, so without this count a list with
    // nothing selected would pass.
    int selected = 0;
    for (int row = 0; row < swatches->rowCount(); ++row) {
        if (swatches->data(swatches->index(row), SwatchListModel::SelectedRole).toBool()) {
            ++selected;
            EXPECT_EQ(swatches->data(swatches->index(row), SwatchListModel::KeyRole).toString(), "pink");
        }
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(rows, 2);
}

TEST_F(OnboardingModelTest, TourPageLabelCountsFromOne)
{
    // Page index 2 is the third card, so the label adds one to the index.
    auto model = make(flowAt(Mode::firstRun, Step::tour, 2));
    EXPECT_EQ(model->tourPageLabel(), QStringLiteral("Página 3 de 3"));
}
