#include "copilot/system_audio_capture.h"

#include "support/log_capture.h"
#include "support/paced_feed.h"
#include "support/wait_until.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace vx {
namespace {

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (const float value : values) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

QList<qint16> samplesOf(const QByteArray &bytes)
{
    QList<qint16> samples;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        samples.append(qFromLittleEndian<qint16>(bytes.constData() + i));
    }
    return samples;
}

TEST(SystemAudioOutputTest, FloatSamplesBecomeSixteenBit)
{
    struct Row {
        float in;
        qint16 out;
    };
    const Row rows[] = {
        {1.0f, 32767}, {1.5f, 32767}, {std::nanf(""), 32767}, {INFINITY, 32767}, {-1.0f, -32767},
        {-2.0f, -32767}, {-INFINITY, -32767}, {0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0},
    };
    for (const Row &row : rows) {
        const auto out = SystemAudioOutput::int16({true, 32, floats({row.in})});
        ASSERT_TRUE(out) << row.in;
        EXPECT_EQ(samplesOf(*out), QList<qint16>{row.out}) << row.in;
    }
}

TEST(SystemAudioOutputTest, BufferFormats)
{
    // Seven bytes of floats are one whole sample.
    QByteArray seven = floats({0.5f, 0.25f}).left(7);
    EXPECT_EQ(samplesOf(*SystemAudioOutput::int16({true, 32, seven})), QList<qint16>{16383});
    // 16-bit samples pass byte for byte, an odd byte included.
    const QByteArray raw("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(SystemAudioOutput::int16({false, 16, raw}), raw);
    // Other formats and empty buffers give nothing.
    EXPECT_FALSE(SystemAudioOutput::int16({true, 64, QByteArray(16, '\0')}));
    EXPECT_FALSE(SystemAudioOutput::int16({false, 24, QByteArray(6, '\0')}));
    EXPECT_FALSE(SystemAudioOutput::int16({false, 32, QByteArray(8, '\0')}));
    EXPECT_FALSE(SystemAudioOutput::int16({true, 32, QByteArray(3, '\0')}));
    EXPECT_FALSE(SystemAudioOutput::int16({false, 16, {}}));
}

// A desktop stream of the test's making: opens report back from a thread of
// their own; buffers are pushed by the test.
class FakeMonitor : public MonitorAudioInput {
public:
    struct Stream {
        Callbacks callbacks;
        bool closed = false;
    };

    int open(int samplesPerBuffer, Callbacks callbacks) override
    {
        std::lock_guard lock(mutex);
        const int id = ++lastId;
        lastSamplesPerBuffer = samplesPerBuffer;
        streams[id] = {std::move(callbacks), false};
        return id;
    }
    void close(int id) override
    {
        std::lock_guard lock(mutex);
        streams[id].closed = true;
        ++closes;
    }
    // Reports on another thread, as the sound server's thread would.
    template <typename Work>
    void onStreamThread(int id, Work work)
    {
        Callbacks callbacks;
        {
            std::lock_guard lock(mutex);
            callbacks = streams[id].callbacks;
        }
        std::thread([&] { work(callbacks); }).join();
    }
    bool isClosed(int id)
    {
        std::lock_guard lock(mutex);
        return streams[id].closed;
    }

    std::mutex mutex;
    std::map<int, Stream> streams;
    int lastId = 0;
    int closes = 0;
    int lastSamplesPerBuffer = 0;
};

void settle()
{
    // Lets the hops to the main thread run.
    test::waitUntil([] { return false; }, 50);
}

class SystemAudioCaptureTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMonitor> monitor = std::make_shared<FakeMonitor>();
    SystemAudioCapture capture{monitor};
    QList<AudioError> interruptions;

    void SetUp() override
    {
        capture.setOnInterrupted([this](const AudioError &error) { interruptions.append(error); });
    }
};

TEST_F(SystemAudioCaptureTest, TenMillisecondBuffersGiveTheFirstChunkOnTheTenth)
{
    std::atomic<int> chunks{0};
    std::atomic<int> levels{0};
    capture.setOnChunk([&](const QByteArray &chunk) {
        EXPECT_EQ(chunk.size(), 3200);
        ++chunks;
    });
    capture.setOnLevel([&](float) { ++levels; });
    capture.start();
    EXPECT_EQ(monitor->lastSamplesPerBuffer, 160);
    monitor->onStreamThread(1, [](const MonitorAudioInput::Callbacks &callbacks) { callbacks.onOpened(); });
    settle();
    ASSERT_TRUE(capture.isRunning());
    const QByteArray buffer(160 * 4, '\0');
    for (int i = 1; i <= 20; ++i) {
        monitor->onStreamThread(1, [&](const MonitorAudioInput::Callbacks &callbacks) {
            callbacks.onBuffer({true, 32, buffer});
        });
        // Round trip through the queue before looking.
        ASSERT_TRUE(test::waitUntil([&] { return chunks == i / 10; }, 2000)) << i;
    }
    EXPECT_EQ(levels, 2);
}

TEST_F(SystemAudioCaptureTest, StopDuringOpeningClosesTheStreamAndReportsNothing)
{
    test::LogCapture log;
    capture.start();
    EXPECT_TRUE(capture.isOpening());
    capture.stop();
    EXPECT_TRUE(monitor->isClosed(1));
    // The server opens it after all, or fails: both are dropped silently.
    monitor->onStreamThread(1, [](const MonitorAudioInput::Callbacks &callbacks) {
        callbacks.onOpened();
        callbacks.onOpenFailed(false, QStringLiteral("late"));
    });
    settle();
    EXPECT_FALSE(capture.isRunning());
    EXPECT_TRUE(interruptions.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SystemAudioCaptureTest, OpenFailureIsLoggedAndInterruptsOnce)
{
    const struct {
        bool noSource;
        AudioError error;
    } rows[] = {{true, AudioError::noInput()}, {false, AudioError::engineFailure(QStringLiteral("Timeout"))}};
    int id = 0;
    for (const auto &row : rows) {
        test::LogCapture log;
        interruptions.clear();
        capture.start();
        ++id;
        monitor->onStreamThread(id, [&](const MonitorAudioInput::Callbacks &callbacks) {
            callbacks.onOpenFailed(row.noSource, QStringLiteral("Timeout"));
        });
        settle();
        ASSERT_EQ(interruptions.size(), 1);
        EXPECT_EQ(interruptions.first(), row.error);
        EXPECT_FALSE(capture.isOpening());
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("dev.tarno.vellumix.copilot-audio: System audio failed: ")
                                      + row.error.describe()});
        capture.stop();
    }
}

TEST_F(SystemAudioCaptureTest, PlatformStopInterruptsOnceAndCallerStopNever)
{
    capture.start();
    monitor->onStreamThread(1, [](const MonitorAudioInput::Callbacks &callbacks) { callbacks.onOpened(); });
    // Ending before the open was seen on the main thread is not lost.
    monitor->onStreamThread(1, [](const MonitorAudioInput::Callbacks &callbacks) {
        callbacks.onStopped(QStringLiteral("Connection terminated"));
    });
    settle();
    ASSERT_EQ(interruptions.size(), 1);
    EXPECT_EQ(interruptions.first(), AudioError::engineFailure(QStringLiteral("Connection terminated")));
    capture.stop();

    capture.start();
    monitor->onStreamThread(2, [](const MonitorAudioInput::Callbacks &callbacks) { callbacks.onOpened(); });
    settle();
    capture.stop();
    monitor->onStreamThread(2, [](const MonitorAudioInput::Callbacks &callbacks) {
        callbacks.onStopped(QStringLiteral("closed"));
    });
    settle();
    EXPECT_EQ(interruptions.size(), 1);
}

TEST_F(SystemAudioCaptureTest, StopHandsTheTailToTheStoppingHandlers)
{
    std::mutex mutex;
    QList<qsizetype> first;
    capture.setOnChunk([&](const QByteArray &chunk) {
        std::lock_guard lock(mutex);
        first.append(chunk.size());
    });
    capture.start();
    monitor->onStreamThread(1, [](const MonitorAudioInput::Callbacks &callbacks) {
        callbacks.onOpened();
        callbacks.onBuffer({false, 16, QByteArray(4000, '\1')});
    });
    settle();
    capture.stop();
    // The next capture's handlers are in place before the tail is flushed.
    QList<qsizetype> second;
    capture.setOnChunk([&](const QByteArray &chunk) {
        std::lock_guard lock(mutex);
        second.append(chunk.size());
    });
    capture.start();
    settle();
    std::lock_guard lock(mutex);
    EXPECT_EQ(first, (QList<qsizetype>{3200, 800}));
    EXPECT_TRUE(second.isEmpty());
}

// Real threads, repeated: each capture's samples carry its own number, and
// no capture ever hears another's, whatever the timing of stop and start.
TEST(SystemAudioCaptureThreadsTest, StopThenStartNeverDeliversTheOldTail)
{
    class Streaming : public MonitorAudioInput {
    public:
        ~Streaming() override
        {
            for (auto &entry : threads) {
                entry.second.first->close();
                entry.second.second.join();
            }
        }
        // Each stream's thread delivers a buffer per credit the test hands
        // out, so buffers are still arriving when each stop comes.
        int open(int, Callbacks callbacks) override
        {
            const int id = ++lastId;
            auto feed = std::make_shared<test::PacedFeed>();
            std::thread thread([feed, callbacks, id] {
                callbacks.onOpened();
                QByteArray buffer(320, '\0');
                for (qsizetype i = 0; i < 160; ++i) {
                    qToLittleEndian<qint16>(qint16(id), buffer.data() + 2 * i);
                }
                while (feed->take()) {
                    callbacks.onBuffer({false, 16, buffer});
                }
            });
            threads.emplace(id, std::make_pair(feed, std::move(thread)));
            return id;
        }
        void close(int id) override { threads.at(id).first->close(); }
        void topUp(int credits)
        {
            for (auto &entry : threads) {
                entry.second.first->topUp(credits);
            }
        }

        int lastId = 0;
        std::map<int, std::pair<std::shared_ptr<test::PacedFeed>, std::thread>> threads;
    };

    auto monitor = std::make_shared<Streaming>();
    SystemAudioCapture capture(monitor);
    std::atomic<int> wrong{0};
    std::atomic<int> heard{0};
    for (int session = 1; session <= 60; ++session) {
        capture.setOnChunk([&, session](const QByteArray &chunk) {
            for (const qint16 sample : samplesOf(chunk)) {
                if (sample != session) {
                    ++wrong;
                    break;
                }
            }
            ++heard;
        });
        capture.start();
        const int before = heard;
        ASSERT_TRUE(test::waitUntil([&] {
            monitor->topUp(24);
            return heard > before + 1;
        }, 5000)) << session;
        // Buffers arrive while, as the speech engine does, the handlers are
        // cleared and the capture stops.
        monitor->topUp(24);
        capture.setOnChunk(nullptr);
        capture.stop();
    }
    EXPECT_EQ(wrong, 0);
}

// A stream's thread reports to the main thread while captures are stopped
// and go, many times over: what it reports for a capture that is gone never
// reaches anything, and nothing of one capture reaches the next.
TEST(SystemAudioCaptureThreadsTest, ACaptureGoingWhileItsStreamReportsHearsNothingMore)
{
    // Each stream's thread says it opened, then, per credit, hands a buffer
    // and says the stream ended, until it is closed.
    class Reporting : public MonitorAudioInput {
    public:
        ~Reporting() override
        {
            for (auto &entry : threads) {
                entry.second.first->close();
                entry.second.second.join();
            }
        }
        int open(int, Callbacks callbacks) override
        {
            const int id = ++lastId;
            auto feed = std::make_shared<test::PacedFeed>();
            std::thread thread([feed, callbacks] {
                callbacks.onOpened();
                const QByteArray buffer(320, '\1');
                while (feed->take()) {
                    callbacks.onBuffer({false, 16, buffer});
                    callbacks.onStopped(QStringLiteral("gone"));
                }
            });
            threads.emplace(id, std::make_pair(feed, std::move(thread)));
            return id;
        }
        // The capture stops the stream; its thread keeps reporting, as a
        // thread past its check does, until the test lets it go.
        void close(int) override {}
        void topUp(int id, int credits) { threads.at(id).first->topUp(credits); }

        int lastId = 0;
        std::map<int, std::pair<std::shared_ptr<test::PacedFeed>, std::thread>> threads;
    };

    auto monitor = std::make_shared<Reporting>();
    std::atomic<int> afterItWent{0};
    for (int round = 1; round <= 200; ++round) {
        auto gone = std::make_shared<std::atomic<bool>>(false);
        auto interruptions = std::make_shared<std::atomic<int>>(0);
        auto capture = std::make_unique<SystemAudioCapture>(monitor);
        capture->setOnInterrupted([gone, interruptions, &afterItWent](const AudioError &) {
            ++*interruptions;
            if (*gone) {
                ++afterItWent;
            }
        });
        capture->start();
        ASSERT_TRUE(test::waitUntil([&] {
            monitor->topUp(round, 4);
            return *interruptions > 0;
        }, 5000)) << round;
        // More reports are on their way as the capture stops and goes.
        monitor->topUp(round, 64);
        capture.reset();
        *gone = true;
    }
    // Whatever was still queued is handled now; none of it reaches a capture.
    QCoreApplication::processEvents();
    EXPECT_EQ(afterItWent, 0);
}

} // namespace
} // namespace vx
