/*
 * Checks the arithmetic that ties a sticky's paper to its larger window frame, with y counted
 * upwards and rectangles given from their bottom left. The same margins and the 32 pt title bar
 * run through the other rules: which edges a point may resize, where the cursor zones lie, how far
 * a drag may shrink the paper, and whether enough of a sticky shows on a screen to be reached.
 */
#include "notewindow/sticky_geometry.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace StickyGeometry;
using namespace WindowSnap;

TEST(StickyGeometry, PaperAndWindowFramesConvertBothWays)
{
    const Rect frame{100, 200, 332, 284};
    // The margins are 16 at each side, 24 below and 10 above: 332 - 32 = 300 and 284 - 34 = 250.
    EXPECT_EQ(paperOf(frame), (Rect{116, 224, 300, 250}));
    EXPECT_EQ(frameOf(paperOf(frame)), frame);
    EXPECT_EQ(paperInWindow({332, 284}), (Rect{16, 24, 300, 250}));
    // Collapsed: the same top edge whatever the current height.
    const Rect collapsed = frameOf({116, 442, 300, 32});
    // The collapsed paper's top is 442 + 32 = 474, and 474 - 250 gives 224.
    EXPECT_EQ(expandedPaper(collapsed, 250), (Rect{116, 224, 300, 250}));
    EXPECT_EQ(expandedPaper(frame, 250), (Rect{116, 224, 300, 250}));
    // The least paper of 180 by 120 plus the margins; collapsed, the height is the 32 pt bar plus
    // 34.
    EXPECT_EQ(minWindowSize(false), (Size{212, 154}));
    EXPECT_EQ(minWindowSize(true), (Size{212, 66}));
}

TEST(StickyGeometry, ConvertsToAndFromQtAtTheBoundary)
{
    const double primaryHeight = 900;
    const Rect rect{10, 100, 200, 150};
    // The top edge at 250 becomes 900 - 250 = 650 from the top of the screen.
    EXPECT_EQ(toQt(rect, primaryHeight), QRectF(10, 650, 200, 150));
    EXPECT_EQ(fromQt(toQt(rect, primaryHeight), primaryHeight), rect);
    EXPECT_EQ(toQt(Point{5, 0}, primaryHeight), QPointF(5, 900));
    EXPECT_EQ(fromItem(QPointF(3, 10), 284), (Point{3, 274}));
}

TEST(StickyGeometry, ResizeEdgesAtAPoint)
{
    const Rect paper{16, 24, 200, 150}; // title bar from y 142 up to 174
    const Rect bar{16, 24, 200, 32};
    struct Case {
        Point at;
        bool collapsed;
        std::optional<Edges> edges;
    };
    // The band reaches 6 pt to both sides of the paper's edge, but beside the bar and along the
    // top only outwards, so that the bar keeps its clicks and drags.
    const Case cases[] = {
        {{13, 60}, false, left},
        {{219, 60}, false, right},
        {{100, 20}, false, bottom},
        {{100, 177}, false, top},
        {{13, 20}, false, left | bottom},
        {{219, 177}, false, right | top},
        {{13, 160}, false, left},         // beside the bar, outside the paper
        {{18, 160}, false, std::nullopt}, // inside the bar, within 6 pt of its side
        {{210, 170}, false, std::nullopt},
        {{100, 100}, false, std::nullopt},
        {{5, 60}, false, std::nullopt},
        {{12, 40}, true, left},
        {{218, 40}, true, right},
        {{16, 40}, true, std::nullopt},
        {{100, 20}, true, std::nullopt}, // a collapsed sticky never changes height
        {{100, 57}, true, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resizeEdges(c.at, c.collapsed ? bar : paper, c.collapsed), c.edges)
            << c.at.x << "," << c.at.y << (c.collapsed ? " collapsed" : "");
    }
}

TEST(StickyGeometry, ResizeZonesLeaveTheTitleBarItsClicks)
{
    const Rect paper{16, 24, 200, 150};
    const auto zones = resizeZones(paper, false);
    ASSERT_EQ(zones.size(), 10);
    EXPECT_EQ(zones[0], (ResizeZone{{10, 30, 12, 112}, cursorLeft}));
    // Each side is split where the bar starts: 12 wide below y 142, then 6 wide up to 168, where
    // the corner zone takes over.
    EXPECT_EQ(zones[1], (ResizeZone{{10, 142, 6, 26}, cursorLeft}));
    EXPECT_EQ(zones[3], (ResizeZone{{216, 142, 6, 26}, cursorRight}));
    EXPECT_EQ(zones[5], (ResizeZone{{16, 174, 200, 6}, cursorTop}));
    EXPECT_EQ(zones[6], (ResizeZone{{10, 18, 12, 12}, cursorBottom + cursorLeft}));
    EXPECT_EQ(zones[9], (ResizeZone{{216, 168, 6, 12}, cursorTop + cursorRight}));
    EXPECT_EQ(resizeZones({16, 24, 200, 32}, true),
              (QList<ResizeZone>{{{10, 24, 6, 32}, cursorLeft}, {{216, 24, 6, 32}, cursorRight}}));
}

TEST(StickyGeometry, DragResizeStopsAtTheMinimumWithTheOppositeEdgeFixed)
{
    const Rect start{100, 100, 200, 150};
    struct Case {
        Edges edges;
        double dx;
        double dy;
        bool collapsed;
        Rect expected;
    };
    // Dragging the left edge in by 50 would leave 150, so the width stops at 180 and x becomes 300
    // - 180 = 120; the right edge stays at 300.
    const Case cases[] = {
        {left, 50, 0, false, {120, 100, 180, 150}},
        {left, -30, 0, false, {70, 100, 230, 150}},
        {right, -50, 0, false, {100, 100, 180, 150}},
        {bottom, 0, 100, false, {100, 130, 200, 120}},
        {top, 0, -100, false, {100, 100, 200, 120}},
        {top | right, 20, 10, false, {100, 100, 220, 160}},
        {right, 0, 40, true, {100, 100, 200, 150}},
        {bottom, 0, 200, true, {100, 218, 200, 32}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resizedPaper(start, c.edges, c.dx, c.dy, c.collapsed), c.expected) << c.edges << " " << c.dx;
    }
}

TEST(StickyGeometry, OnScreenNeeds40By20AndTheBar40By8)
{
    const QList<Rect> screens{{0, 0, 1000, 800}, {1000, 0, 800, 600}};
    // -160 + 200 leaves exactly 40 on the screen; one point less fails.
    EXPECT_TRUE(isOnScreen({-160, 100, 200, 150}, screens));
    EXPECT_FALSE(isOnScreen({-161, 100, 200, 150}, screens));
    EXPECT_TRUE(isOnScreen({100, 780, 200, 150}, screens));
    EXPECT_FALSE(isOnScreen({100, 781, 200, 150}, screens));
    EXPECT_FALSE(isOnScreen({100, 100, 200, 150}, {}));
    // Split across two screens, 30 pt on each: on neither.
    EXPECT_FALSE(isOnScreen({970, 100, 60, 150}, screens));

    // A frame whose paper's right edge is at x (paper 200 wide, top at 500).
    const auto frameWithPaperRightAt = [](double x) { return frameOf({x - 200, 300, 200, 200}); };
    EXPECT_TRUE(barIsReachable(frameWithPaperRightAt(40), screens));
    EXPECT_FALSE(barIsReachable(frameWithPaperRightAt(39), screens));
    // Only the bottom 8 pt of the bar below the top of the screen.
    EXPECT_TRUE(barIsReachable(frameOf({100, 624, 200, 200}), screens));
    // The top is at 825 and the bar spans 793 to 825, so 7 pt lie below 800.
    EXPECT_FALSE(barIsReachable(frameOf({100, 625, 200, 200}), screens));
}

TEST(StickyGeometry, CloseMeansUnderOnePointEach)
{
    const Rect a{0, 0, 100, 100};
    EXPECT_TRUE(close(a, {0.99, -0.99, 100.5, 99.2}));
    // The limit itself already counts as different.
    EXPECT_FALSE(close(a, {1, 0, 100, 100}));
    EXPECT_FALSE(close(a, {0, 0, 100, 101}));
}

} // namespace
} // namespace vx
