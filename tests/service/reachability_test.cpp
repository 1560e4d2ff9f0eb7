/*
 * Feeds path states to a Reachability and checks that onChange fires on a flip and not on a
 * repeat; an initial true must stay silent too.
 */
#include "service/reachability.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Reachability, ReportsOnlyChanges)
{
    vx::Reachability reachability;
    std::vector<bool> reports;
    reachability.onChange = [&](bool online) { reports.push_back(online); };

    reachability.pathChanged(true);
    EXPECT_TRUE(reports.empty());
    reachability.pathChanged(false);
    reachability.pathChanged(true);
    reachability.pathChanged(true);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_TRUE(reachability.isOnline());
}
