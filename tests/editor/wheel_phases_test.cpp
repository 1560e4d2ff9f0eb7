/*
 * Runs a made-up swipe through QuickEditorPage::wheelPhases and ScrollPhaseFilter and checks that
 * repeated events collapse: nine go in, five phases come out.
 */
#include "editor/quick_editor_page.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(WheelPhases, ASwipeWithMomentumReportsEachPhaseOnce)
{
    const Qt::ScrollPhase events[] = {Qt::ScrollBegin,    Qt::ScrollUpdate,   Qt::ScrollUpdate, Qt::ScrollEnd,
                                      Qt::ScrollMomentum, Qt::ScrollMomentum, Qt::ScrollEnd,    Qt::NoScrollPhase,
                                      Qt::NoScrollPhase};
    // Carries state from call to call: ScrollEnd closes both the swipe and its momentum, and this
    // flag lets the second one be reported as momentumEnded.
    bool inMomentum = false;
    ScrollPhaseFilter filter;
    std::vector<ScrollPhase> reported;
    for (const Qt::ScrollPhase event : events) {
        const auto [gesture, momentum] = QuickEditorPage::wheelPhases(event, &inMomentum);
        if (const auto phase = filter.phase(gesture, momentum)) {
            reported.push_back(*phase);
        }
    }
    EXPECT_EQ(reported, (std::vector<ScrollPhase>{ScrollPhase::began, ScrollPhase::ended, ScrollPhase::momentumBegan,
                                                  ScrollPhase::momentumEnded, ScrollPhase::mouse}));
    EXPECT_FALSE(inMomentum);
}

} // namespace
} // namespace vx
