/*
 * Checks that bridge enumerations convert to and from their exact wire texts, and that a member
 * loses its role on the way to the page.
 */
#include "editor/bridge_records.h"

#include "service/people.h"

#include <gtest/gtest.h>

using namespace vx;

// The wire text can differ from the enumerator: mouse travels as "none", so reading "mouse" gives
// nullopt. Matching is case sensitive, hence "Next" fails.
TEST(BridgeRecords, EnumerationsTravelAsRawValues)
{
    EXPECT_EQ(rawValue(ScrollPhase::mouse), QStringLiteral("none"));
    EXPECT_EQ(scrollPhaseFromRaw(QStringLiteral("none")), ScrollPhase::mouse);
    EXPECT_EQ(scrollPhaseFromRaw(QStringLiteral("mouse")), std::nullopt);
    EXPECT_EQ(scrollPhaseFromRaw(QStringLiteral("momentumEnded")), ScrollPhase::momentumEnded);
    EXPECT_EQ(findActionFromRaw(QStringLiteral("previous")), FindAction::previous);
    EXPECT_EQ(findActionFromRaw(QStringLiteral("Next")), std::nullopt);
    EXPECT_EQ(dictationBridgeStatusFromRaw(QStringLiteral("denied")), DictationBridgeStatus::denied);
    EXPECT_EQ(dictationBridgeStatusFromRaw(QStringLiteral("cancelled")), std::nullopt);
    EXPECT_EQ(rawValue(DictationBridgeStatus::uploaded), QStringLiteral("uploaded"));
}

// Besides the four copied fields, the JSON is checked, since that is what the page gets.
TEST(BridgeRecords, MemberDropsTheRole)
{
    const Member member{"u1", "Ana", "ana@x.test", QStringLiteral("https://cdn.test/a.png"), "owner"};
    const BridgeMember bridged = BridgeMember::from(member);
    EXPECT_EQ(bridged, (BridgeMember{"u1", "Ana", "ana@x.test", QStringLiteral("https://cdn.test/a.png")}));
    EXPECT_FALSE(bridged.toJson().contains(QStringLiteral("role")));
}
