/*
 * Checks the pure rules behind the overlay and the peek without opening a window: which screen the
 * overlay uses, what a key does, and where the peek's frame goes. Inputs and expected results are
 * plain values, so no display is needed.
 */
#include "viewer/image_overlay_window.h"
#include "viewer/peek_window.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(ImageViewerRules, OverlayScreenHoldsTheThumbnailCentreElseThePrimary)
{
    const QList<QRect> screens{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    EXPECT_EQ(overlayScreenIndex(screens, 0, {100, 100}), 0);
    EXPECT_EQ(overlayScreenIndex(screens, 0, {2000, 500}), 1);
    // The point lies on the third screen, from x -1280 to 0, which wins over the primary. The next
    // two points lie on no screen, so the primary index comes back; with no screens there is no
    // index at all.
    EXPECT_EQ(overlayScreenIndex(screens, 1, {-600, 1000}), 2);
    EXPECT_EQ(overlayScreenIndex(screens, 1, {5000, 5000}), 1);
    EXPECT_EQ(overlayScreenIndex(screens, 2, {100, -300}), 2);
    EXPECT_EQ(overlayScreenIndex({}, 0, {100, 100}), std::nullopt);
}

TEST(ImageViewerRules, KeysThatDismissTheOverlayOrEndAPeek)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        EXPECT_TRUE(ImageOverlayWindow::isDismissKey(key, false)) << key;
        EXPECT_FALSE(ImageOverlayWindow::isDismissKey(key, true)) << key;
    }
    for (const int key : {Qt::Key_A, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Left}) {
        EXPECT_FALSE(ImageOverlayWindow::isDismissKey(key, false)) << key;
    }

    struct Case {
        int key;
        bool released;
        bool autoRepeat;
        PeekKeyAction action;
    };
    // Space ends a peek on its real release, so its press and repeats are swallowed, while Escape
    // ends it on press or release alike.
    const Case cases[] = {
        {Qt::Key_Space, false, false, PeekKeyAction::Swallow},
        {Qt::Key_Space, false, true, PeekKeyAction::Swallow},
        {Qt::Key_Space, true, true, PeekKeyAction::Swallow},
        {Qt::Key_Space, true, false, PeekKeyAction::Release},
        {Qt::Key_Escape, false, false, PeekKeyAction::Release},
        {Qt::Key_Escape, true, false, PeekKeyAction::Release},
        {Qt::Key_A, false, false, PeekKeyAction::PassThrough},
        {Qt::Key_Return, true, false, PeekKeyAction::PassThrough},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(peekKeyAction(c.key, c.released, c.autoRepeat), c.action) << c.key << c.released << c.autoRepeat;
    }
}

TEST(ImageViewerRules, PeekWindowFrameCentresTheFittedContent)
{
    const QRect screen(0, 25, 1440, 875);
    // Centred in the area, whose top is 25: x is (1440 - 800) / 2 = 320 and y is 25 + (875 - 600)
    // / 2 = 162.5, rounded to 163.
    EXPECT_EQ(PeekWindow::frameFor({800, 600}, screen), QRect(320, 163, 800, 600));
    // Too large, so it shrinks in proportion: a height of 683 leaves 96 above and below within
    // 875, and the width follows at 4:3 as 911. Empty content gets a 420 by 200 frame.
    EXPECT_EQ(PeekWindow::frameFor({4000, 3000}, screen), QRect(265, 121, 911, 683));
    EXPECT_EQ(PeekWindow::frameFor({}, screen), QRect(510, 363, 420, 200));
}
