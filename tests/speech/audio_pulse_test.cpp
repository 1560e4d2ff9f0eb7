// The microphone streamer and the voice-memo recorder on real devices: a
// sound server of the test's own whose microphone is a pipe fed with tones.

#include "speech/audio_recorder.h"
#include "speech/audio_streamer.h"

#include "support/ffprobe.h"
#include "support/private_pulse_server.h"
#include "support/wait_until.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace vx {
namespace {

using test::PrivatePulseServer;

// The frequency (1 Hz steps between 100 and 2000 Hz) where 16 kHz mono
// samples have the most energy.
int peakFrequency(const QByteArray &pcm)
{
    // Integer division drops an odd last byte, so the loop below reads whole samples.
    const qsizetype count = pcm.size() / 2;
    std::vector<double> samples(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        samples[size_t(i)] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    }
    int best = 0;
    // Starting below zero lets a silent or empty buffer settle on 100 Hz: its power of 0 beats -1,
    // and no later 0 is greater.
    double bestPower = -1;
    for (int frequency = 100; frequency <= 2000; ++frequency) {
        double re = 0;
        double im = 0;
        // The phase advance per sample in radians; 440 Hz gives about 0.173.
        const double step = 2 * M_PI * frequency / 16000.0;
        for (qsizetype i = 0; i < count; ++i) {
            re += samples[size_t(i)] * std::cos(step * double(i));
            im += samples[size_t(i)] * std::sin(step * double(i));
        }
        // The sum of both squares does not depend on the phase at which the tone begins, so the
        // buffer may start anywhere in a cycle. No square root is needed just to compare.
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = frequency;
        }
    }
    return best;
}

// A test calls startServer before it starts a streamer or recorder. Objects local to a test body
// are destroyed before these members, so the capture ends while the server and the temporary
// directory still exist.
class AudioPulseTest : public ::testing::Test {
protected:
    void startServer(PrivatePulseServer::Options options = {})
    {
        server = std::make_unique<PrivatePulseServer>(options);
        const auto failure = server->start();
        ASSERT_FALSE(failure) << failure->toStdString();
        server->useInThisProcess();
        if (options.microphone) {
            // A server can be up before its microphone is listed in this process, so the tests
            // wait for it here. Without a microphone the wait would run its full ten seconds and
            // fail, hence the condition.
            ASSERT_TRUE(test::waitUntil([] { return AudioInput::inputAvailable(); }, 10000));
        }
    }

    std::unique_ptr<PrivatePulseServer> server;
    QTemporaryDir directory;
};

TEST_F(AudioPulseTest, ToneIntoTheMicrophoneArrivesAtItsFrequency)
{
    startServer();
    AudioStreamer streamer;
    std::mutex mutex;
    QList<QByteArray> chunks;
    streamer.setOnChunk([&](const QByteArray &chunk) {
        // Chunks may arrive on another thread while the test polls the list, so both sides take
        // the mutex.
        std::lock_guard lock(mutex);
        chunks.append(chunk);
    });
    streamer.start();
    server->feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 1.5));
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return chunks.size();
    };
    // A chunk is 3200 bytes, or 1600 samples, or 100 ms at 16 kHz. Twelve chunks need 1.2 s of
    // sound, which the 1.5 s tone covers.
    ASSERT_TRUE(test::waitUntil([&] { return count() >= 12; }, 10000));
    // Stop comes before the lock: a handler waiting for the mutex could otherwise hold up a stop
    // that waits for the handler.
    streamer.stop();
    std::lock_guard lock(mutex);
    // The last six chunks give 9600 samples, or 0.6 s, long enough to tell frequencies a few hertz
    // apart.
    QByteArray middle;
    // Leave out the start, where the pipe may still have been quiet.
    for (qsizetype i = chunks.size() - 6; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks.at(i).size(), 3200);
        middle += chunks.at(i);
    }
    EXPECT_NEAR(peakFrequency(middle), 440, 5);
}

TEST_F(AudioPulseTest, SourceUnloadedMidCaptureInterruptsOnce)
{
    startServer({.nullSink = false});
    AudioStreamer streamer;
    std::atomic<int> chunks{0};
    int interruptions = 0;
    streamer.setOnChunk([&](const QByteArray &) { ++chunks; });
    streamer.setOnInterrupted([&](const AudioError &) { ++interruptions; });
    streamer.start();
    server->feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 3));
    // Three chunks are about 300 ms of a 3 s tone, so the source disappears while sound is still
    // flowing.
    ASSERT_TRUE(test::waitUntil([&] { return chunks >= 3; }, 10000));
    const auto module = server->micModule();
    ASSERT_TRUE(module);
    ASSERT_TRUE(server->pactl({QStringLiteral("unload-module"), QString::number(*module)}));
    EXPECT_TRUE(test::waitUntil([&] { return interruptions > 0; }, 10000));
    // Whatever else the audio system reports afterwards changes nothing.
    test::waitUntil([] { return false; }, 1000);
    EXPECT_EQ(interruptions, 1);
}

TEST_F(AudioPulseTest, PausedSecondIsLeftOutOfTheMemo)
{
    startServer();
    AudioRecorder recorder;
    // Levels serve as the clock of this test: one comes for each 50 ms recorded, so 19 of them are
    // about 0.95 s.
    std::atomic<int> levels{0};
    recorder.setOnLevel([&](float) { ++levels; });
    const QString path = directory.filePath(QStringLiteral("memo.m4a"));
    recorder.start(path);
    // Bytes in one second of the fed tone: 48000 frames of 2 channels with 2 bytes each, 192000 in
    // all.
    const qsizetype second = 48000 * 2 * 2;
    server->feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 3));
    ASSERT_TRUE(test::waitUntil([&] { return levels >= 19; }, 10000));
    recorder.setPaused(true);
    const int levelsBeforePause = levels;
    // Waiting until two seconds have been fed lets the second one pass while the recorder is
    // paused.
    ASSERT_TRUE(test::waitUntil([&] { return server->fedBytes() >= 2 * second; }, 10000));
    // A condition that never holds turns waitUntil into a fixed pause, so its result is ignored.
    test::waitUntil([] { return false; }, 100);
    // Up to two levels may already be on their way when the pause takes effect.
    EXPECT_LE(levels - levelsBeforePause, 2);
    recorder.setPaused(false);
    ASSERT_TRUE(test::waitUntil([&] { return server->fed(); }, 10000));
    // The sound server and the converter keep back a little of the end.
    ASSERT_TRUE(test::waitUntil([&] { return levels >= 36; }, 10000));
    test::waitUntil([] { return false; }, 300);
    recorder.stop();

    const auto probe = test::probeAudio(path);
    EXPECT_EQ(probe.value(QStringLiteral("codec_name")), QStringLiteral("aac"));
    EXPECT_EQ(probe.value(QStringLiteral("channels")), QStringLiteral("1"));
    EXPECT_EQ(probe.value(QStringLiteral("sample_rate")), QStringLiteral("48000"));
    // Three seconds are fed and one falls in the pause. A recorder that ignored the pause would
    // give about 3.0 and miss the tolerance.
    EXPECT_NEAR(probe.value(QStringLiteral("duration")).toDouble(), 2.0, 0.3);
    // Masking with the group and other read bits must leave nothing: a memo is readable by its
    // owner alone.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_F(AudioPulseTest, FortyFourKilohertzSourceMakesAFortyFourKilohertzFile)
{
    startServer({.nullSink = false, .micRate = 44100, .micChannels = 1});
    AudioRecorder recorder;
    std::atomic<int> levels{0};
    recorder.setOnLevel([&](float) { ++levels; });
    const QString first = directory.filePath(QStringLiteral("first.m4a"));
    const QString second = directory.filePath(QStringLiteral("second.m4a"));
    recorder.start(first);
    server->feedMicrophone(PrivatePulseServer::tone(440, 44100, 1, 1));
    // Eight levels are about 400 ms of sound, which leaves room for the 0.3 s lower bound on the
    // duration below.
    ASSERT_TRUE(test::waitUntil([&] { return levels >= 8; }, 10000));
    // A second start closes the first file complete.
    recorder.start(second);
    // The first file is probed while the second recording runs, so it must already be finished
    // without any call to stop.
    const auto probe = test::probeAudio(first);
    EXPECT_EQ(probe.value(QStringLiteral("codec_name")), QStringLiteral("aac"));
    EXPECT_EQ(probe.value(QStringLiteral("sample_rate")), QStringLiteral("44100"));
    EXPECT_GT(probe.value(QStringLiteral("duration")).toDouble(), 0.3);
    // The level counter runs on across both recordings, so the wait below counts from this value;
    // five more are about 250 ms of the second file.
    const int levelsOfFirst = levels;
    server->feedMicrophone(PrivatePulseServer::tone(440, 44100, 1, 0.5));
    ASSERT_TRUE(test::waitUntil([&] { return levels >= levelsOfFirst + 5; }, 10000));
    recorder.stop();
    EXPECT_EQ(test::probeAudio(second).value(QStringLiteral("sample_rate")), QStringLiteral("44100"));
}

TEST_F(AudioPulseTest, ServerWithoutInputsIsNoInputAndNoFile)
{
    // With no microphone startServer returns without waiting for one, which is why a fixed pause
    // follows.
    startServer({.nullSink = false, .microphone = false});
    // Give the audio system the time to list what the server has.
    test::waitUntil([] { return false; }, 500);
    AudioRecorder recorder;
    const QString path = directory.filePath(QStringLiteral("memo.m4a"));
    // EXPECT_THROW checks the exception's type. The inner catch compares its value as well and
    // throws it again, so that the macro still sees it.
    EXPECT_THROW(
        try { recorder.start(path); } catch (const RecorderError &error) {
            EXPECT_EQ(error, RecorderError::noInput());
            throw;
        },
        RecorderError);
    EXPECT_FALSE(QFile::exists(path));
    AudioStreamer streamer;
    EXPECT_THROW(
        try { streamer.start(); } catch (const AudioError &error) {
            EXPECT_EQ(error, AudioError::noInput());
            throw;
        },
        AudioError);
}

} // namespace
} // namespace vx
