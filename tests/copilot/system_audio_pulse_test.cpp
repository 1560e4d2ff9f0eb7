// The desktop's audio through a sound server of the test's own: what is
// played into its null sink arrives through the copilot's capture.

#include "copilot/system_audio_capture.h"

#include "support/private_pulse_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <mutex>

namespace vx {
namespace {

using test::PrivatePulseServer;

TEST(SystemAudioPulseTest, ToneIntoTheSpeakersArrives)
{
    PrivatePulseServer server({.nullSink = true, .microphone = false});
    const auto failure = server.start();
    ASSERT_FALSE(failure) << failure->toStdString();
    // Comes before the capture is created, so that it connects to this server and not to the
    // desktop's own.
    server.useInThisProcess();

    SystemAudioCapture capture;
    // Guards levels and sizes, which the handlers fill while the test reads them.
    std::mutex mutex;
    QList<float> levels;
    QList<qsizetype> sizes;
    QList<AudioError> interruptions;
    capture.setOnChunk([&](const QByteArray &chunk) {
        std::lock_guard lock(mutex);
        sizes.append(chunk.size());
    });
    capture.setOnLevel([&](float level) {
        std::lock_guard lock(mutex);
        levels.append(level);
    });
    capture.setOnInterrupted([&](const AudioError &error) { interruptions.append(error); });
    capture.start();
    // Also ends on an interruption, so a failed open shows its error at once instead of using up
    // the ten seconds.
    ASSERT_TRUE(test::waitUntil([&] { return capture.isRunning() || !interruptions.isEmpty(); }, 10000));
    ASSERT_TRUE(interruptions.isEmpty()) << interruptions.first().describe().toStdString();
    const auto player = server.playIntoSink(PrivatePulseServer::tone(440, 48000, 2, 1.5), 48000, 2);
    const auto loudChunks = [&] {
        std::lock_guard lock(mutex);
        return std::count_if(levels.begin(), levels.end(), [](float level) { return level > 0.8f; });
    };
    // A 0.5 sine is -9 dBFS: level about 0.93.
    EXPECT_TRUE(test::waitUntil([&] { return loudChunks() >= 5; }, 10000));
    // Stopping flushes what is left of the last chunk, so sizes may gain a short final entry.
    capture.stop();
    player->waitForFinished(5000);
    // Held to the end of the test. loudChunks takes the same mutex, which is not recursive, so it
    // must not be called below.
    std::lock_guard lock(mutex);
    // Skips the last size, since the tail may be shorter than 3200 bytes.
    for (qsizetype i = 0; i + 1 < sizes.size(); ++i) {
        EXPECT_EQ(sizes.at(i), 3200);
    }
    EXPECT_TRUE(interruptions.isEmpty());
}

TEST(SystemAudioPulseTest, NoSoundServerIsNoInput)
{
    QTemporaryDir nowhere;
    // A socket path in a fresh, empty directory, where nothing listens. The variable stays set for
    // the whole process, so a test added after this one must choose its own server.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toUtf8());
    SystemAudioCapture capture;
    QList<AudioError> interruptions;
    capture.setOnInterrupted([&](const AudioError &error) { interruptions.append(error); });
    capture.start();
    ASSERT_TRUE(test::waitUntil([&] { return !interruptions.isEmpty(); }, 10000));
    // Gives a second report time to arrive, so that a size of 1 means the failure was reported
    // once.
    test::waitUntil([] { return false; }, 200);
    ASSERT_EQ(interruptions.size(), 1);
    EXPECT_EQ(interruptions.first(), AudioError::noInput());
    EXPECT_FALSE(capture.isRunning());
}

} // namespace
} // namespace vx
