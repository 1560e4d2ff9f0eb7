/*
 * Checks the path from device blocks to fixed-size chunks of 16 kHz mono 16-bit samples. A
 * converter is made for one input format, averages the channels and changes the rate; the chunker
 * then cuts the bytes and keeps the remainder for the next block. The converter may hold back a
 * few samples, so its output is compared with a tolerance, while the chunker must account for each
 * byte exactly.
 */
#include "speech/resampler.h"

#include "support/fake_microphone.h"

#include <QList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeMicrophone;

TEST(ResamplerTest, FortyEightKilohertzStereoFloatGivesExactChunks)
{
    const AudioInputFormat format{48000, 2, SampleKind::Float32};
    auto resampler = Resampler::make(format, 16000);
    ASSERT_TRUE(resampler);
    PcmChunker chunker(3200);
    qsizetype produced = 0;
    QList<qsizetype> sizes;
    for (int block = 0; block < 30; ++block) {
        QByteArray converted;
        ASSERT_TRUE(resampler->toInt16(FakeMicrophone::floatBlock(48000, 2, 4096), converted));
        produced += converted.size();
        chunker.append(converted, [&](const QByteArray &chunk) { sizes.append(chunk.size()); });
        // What is left always waits for the next block.
        EXPECT_LT(chunker.pending().size(), 3200);
    }
    // 30 blocks of 4096 frames at 48 kHz make 40960 samples at 16 kHz, less
    // what the converter still holds.
    EXPECT_NEAR(double(produced) / 2, 40960, 64);
    // Chunks and remainder together must equal the input, so no byte is lost or passed on twice.
    EXPECT_EQ(produced, qsizetype(sizes.size()) * 3200 + chunker.pending().size());
    for (const qsizetype size : sizes) {
        EXPECT_EQ(size, 3200);
    }
    // 40960 samples are 81920 bytes, or 25.6 chunks; 25 come out, even with 64 samples held back.
    EXPECT_EQ(sizes.size(), produced / 3200);
}

TEST(ResamplerTest, DownmixAveragesChannelsOfBothSampleKinds)
{
    AudioBlock floats = FakeMicrophone::floatBlock(16000, 2, 2, 0.5f);
    std::vector<float> mono;
    Resampler::downmix(floats, mono);
    EXPECT_EQ(mono, (std::vector<float>{0.5f, 0.5f}));

    AudioBlock ints{{16000, 2, SampleKind::Int16}, QByteArray(8, '\0')};
    // Samples are interleaved by frame. 16384 and 0 average to 8192, which is 0.25 of 32768; the
    // second frame has the lowest value in both channels and gives exactly -1.
    qToLittleEndian<qint16>(16384, ints.bytes.data());
    qToLittleEndian<qint16>(0, ints.bytes.data() + 2);
    qToLittleEndian<qint16>(-32768, ints.bytes.data() + 4);
    qToLittleEndian<qint16>(-32768, ints.bytes.data() + 6);
    // The vector still holds the two values from before, so the result must replace them and not
    // be appended.
    Resampler::downmix(ints, mono);
    EXPECT_EQ(mono, (std::vector<float>{0.25f, -1.0f}));
}

TEST(ResamplerTest, SixteenKilohertzMonoPassesThroughSampleForSample)
{
    auto resampler = Resampler::make({16000, 1, SampleKind::Int16}, 16000);
    ASSERT_TRUE(resampler);
    AudioBlock block{{16000, 1, SampleKind::Int16}, QByteArray(6, '\0')};
    qToLittleEndian<qint16>(1000, block.bytes.data());
    // Both ends of the 16-bit range must survive the way through float without clipping or
    // rounding.
    qToLittleEndian<qint16>(-32768, block.bytes.data() + 2);
    qToLittleEndian<qint16>(32767, block.bytes.data() + 4);
    QByteArray out;
    ASSERT_TRUE(resampler->toInt16(block, out));
    EXPECT_EQ(out, block.bytes);
}

TEST(ResamplerTest, UnusableFormatsGiveNoConverter)
{
    EXPECT_FALSE(Resampler::make({0, 2, SampleKind::Float32}, 16000));
    EXPECT_FALSE(Resampler::make({48000, 0, SampleKind::Float32}, 16000));
    EXPECT_FALSE(Resampler::make({48000, 2, SampleKind::Other}, 16000));
    // A block of another format than the converter's is refused, not misread.
    auto resampler = Resampler::make({48000, 2, SampleKind::Float32}, 16000);
    QByteArray out;
    // The rate differs, 44100 against 48000, and the output must stay empty after the refusal.
    EXPECT_FALSE(resampler->toInt16(FakeMicrophone::floatBlock(44100, 2, 512), out));
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
} // namespace vx
