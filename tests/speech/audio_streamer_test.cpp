/*
 * Drives the streamer and the recorder with a fake microphone, so that formats, refusals, blocks
 * and device changes come when a test asks for them. The test hands the fake's factory and
 * availability to the object under test, starts it, pushes blocks and then reads the fake's
 * counters and what the handlers collected. Blocks are converted to 16 kHz mono and leave the
 * streamer as 3200-byte chunks; a remainder is dropped at stop or when the device changes. A
 * device change either restarts the input in its new format or ends the stream with a single
 * interruption.
 */
#include "speech/audio_recorder.h"
#include "speech/audio_streamer.h"

#include "support/fake_microphone.h"
#include "support/log_capture.h"
#include "support/paced_feed.h"
#include "support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vx {
namespace {

using test::FakeMicrophone;

std::shared_ptr<FakeMicrophone> microphone()
{
    return std::make_shared<FakeMicrophone>();
}

TEST(AudioStreamerTest, WithoutAnInputDeviceStartFailsBeforeAnyEngine)
{
    auto mic = microphone();
    mic->available = false;
    AudioStreamer streamer(mic->factory(), mic->availability());
    try {
        streamer.start();
        FAIL() << "start succeeded";
    } catch (const AudioError &error) {
        EXPECT_EQ(error, AudioError::noInput());
    }
    // No input was even made, so availability is asked before the factory is used.
    EXPECT_EQ(mic->made, 0);
}

TEST(AudioStreamerTest, InputWithoutRateOrChannelsIsNoInput)
{
    // The rows are a zero rate, no channels and a negative rate; the last one shows that a
    // comparison with zero alone would not be enough.
    for (const AudioInputFormat format : {AudioInputFormat{0, 2, SampleKind::Float32},
             AudioInputFormat{48000, 0, SampleKind::Float32}, AudioInputFormat{-1, 1, SampleKind::Int16}}) {
        auto mic = microphone();
        mic->format = format;
        AudioStreamer streamer(mic->factory(), mic->availability());
        EXPECT_THROW(
            try { streamer.start(); } catch (const AudioError &error) {
                EXPECT_EQ(error, AudioError::noInput());
                throw;
            },
            AudioError);
        // A start that throws must leave no input running behind it.
        EXPECT_EQ(mic->running, 0);
    }
}

TEST(AudioStreamerTest, RefusedStartIsAnEngineFailureWithTheReason)
{
    auto mic = microphone();
    mic->refusal = QStringLiteral("device busy");
    AudioStreamer streamer(mic->factory(), mic->availability());
    try {
        streamer.start();
        FAIL() << "start succeeded";
    } catch (const AudioError &error) {
        EXPECT_EQ(error, AudioError::engineFailure(QStringLiteral("device busy")));
    }
}

TEST(AudioStreamerTest, StartTwiceLeavesOneInputRunning)
{
    auto mic = microphone();
    AudioStreamer streamer(mic->factory(), mic->availability());
    streamer.start();
    streamer.start();
    // Each start makes a new input. Two made and one running means that the second start stopped
    // the first input.
    EXPECT_EQ(mic->made, 2);
    EXPECT_EQ(mic->running, 1);
    streamer.stop();
    // A second stop has nothing left to end; the count must stay at 0.
    streamer.stop();
    EXPECT_EQ(mic->running, 0);
}

TEST(AudioStreamerTest, ChunksAreWholeAndEachIsFollowedByItsLevel)
{
    auto mic = microphone();
    AudioStreamer streamer(mic->factory(), mic->availability());
    std::mutex mutex;
    QList<QByteArray> chunks;
    QList<float> levels;
    streamer.setOnChunk([&](const QByteArray &chunk) {
        std::lock_guard lock(mutex);
        chunks.append(chunk);
    });
    streamer.setOnLevel([&](float level) {
        std::lock_guard lock(mutex);
        levels.append(level);
        // Equal sizes at this moment prove the order: chunk n is already in the list when level n
        // arrives. With the level first, the sizes would be 1 and 0.
        EXPECT_EQ(levels.size(), chunks.size());
    });
    streamer.start();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(mic->push(FakeMicrophone::floatBlock(48000, 2, 4096)));
    }
    streamer.stop();
    // The stream has stopped, so no handler competes for the lock from here on.
    std::lock_guard lock(mutex);
    // 12 × 4096 frames at 48 kHz are 16384 samples at 16 kHz: ten whole
    // chunks; the tail shorter than a chunk is dropped at stop.
    EXPECT_EQ(chunks.size(), 10);
    for (const QByteArray &chunk : chunks) {
        EXPECT_EQ(chunk.size(), 3200);
    }
    // This one must be fatal, since last() on an empty list is not allowed.
    ASSERT_EQ(levels.size(), 10);
    // A constant 0.25 is -12 dBFS: (20 log10 0.25 + 50) / 44.
    EXPECT_NEAR(levels.last(), (20 * std::log10(0.25f) + 50) / 44, 0.01);
}

TEST(AudioStreamerTest, NoHandlerRunsAfterStopReturnsWithBlocksInFlight)
{
    auto mic = microphone();
    AudioStreamer streamer(mic->factory(), mic->availability());
    // Set once stop has returned, so a handler that sees it true has run too late.
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    std::atomic<int> delivered{0};
    streamer.setOnChunk([&](const QByteArray &) {
        if (stopped) {
            ++late;
        }
        ++delivered;
    });
    streamer.setOnLevel([&](float) {
        if (stopped) {
            ++late;
        }
    });
    // The device thread delivers as fast as the test hands out credits, so
    // blocks are still arriving when each stop comes.
    test::PacedFeed feed;
    // The thread pushes one block per credit and sleeps in take() when there are none, so it
    // cannot flood the streamer. It ends when take() returns false after close().
    std::thread audioThread([&] {
        const AudioBlock block = FakeMicrophone::floatBlock(48000, 2, 1024);
        while (feed.take()) {
            mic->push(block);
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Cleared before start, or the first chunks of a new round would be counted as late.
        stopped = false;
        streamer.start();
        // The counter grows over all 200 rounds, so each round compares with its own starting
        // value.
        const int before = delivered;
        // A chunk needs 1600 samples at 16 kHz, which is 4800 frames at 48 kHz or five blocks of
        // 1024. Four credits are therefore not enough from a fresh start, and the wait tops them
        // up at each poll.
        ASSERT_TRUE(test::waitUntil([&] {
            feed.topUp(4);
            return delivered > before;
        }, 5000));
        // Blocks arrive while the stream stops.
        feed.topUp(4);
        streamer.stop();
        stopped = true;
        // Anything still queued or arriving now must go nowhere.
        std::this_thread::yield();
    }
    // Close comes before join: the thread may be waiting for a credit and would otherwise never
    // end.
    feed.close();
    audioThread.join();
    EXPECT_EQ(late, 0);
}

TEST(AudioStreamerTest, ConfigurationChangeKeepsChunksFlowingInTheNewFormat)
{
    auto mic = microphone();
    AudioStreamer streamer(mic->factory(), mic->availability());
    std::atomic<int> chunks{0};
    int interruptions = 0;
    streamer.setOnChunk([&](const QByteArray &chunk) {
        EXPECT_EQ(chunk.size(), 3200);
        ++chunks;
    });
    streamer.setOnInterrupted([&](const AudioError &) { ++interruptions; });
    streamer.start();
    // Half a chunk of the old device waits, then the device changes.
    mic->push(FakeMicrophone::floatBlock(48000, 2, 2400));
    // The new format is set before the change is announced, because the restart reads it from the
    // microphone.
    mic->format = {44100, 1, SampleKind::Int16};
    mic->changeConfiguration();
    EXPECT_EQ(mic->running, 1);
    // The block carries the new format, as a converter refuses blocks of any format but its own.
    // 4410 samples at 44.1 kHz are 100 ms, nominally 1600 samples at 16 kHz.
    AudioBlock block{mic->format, QByteArray(4410 * 2, '\x10')};
    mic->push(block);
    streamer.stop();
    // 4410 samples at 44.1 kHz make just under one chunk at 16 kHz (the
    // converter holds a few back): with the old device's half chunk still
    // pending they would make one.
    EXPECT_EQ(chunks, 0);
    EXPECT_EQ(interruptions, 0);

    streamer.start();
    for (int i = 0; i < 3; ++i) {
        mic->push(block);
    }
    streamer.stop();
    // Three blocks are nominally 4800 samples, or three chunks. The few samples held back by the
    // converter leave the third one short, so two come out. The count was still 0 before this
    // start.
    EXPECT_EQ(chunks, 2);
}

TEST(AudioStreamerTest, RestartThatCannotCompleteStopsAndInterruptsOnce)
{
    // What the device looks like when it changes, and the error that must come of it: no usable
    // format, samples that cannot be converted, or an input that refuses to start.
    struct Row {
        AudioInputFormat format;
        std::optional<QString> refusal;
        AudioError error;
    };
    const Row rows[] = {
        {{0, 0, SampleKind::Float32}, std::nullopt, AudioError::noInput()},
        {{48000, 2, SampleKind::Other}, std::nullopt,
            AudioError::engineFailure(QStringLiteral("No converter for the new input format"))},
        {{48000, 2, SampleKind::Float32}, QStringLiteral("gone"), AudioError::engineFailure(QStringLiteral("gone"))},
    };
    for (const Row &row : rows) {
        auto mic = microphone();
        AudioStreamer streamer(mic->factory(), mic->availability());
        QList<AudioError> errors;
        streamer.setOnInterrupted([&](const AudioError &error) { errors.append(error); });
        // This start still uses the fake's own format and succeeds, so the failure falls in the
        // restart.
        streamer.start();
        // Capturing begins after the successful start, and the check below compares the complete
        // list of lines: one failed restart gives exactly one line.
        test::LogCapture log;
        mic->format = row.format;
        mic->refusal = row.refusal;
        mic->changeConfiguration();
        // The stream has already ended by now, so a further change must add neither an error nor a
        // log line.
        mic->changeConfiguration();
        EXPECT_EQ(mic->running, 0);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), row.error);
        EXPECT_EQ(log.lines(),
            QStringList{QStringLiteral("dev.tarno.vellumix.voice: audio restart failed: ") + row.error.describe()});
    }
}

TEST(AudioRecorderTest, WithoutUsableInputFailsWithNoInputAndMakesNoFile)
{
    QTemporaryDir directory;
    for (const AudioInputFormat format :
        {AudioInputFormat{0, 1, SampleKind::Float32}, AudioInputFormat{44100, 0, SampleKind::Int16}}) {
        auto mic = microphone();
        mic->format = format;
        AudioRecorder recorder(mic->factory(), mic->availability());
        const QString path = directory.filePath(QStringLiteral("memo.m4a"));
        try {
            recorder.start(path);
            FAIL() << "start succeeded";
        } catch (const RecorderError &error) {
            EXPECT_EQ(error, RecorderError::noInput());
        }
        // A refused format must not leave an empty file at the chosen path.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(mic->running, 0);
    }
}

TEST(AudioRecorderTest, FileThatCannotBeOpenedIsAnEngineFailure)
{
    auto mic = microphone();
    AudioRecorder recorder(mic->factory(), mic->availability());
    try {
        recorder.start(QStringLiteral("/nonexistent-directory/memo.m4a"));
        FAIL() << "start succeeded";
    } catch (const RecorderError &error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::Engine);
        // The prefix tells a file failure from one of the audio input, which has the same kind;
        // the text after it is left open.
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("file: "))) << error.text().toStdString();
    }
    EXPECT_EQ(mic->running, 0);
}

TEST(AudioRecorderTest, LevelsComeEveryFiftyMillisecondsAndStopWhilePaused)
{
    QTemporaryDir directory;
    auto mic = microphone();
    AudioRecorder recorder(mic->factory(), mic->availability());
    std::atomic<int> levels{0};
    recorder.setOnLevel([&](float) { ++levels; });
    recorder.start(directory.filePath(QStringLiteral("memo.m4a")));
    // One second at 48 kHz: twenty 50 ms chunks (less what the converter holds).
    for (int i = 0; i < 50; ++i) {
        // 960 frames at 48 kHz are 20 ms, so fifty blocks make one second.
        mic->push(FakeMicrophone::floatBlock(48000, 2, 960));
    }
    recorder.setPaused(true);
    for (int i = 0; i < 50; ++i) {
        mic->push(FakeMicrophone::floatBlock(48000, 2, 960));
    }
    recorder.stop();
    // Had the paused second been counted too, there would be nearly 40 levels. The lower bound
    // allows for the one chunk that the converter can keep incomplete.
    EXPECT_GE(levels, 19);
    EXPECT_LE(levels, 20);
}

} // namespace
} // namespace vx
