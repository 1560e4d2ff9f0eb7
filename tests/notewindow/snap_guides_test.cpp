/*
 * Drives SnapGuides through panels that record what they are told, on two screens of different
 * scale. A call to show turns guides into line coordinates for each screen, hide starts a fade and
 * then a delayed order-out, and rebuildPanels throws the panels away. Time passes only when the
 * manual clock is advanced, so the tests can stop at either side of each delay.
 */
#include "notewindow/snap_guides.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

class FakeOverlay final : public GuideOverlay {
public:
    void setLines(const QList<GuideLine> &l, bool a) override
    {
        lines = l;
        animated = a;
        // Counted so that a second call with equal lines still shows, where comparing the lines
        // would not tell.
        ++updates;
    }
    void orderFront() override { visible = true; }
    void orderOut() override { visible = false; }
    bool isVisible() const override { return visible; }

    QList<GuideLine> lines;
    // Starts true so that a false in the reduced-motion test must come from a call.
    bool animated = true;
    bool visible = false;
    int updates = 0;
};

class SnapGuidesTest : public ::testing::Test {
protected:
    SnapGuides guides{clock, [this] { return screens; },
                      [this](const GuideScreen &s) {
                          auto overlay = std::make_unique<FakeOverlay>();
                          // The guides own the panel; the map keeps a plain pointer, replaced when
                          // a new panel is made for the same screen.
                          overlays[s.id] = overlay.get();
                          ++made;
                          return overlay;
                      },
                      [this] { return reduce; }};

    test::ManualClock clock;
    QList<GuideScreen> screens{{"left", {0, 0, 1000, 800}, 1}, {"right", {1000, 100, 800, 600}, 2}};
    std::map<QString, FakeOverlay *> overlays;
    bool reduce = false;
    int made = 0;
};

TEST_F(SnapGuidesTest, DrawsEachGuideOnTheScreensItCrossesAtPixelCentres)
{
    guides.show({Guide::vertical(300), Guide::horizontal(750)});
    // On the left screen the horizontal guide is 800 - 750 = 50 from the top, drawn at 49.5.
    ASSERT_EQ(overlays.size(), 2u);
    // The left screen (1×): both, at pixel centres, y counted from the top.
    EXPECT_EQ(overlays["left"]->lines, (QList<GuideLine>{{true, 300.5, false}, {false, 49.5, false}}));
    EXPECT_TRUE(overlays["left"]->visible);
    // The right screen (2×) reaches only up to 700: nothing crosses it.
    EXPECT_TRUE(overlays["right"]->lines.isEmpty());

    EXPECT_DOUBLE_EQ(SnapGuides::localCoordinate(100, 0, 1), 100.5);
    EXPECT_DOUBLE_EQ(SnapGuides::localCoordinate(100, 0, 2), 100);
    // At scale 2 the grid is half a point, so 100.3 goes to 100.5.
    EXPECT_DOUBLE_EQ(SnapGuides::localCoordinate(100.3, 0, 2), 100.5);
    EXPECT_TRUE(SnapGuides::crosses(Guide::horizontal(700), {1000, 100, 800, 600}));
    EXPECT_FALSE(SnapGuides::crosses(Guide::horizontal(700.1), {1000, 100, 800, 600}));
}

TEST_F(SnapGuidesTest, TheSameListTwiceDoesNothingAndAnEmptyOneHides)
{
    guides.show({Guide::vertical(300)});
    const auto generation = guides.generation();
    const int updates = overlays["left"]->updates;
    guides.show({Guide::vertical(300)});
    EXPECT_EQ(guides.generation(), generation);
    EXPECT_EQ(overlays["left"]->updates, updates);

    guides.show({});
    EXPECT_TRUE(guides.current().isEmpty());
    EXPECT_EQ(overlays["left"]->lines, (QList<GuideLine>{{true, 300.5, true}})) << "fading out";
    clock.advance(Millis(150));
    EXPECT_TRUE(overlays["left"]->lines.isEmpty());
    // The emptied panel stays in front for up to 20 ms more before it is ordered out.
    EXPECT_TRUE(overlays["left"]->visible);
    clock.advance(Millis(20));
    EXPECT_FALSE(overlays["left"]->visible);
}

TEST_F(SnapGuidesTest, HidingNothingSchedulesNothingAndAShowInTimeKeepsThePanels)
{
    guides.hide();
    EXPECT_EQ(clock.pendingCount(), 0u);

    guides.show({Guide::vertical(300)});
    guides.hide();
    clock.advance(Millis(100));
    guides.show({Guide::vertical(300)});
    EXPECT_EQ(overlays["left"]->lines, (QList<GuideLine>{{true, 300.5, false}})) << "back before it had gone";
    // Well past the 150 ms fade, so a removal left over from hide would show here.
    clock.advance(Millis(500));
    EXPECT_TRUE(overlays["left"]->visible);
    EXPECT_EQ(overlays["left"]->lines.size(), 1);
}

TEST_F(SnapGuidesTest, ReducedMotionNeitherFadesNorWaits)
{
    reduce = true;
    guides.show({Guide::vertical(300)});
    EXPECT_FALSE(overlays["left"]->animated);
    guides.hide();
    clock.advance(Millis(20));
    EXPECT_TRUE(overlays["left"]->lines.isEmpty());
    EXPECT_FALSE(overlays["left"]->visible);
}

TEST_F(SnapGuidesTest, AScreenChangeDropsEveryPanel)
{
    guides.show({Guide::vertical(300)});
    EXPECT_EQ(made, 2);
    guides.rebuildPanels();
    EXPECT_TRUE(guides.current().isEmpty());
    guides.show({Guide::vertical(300)});
    // Two new panels on top of the first two, one for each screen, though the guide crosses only
    // the left.
    EXPECT_EQ(made, 4);
    EXPECT_TRUE(overlays["left"]->visible);
}

} // namespace
} // namespace vx
