/*
 * Checks the two steps of the level meter: PCM bytes to an RMS value, and RMS to a level between 0
 * and 1. The helper writes samples as little-endian 16-bit values, so the bytes are the same on
 * any host, and 32767 counts as full scale.
 */
#include "speech/audio_level.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace vx {
namespace {

QByteArray samples(std::initializer_list<qint16> values)
{
    QByteArray bytes;
    for (const qint16 value : values) {
        char le[2];
        qToLittleEndian<qint16>(value, le);
        bytes.append(le, 2);
    }
    return bytes;
}

TEST(AudioLevelTest, RmsCountsWholeSamplesOnly)
{
    EXPECT_EQ(AudioLevel::rms({}), 0.0f);
    EXPECT_EQ(AudioLevel::rms(QByteArray(1, '\x7f')), 0.0f);
    // Five bytes: two samples, the odd byte ignored.
    QByteArray five = samples({32767, -32767});
    five.append('\x7f');
    EXPECT_FLOAT_EQ(AudioLevel::rms(five), 1.0f);
    EXPECT_FLOAT_EQ(AudioLevel::rms(samples({32767, 0})), float(std::sqrt(0.5)));
}

TEST(AudioLevelTest, SilenceAndFullScale)
{
    EXPECT_EQ(AudioLevel::of(QByteArray(3200, '\0')), 0.0f);
    QByteArray square;
    for (int i = 0; i < 800; ++i) {
        square += samples({32767, -32767});
    }
    EXPECT_FLOAT_EQ(AudioLevel::rms(square), 1.0f);
    EXPECT_FLOAT_EQ(AudioLevel::of(square), 1.0f);
}

TEST(AudioLevelTest, LevelRuleTable)
{
    // The rule is (dBFS + 50) / 44, held between 0 and 1. 0.01 is -40 dBFS and gives 10 / 44, 0.5
    // is -6.02 dBFS and gives 0.9995, and 0.001 is -60 dBFS, which falls below the range and gives
    // 0.
    struct Row {
        float rms;
        float level;
    };
    const Row rows[] = {
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {0.01f, 10.0f / 44.0f},
        {0.5f, 0.9995f},
        {0.001f, 0.0f},
        {1.0f, 1.0f},
        {std::pow(10.0f, -28.0f / 20.0f), 0.5f},
    };
    for (const Row &row : rows) {
        EXPECT_NEAR(AudioLevel::fromRms(row.rms), row.level, 0.0005f) << "rms " << row.rms;
    }
    // NaN fails ordered comparisons, so it needs its own check to end as silence.
    EXPECT_EQ(AudioLevel::fromRms(std::nanf("")), 0.0f);
}

} // namespace
} // namespace vx
