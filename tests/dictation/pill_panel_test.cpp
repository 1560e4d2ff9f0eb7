/*
 * Checks where the pill's panel goes and when its window is told to move, come to the front or go
 * out. The static geometry functions are called directly; the rest runs a real controller and
 * session against fake screens and a window that only logs its calls. A test changes the screen
 * list or drives the session, then compares the whole log, so the order of the calls counts too.
 * After present() the controller follows the session's hiding without another call.
 */
#include "dictation/pill_panel.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Phase = PillSession::Phase;

TEST(PillPanel, GoesOnTheScreenOfTheActiveWindow)
{
    const PillScreen left{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048), true};
    const PillScreen right{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 980), false};
    struct Case {
        const char *name;
        QList<PillScreen> screens;
        std::optional<QRect> active;
        std::optional<PillScreen> chosen;
    };
    // The third window has its centre near (2050, 1150), below both screens, so the overlap
    // decides: 20 x 80 = 1600 on the left against 280 x 24 = 6720 on the right. Where the primary
    // is expected it is listed second, so simply taking the first screen would fail.
    const Case cases[] = {
        {"active window on the second screen", {left, right}, QRect(2000, 100, 600, 400), right},
        {"active window straddling, mostly on the first", {left, right}, QRect(1500, 100, 500, 400), left},
        {"centre off every screen, most of it on the second", {left, right}, QRect(1900, 1000, 300, 300), right},
        {"no active window: the primary", {right, left}, std::nullopt, left},
        {"active window off every screen: the primary", {right, left}, QRect(-900, -900, 100, 100), left},
        {"no primary: the first", {right}, std::nullopt, right},
        {"no screen", {}, QRect(0, 0, 10, 10), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PillPanelController::chooseScreen(c.screens, c.active), c.chosen);
    }
    // Bottom centre of the available area, 24 above its bottom.
    EXPECT_EQ(PillPanelController::frameOn(left), QRect(630, 1080 - 24 - 300, 660, 300));
    // The bottom is the available area's 980, not the screen's 1024, which gives the corner (2230,
    // 656).
    EXPECT_EQ(PillPanelController::frameOn(right), QRect(1920 + 640 - 330, 980 - 24 - 300, 660, 300));
}

struct FakeScreens final : PillScreens {
    QList<PillScreen> *all;
    std::optional<QRect> *active;
    QList<PillScreen> screens() const override { return *all; }
    std::optional<QRect> activeWindow() const override { return *active; }
};

struct RecordingWindow final : PillWindow {
    QStringList *calls;
    void setModel(PillViewModel *model) override { *calls << (model ? "model" : "no model"); }
    void setFrame(const QRect &frame) override
    {
        *calls << QStringLiteral("frame %1,%2").arg(frame.x()).arg(frame.y());
    }
    void orderFront() override { *calls << "front"; }
    void orderOut() override { *calls << "out"; }
};

class PillPanelTest : public ::testing::Test {
protected:
    PillPanelTest()
    {
        auto screens = std::make_unique<FakeScreens>();
        screens->all = &all;
        screens->active = &active;
        panel = std::make_unique<PillPanelController>(clock, std::move(screens), [this] {
            ++made;
            auto window = std::make_unique<RecordingWindow>();
            window->calls = &calls;
            return window;
        });
    }

    test::ManualClock clock;
    QList<PillScreen> all{{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 760), true}};
    std::optional<QRect> active;
    QStringList calls;
    int made = 0;
    // Declared last so that it is destroyed first, while the lists its fakes point to still exist.
    std::unique_ptr<PillPanelController> panel;
};

TEST_F(PillPanelTest, InstallsTheViewOncePerSession)
{
    PillSession session(clock);
    session.show(PillSession::Notice::none);
    panel->present(session);
    PillViewModel *first = panel->model();
    // Presenting the same session again only moves the window: x = 1200 / 2 - 330 = 270 and y =
    // 700 - 24 - 300 = 376. The log has no second "model".
    all = {{QRect(0, 0, 1200, 800), QRect(0, 0, 1200, 700), true}};
    panel->present(session);
    EXPECT_EQ(panel->model(), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(calls, (QStringList{"model", "frame 170,436", "front", "frame 270,376", "front"}));

    PillSession other(clock);
    calls.clear();
    panel->present(other);
    EXPECT_NE(panel->model(), nullptr);
    EXPECT_EQ(calls, (QStringList{"model", "frame 270,376", "front"}));
}

TEST_F(PillPanelTest, OrdersOutWhenTheSessionHides)
{
    PillSession session(clock);
    session.hide();
    panel->present(session);
    // Already hidden when shown: nothing goes out.
    EXPECT_FALSE(calls.contains("out"));
    session.show(PillSession::Notice::none);
    panel->present(session);
    calls.clear();
    session.hide();
    EXPECT_EQ(calls, QStringList{"out"});
    EXPECT_FALSE(panel->isShown());
    // Showing the session again logs no "front"; the second "out" comes from dismiss().
    session.show(PillSession::Notice::none);
    panel->dismiss();
    EXPECT_EQ(calls, (QStringList{"out", "out"}));
}

TEST_F(PillPanelTest, WithoutScreensItShowsWhereItWas)
{
    // With no screen to choose there is no frame to set, so the log lacks that entry, yet the
    // window still comes to the front.
    all.clear();
    PillSession session(clock);
    session.show(PillSession::Notice::none);
    panel->present(session);
    EXPECT_EQ(calls, (QStringList{"model", "front"}));
    EXPECT_TRUE(panel->isShown());
}

} // namespace
} // namespace vx
