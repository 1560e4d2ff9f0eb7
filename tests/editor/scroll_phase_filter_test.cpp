/*
 * Feeds pairs of gesture and momentum flags to a ScrollPhaseFilter and checks that a phase is
 * reported only when it differs from the last one reported. A table helper runs each sequence
 * through one filter, so an expected value depends on the events before it.
 */
#include "editor/scroll_phase_filter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

using F = WheelPhaseFlag;

struct Event {
    WheelPhases gesture;
    WheelPhases momentum;
    std::optional<ScrollPhase> reported;
};

void play(const char *name, const std::vector<Event> &events)
{
    SCOPED_TRACE(name);
    // A new filter for each sequence, so no phase carries over from the one before.
    ScrollPhaseFilter filter;
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(filter.phase(events[i].gesture, events[i].momentum), events[i].reported);
    }
}

} // namespace

TEST(ScrollPhaseFilter, ReportsEachPhaseOnceUntilAnotherComesBetween)
{
    const WheelPhases none;
    const auto nothing = std::nullopt;

    play("two mouse-wheel events", {
                                       {none, none, ScrollPhase::mouse},
                                       {none, none, nothing},
                                   });

    // Both mayBegin and began mean the same phase, so the second of them reports nothing.
    play("a trackpad gesture, its momentum, and the next gesture",
         {
             {F::mayBegin, none, ScrollPhase::began},
             {F::began, none, nothing},
             {F::changed, none, nothing},
             {F::stationary, none, nothing},
             {F::changed, none, nothing},
             {F::ended, none, ScrollPhase::ended},
             {none, F::began, ScrollPhase::momentumBegan},
             {none, F::changed, nothing},
             {none, F::stationary, nothing},
             {none, F::ended, ScrollPhase::momentumEnded},
             {F::began, none, ScrollPhase::began},
             {F::cancelled, none, ScrollPhase::cancelled},
             {none, none, ScrollPhase::mouse},
         });

    // In the second event the gesture says began, yet nothing is reported because the momentum
    // flag decides. Cancelled momentum counts as ended.
    play("momentum wins over the gesture flags",
         {
             {F::changed, F::began, ScrollPhase::momentumBegan},
             {F::began, F::changed, nothing},
             {F::began, F::cancelled, ScrollPhase::momentumEnded},
         });

    // The mouse event lets began be reported again. With ended and cancelled both set, ended wins.
    play("a mouse event after a gesture is reported",
         {
             {F::began, none, ScrollPhase::began},
             {none, none, ScrollPhase::mouse},
             {F::began | F::changed, none, ScrollPhase::began},
             {F::ended | F::cancelled, none, ScrollPhase::ended},
         });
}

TEST(ScrollPhaseFilter, InBetweenEventsLeaveTheLastPhase)
{
    ScrollPhaseFilter filter;
    EXPECT_EQ(filter.last(), std::nullopt);
    filter.phase(WheelPhaseFlag::began, {});
    filter.phase(WheelPhaseFlag::changed, {});
    filter.phase({}, WheelPhaseFlag::stationary);
    // Changed and stationary events report nothing and do not overwrite the remembered phase.
    EXPECT_EQ(filter.last(), ScrollPhase::began);
}
