/*
 * Checks how a window snaps to other windows and to the screen while it is moved or resized. Each
 * table row gives a frame, the target rectangles and an optional screen, and the result is
 * compared whole: geometry plus the guide lines to draw. In these coordinates y grows upwards, so
 * a frame's top edge is y + height. The rows expect a gap of 8 between neighbouring edges and the
 * same inset from the screen.
 */
#include "notewindow/window_snap.h"

#include <gtest/gtest.h>

namespace vx {

// An axis that did not snap prints as -1. Guides follow in list order, for example " v88" or "
// h209".
void PrintTo(const WindowSnap::Result &r, std::ostream *os)
{
    *os << "origin (" << r.origin.x << ", " << r.origin.y << ") x " << (r.x ? *r.x : -1) << " y "
        << (r.y ? *r.y : -1) << " guides";
    for (const auto &g : r.guides) {
        *os << (g.kind == Guide::Kind::vertical ? " v" : " h") << g.at;
    }
}

void PrintTo(const WindowSnap::ResizeResult &r, std::ostream *os)
{
    *os << "(" << r.rect.x << ", " << r.rect.y << ", " << r.rect.width << ", " << r.rect.height << ") guides";
    for (const auto &g : r.guides) {
        *os << (g.kind == Guide::Kind::vertical ? " v" : " h") << g.at;
    }
}

namespace {

using WindowSnap::Result;

struct MoveCase {
    const char *name;
    Rect frame;
    QList<Rect> targets;
    // Left empty, the screen offers no candidates, so the row tests the targets alone.
    std::optional<Rect> screen;
    // Holds the new origin, the snapped x and y, then the guides. A guide marks the edge that met
    // its candidate, so it can differ from the origin: y 109 with height 100 has its guide at 209.
    Result expected;
};

TEST(WindowSnapMove, FollowsTheCandidateRules)
{
    const Rect screen{0, 0, 1440, 900};
    // A left edge at 98 is 10 from 80 + 8 = 88 and still snaps; 98.01 does not. A target's left
    // edge is a candidate too, but only if the target is close on the other axis: 17 above allows
    // x 95, 30 above does not. On a tie, targets beat the screen (14 is 6 from both 20 and 8) and
    // an earlier target beats a later one.
    const MoveCase cases[] = {
        {"nothing in reach", {100, 100, 200, 150}, {}, std::nullopt, {{100, 100}, {}, {}, {}}},
        {"exactly at the threshold snaps", {98, 100, 200, 150}, {{0, 100, 80, 150}}, std::nullopt,
         {{88, 100}, 88.0, std::nullopt, {Guide::vertical(88)}}},
        {"just past the threshold does not", {98.01, 100, 200, 150}, {{0, 100, 80, 150}}, std::nullopt,
         {{98.01, 100}, {}, {}, {}}},
        {"13 pt beside lands 8 pt beside", {113, 100, 200, 150}, {{0, 130, 100, 150}}, std::nullopt,
         {{108, 100}, 108.0, std::nullopt, {Guide::vertical(108)}}},
        {"a target against the screen inset at equal distance: the target", {14, 230, 200, 150},
         {{20, 300, 100, 100}}, Rect{0, 0, 1000, 800}, {{20, 230}, 20.0, std::nullopt, {Guide::vertical(20)}}},
        {"a target 30 pt above gives no x", {100, 100, 200, 100}, {{95, 230, 200, 100}}, std::nullopt,
         {{100, 100}, {}, {}, {}}},
        {"a target 17 pt above does", {100, 100, 200, 100}, {{95, 217, 200, 100}}, std::nullopt,
         {{95, 109}, 95.0, 109.0, {Guide::vertical(95), Guide::horizontal(209)}}},
        {"top-left corner of the screen snaps both, vertical first", {12, 746, 200, 150}, {}, screen,
         {{8, 742}, 8.0, 742.0, {Guide::vertical(8), Guide::horizontal(892)}}},
        {"axes snap to different targets", {100, 100, 200, 150}, {{-95, 140, 190, 150}, {50, 0, 400, 87}},
         std::nullopt, {{103, 95}, 103.0, 95.0, {Guide::vertical(103), Guide::horizontal(95)}}},
        {"equal distances: the earlier target wins", {104, 100, 200, 150}, {{100, 200, 100, 100}, {108, 200, 100, 100}},
         std::nullopt, {{100, 100}, 100.0, std::nullopt, {Guide::vertical(100)}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WindowSnap::snap(c.frame, c.targets, c.screen, WindowSnap::kThreshold), c.expected) << c.name;
    }
}

struct ResizeCase {
    const char *name;
    Rect frame;
    // Flags joined with |; an edge left out must stay put even when a candidate is near it.
    WindowSnap::Edges edges;
    QList<Rect> targets;
    std::optional<Rect> screen;
    WindowSnap::ResizeResult expected;
};

TEST(WindowSnapResize, SnapsEachMovedEdgeAndKeepsTheMinimumSize)
{
    using namespace WindowSnap;
    const Size min{180, 120};
    // In the minimum-width row the right edge stays at 285. Moving left to 106 is nearer but
    // leaves 179, under 180, so the screen inset at 85 + 8 = 93 is taken, giving 192. In the row
    // for unmoved edges, 93 + 8 = 101 lies just 1 from the left edge, yet only the right one is
    // being dragged.
    const ResizeCase cases[] = {
        {"right edge to a target's left edge less the gap", {100, 100, 200, 150}, right, {{315, 100, 100, 150}},
         std::nullopt, {{100, 100, 207, 150}, {Guide::vertical(307)}}},
        {"a nearer candidate that breaks the minimum width is skipped", {100, 100, 185, 150}, left,
         {{106, 100, 50, 150}}, Rect{85, 0, 1000, 800}, {{93, 100, 192, 150}, {Guide::vertical(93)}}},
        {"left and top corner: vertical then horizontal", {104, 100, 200, 150}, left | top, {},
         Rect{88, 0, 1000, 266}, {Rect::spanning(96, 100, 304, 258), {Guide::vertical(96), Guide::horizontal(258)}}},
        {"edges not moved keep their place", {100, 100, 200, 150}, right, {{0, 100, 93, 150}}, std::nullopt,
         {{100, 100, 200, 150}, {}}},
        {"bottom edge to a target's top plus the gap", {100, 100, 200, 150}, bottom, {{100, 0, 200, 87}},
         std::nullopt, {Rect::spanning(100, 95, 300, 250), {Guide::horizontal(95)}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WindowSnap::snapResize(c.frame, c.edges, c.targets, c.screen, min, kThreshold), c.expected)
            << c.name;
    }
}

} // namespace
} // namespace vx
