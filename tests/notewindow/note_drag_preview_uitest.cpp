#include "notewindow/note_drag_preview.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NoteDragPreview, TheCardLeavesRoomForItsShadow)
{
    const QImage picture = NoteDragPreview{"Compras", "blue"}.render(2);
    EXPECT_EQ(picture.size(), QSize(392, 92));
    // The corner stays clear; the card's middle is the paper, opaque.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(196, 40)), 255);
}

} // namespace
} // namespace vx
