/*
 * Checks the numbers behind the level display: how a new sample follows the last one and how a row
 * of samples becomes bars. next() computes one step, advance() appends it to a bounded history,
 * and bars() lays out the newest samples from the right edge.
 */
#include "speech/waveform.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Waveform, RisesFastAndFallsSlowly)
{
    QList<float> samples;
    for (int i = 0; i < 3; ++i) {
        Waveform::advance(samples, 1.0f, false);
    }
    ASSERT_EQ(samples.size(), 3);
    // A rise covers 60% of the gap to the level: 0 + 0.6 × 1 = 0.6, then 0.6 + 0.6 × 0.4 = 0.84,
    // then 0.84 + 0.6 × 0.16 = 0.936.
    EXPECT_FLOAT_EQ(samples[0], 0.6f);
    EXPECT_FLOAT_EQ(samples[1], 0.84f);
    EXPECT_FLOAT_EQ(samples[2], 0.936f);
    for (int i = 0; i < 5; ++i) {
        const float before = samples.last();
        Waveform::advance(samples, 0.0f, false);
        EXPECT_FLOAT_EQ(samples.last(), before * 0.82f);
    }
}

TEST(Waveform, ClampsTheLevelAndFallsWhileSettling)
{
    struct Case {
        float level;
        bool settling;
        float last;
        float next;
    };
    // 2.0 counts as 1 and -1.0 as 0. While settling even a full level is ignored and the sample
    // falls. A level equal to the last sample changes nothing.
    const Case cases[] = {
        {2.0f, false, 0.0f, 0.6f},
        {-1.0f, false, 0.5f, 0.5f * 0.82f},
        {1.0f, true, 0.5f, 0.5f * 0.82f},
        {0.5f, false, 0.5f, 0.5f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(Waveform::next(c.last, c.level, c.settling), c.next);
    }
}

TEST(Waveform, KeepsTheNewestFourHundredSamples)
{
    QList<float> samples;
    for (int i = 0; i < 401; ++i) {
        Waveform::advance(samples, i == 0 ? 1.0f : 0.0f, false);
    }
    EXPECT_EQ(samples.size(), 400);
    // The first sample (0.6) went; the oldest left is its first fall.
    EXPECT_FLOAT_EQ(samples.first(), 0.6f * 0.82f);
}

TEST(Waveform, DrawsOneBarPerFivePointsEndingHalfAGapFromTheEdge)
{
    const auto fresh = Waveform::bars({}, 100, 16);
    ASSERT_EQ(fresh.size(), 20);
    for (const Waveform::Bar &bar : fresh) {
        // A silent bar is 22% of the height: 0.22 × 16 = 3.52.
        EXPECT_DOUBLE_EQ(bar.rect.height(), 3.52);
        EXPECT_DOUBLE_EQ(bar.opacity, 0.5);
        EXPECT_DOUBLE_EQ(bar.rect.y(), (16 - 3.52) / 2);
    }
    // Each 5-point slot holds a 2.5-point bar with 1.25 free on either side, so the first bar
    // starts at 1.25 and the last ends at 98.75.
    EXPECT_DOUBLE_EQ(fresh.last().rect.right(), 100 - 1.25);
    EXPECT_DOUBLE_EQ(fresh.first().rect.x(), 1.25);

    // Under 5 pt: one bar, the newest value.
    const auto narrow = Waveform::bars({0.2f, 1.0f}, 4, 16);
    // 4 / 5 rounds down to no bar at all, so the count is kept at one or more.
    ASSERT_EQ(narrow.size(), 1);
    EXPECT_DOUBLE_EQ(narrow[0].rect.height(), 16);
    EXPECT_DOUBLE_EQ(narrow[0].opacity, 0.95);
    EXPECT_DOUBLE_EQ(narrow[0].rect.right(), 4 - 1.25);

    // A short history is padded with silence on the old side.
    const auto padded = Waveform::bars({1.0f}, 15, 16);
    ASSERT_EQ(padded.size(), 3);
    EXPECT_DOUBLE_EQ(padded[0].rect.height(), 3.52);
    EXPECT_DOUBLE_EQ(padded[2].rect.height(), 16);
}

} // namespace
} // namespace vx
