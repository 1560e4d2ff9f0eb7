/*
 * Drives a VoiceEngine through whole sessions against fakes for the microphone, the key source,
 * the socket and the clock, and checks what goes out on the socket, which text comes back and what
 * state is left. Rig wires the fakes to one engine: starting runs the microphone, then asks for
 * the key, then opens the socket, and captured chunks wait until that is done. No real time
 * passes, so a session moves on only when the test releases the key, pushes a message from the
 * peer or advances the clock. Table tests build a new Rig for each case, so no state leaks from
 * one case to the next.
 */
#include "speech/voice_engine.h"

#include "platform/cancel.h"
#include "platform/wait_list.h"
#include "speech/soniox_error.h"
#include "speech/soniox_realtime_client.h"
#include "service_messages.h"
#include "support/fake_websocket_transport.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeWebSocketPeer;
using vx::test::FakeWebSocketTransport;
using vx::test::LogCapture;
using vx::test::ManualClock;
using vx::test::start;

namespace {

const QUrl kEndpoint = vx::test::kSpeechEndpoint;
using vx::test::kFin;
using vx::test::kFinished;

// The text goes into the JSON unescaped, so it must hold no quotes or backslashes. tokens("ok",
// true) gives {"tokens":[{"text":"ok","is_final":true}]}.
QString tokens(const QString &text, bool isFinal)
{
    return QStringLiteral(R"({"tokens":[{"text":"%1","is_final":%2}]})").arg(text, isFinal ? "true" : "false");
}

// A chunk of 100 ms whose first two bytes number it.
QByteArray numbered(int index)
{
    // 3200 bytes for 100 ms is 32 bytes per millisecond. The filler is not zero, so a captured
    // chunk never compares equal to the silence that finish() sends.
    QByteArray chunk(3200, '\x7f');
    // Low byte first: 601 is 0x0259 and is stored as 59 02. Numbers stay distinct up to 65535.
    qToLittleEndian<quint16>(quint16(index), chunk.data());
    return chunk;
}

// An audio source driven by the test on the main thread. Stopping delivers
// one last chunk first, as the microphone hands on what it captured before
// its stop returns.
class FakeSource final : public VoiceAudioSource {
public:
    // While set, start() throws this and running stays false, so a later stop() has nothing to
    // count.
    std::optional<AudioError> refusal;
    int starts = 0;
    int stops = 0;
    bool running = false;
    // The chunk stop() hands on before it returns; it is used up by the first stop of a running
    // source.
    std::optional<QByteArray> flushOnStop;

    ChunkHandler onChunk() const override { return m_onChunk; }
    void setOnChunk(ChunkHandler handler) override { m_onChunk = std::move(handler); }
    LevelHandler onLevel() const override { return m_onLevel; }
    void setOnLevel(LevelHandler handler) override
    {
        // Clearing the handler leaves lastLevelHandler alone, so a test can still call the one an
        // ended session had installed.
        if (handler) {
            lastLevelHandler = handler;
        }
        m_onLevel = std::move(handler);
    }
    InterruptHandler onInterrupted() const override { return m_onInterrupted; }
    void setOnInterrupted(InterruptHandler handler) override { m_onInterrupted = std::move(handler); }

    void start() override
    {
        // Counted before the refusal, so starts counts attempts, not successes.
        ++starts;
        if (refusal) {
            throw *refusal;
        }
        running = true;
    }
    void stop() override
    {
        // The chunk goes out while running is still true and the handler is still set. The
        // exchange empties flushOnStop before the handler runs, so a stop() called from inside it
        // would not deliver the chunk again.
        if (running && flushOnStop && m_onChunk) {
            m_onChunk(*std::exchange(flushOnStop, std::nullopt));
        }
        // A stop of a source that is already off is not counted, so stops is the number of times
        // stop() really turned it off.
        if (running) {
            ++stops;
        }
        running = false;
    }

    void capture(const QByteArray &chunk, float level = 0.5f)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(running);
        if (m_onChunk) {
            m_onChunk(chunk);
        }
        if (m_onLevel) {
            m_onLevel(level);
        }
    }
    void interrupt(const AudioError &error)
    {
        // Off before the handler runs: a stop() made from the handler then neither counts nor
        // flushes a chunk.
        running = false;
        // A copy is called, since the handler may clear or replace m_onInterrupted and would
        // otherwise destroy the function that is running.
        if (const auto handler = m_onInterrupted) {
            handler(error);
        }
    }

    LevelHandler lastLevelHandler;

private:
    ChunkHandler m_onChunk;
    LevelHandler m_onLevel;
    InterruptHandler m_onInterrupted;
};

// The key source: answers at once, fails, or holds the answer until let go.
struct KeySource {
    enum class Mode { answer, fail, hold };
    Mode mode = Mode::answer;
    int asked = 0;
    bool released = false;
    WaitList waiting;

    QCoro::Task<QString> get()
    {
        ++asked;
        if (mode == Mode::hold) {
            // Tested again after every wake-up. Once released is set it stays set, so a later
            // request in hold mode is answered without waiting.
            while (!released) {
                co_await waiting.wait();
            }
        }
        if (mode == Mode::fail) {
            throw SonioxError::network(QStringLiteral("no key"));
        }
        co_return QStringLiteral("key-1");
    }
    void release()
    {
        // Set before the waiters wake, because each one tests it again and would go back to
        // waiting if it still read false.
        released = true;
        waiting.wakeAll();
    }
};

// Reads the error by asking the task for its value, which rethrows it. A success, a cancellation
// and any other exception all give nullopt, so pair it with cancelledWith() to tell a cancelled
// start from a successful one.
template <typename T>
std::optional<VoiceError> voiceErrorOf(const std::shared_ptr<vx::test::Started<T>> &task)
{
    try {
        task->value();
    } catch (const VoiceError &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// True only for CancelledError; a VoiceError or a normal result gives false.
template <typename T>
bool cancelledWith(const std::shared_ptr<vx::test::Started<T>> &task)
{
    try {
        task->value();
    } catch (const CancelledError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// The binary frames in the order they were sent. Text frames, such as the session message and the
// finalize, are left out, so indexes count audio only.
QList<QByteArray> binaryFrames(const FakeWebSocketPeer &peer)
{
    QList<QByteArray> frames;
    for (const WebSocketFrame &frame : peer.sent()) {
        if (!frame.isText) {
            frames.append(frame.data);
        }
    }
    return frames;
}

// An engine over fakes, with what it reported.
struct Rig {
    // Every connection is accepted as soon as it opens, so a start needs no step from the test
    // once the key is there. A test that wants another outcome replaces the open handler before
    // starting.
    Rig()
    {
        transport->setOnOpen([](FakeWebSocketPeer &peer) { peer.acceptHandshake(); });
        engine.setOnFailure([this](const VoiceError &error) { failures.append(error); });
        engine.setOnLevel([this](float level) { levels.append(level); });
    }

    std::shared_ptr<vx::test::Started<void>> startSession()
    {
        // The task runs as far as it can before this returns; with the default key mode that is
        // all the way to a live session.
        return start(engine.start(false, [this](const LiveTranscript &transcript) { updates.append(transcript); }));
    }

    // A live session.
    FakeWebSocketPeer &live()
    {
        // Needs a key source that answers at once, since nothing here releases a held key.
        auto started = startSession();
        EXPECT_TRUE(started->done());
        // Rethrows the error of a failed start, so the test ends here instead of going on with a
        // session that never opened.
        started->value();
        EXPECT_EQ(engine.state(), VoiceEngine::State::live);
        return transport->last();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeWebSocketTransport> transport = std::make_shared<FakeWebSocketTransport>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    KeySource keys;
    int contexts = 0;
    // Declared after the fakes because members are built in declaration order and the constructor
    // takes source and clock. The lambdas hold this, so a Rig must stay where it was built.
    VoiceEngine engine{[this] { return keys.get(); }, source, [this] { return transport; },
                       [this] {
                           // Counts how often the context is built, which should be once per
                           // opened session.
                           ++contexts;
                           return SonioxContextBuilder::build("General dictation", "", {"Tolvar"}, std::nullopt);
                       },
                       clock, kEndpoint};
    QList<VoiceError> failures;
    QList<float> levels;
    QList<LiveTranscript> updates;
};

// Inheriting Rig lets the tests use engine, source and the rest by name. The table tests leave
// this one idle and make their own.
class VoiceEngineTest : public testing::Test, public Rig {};

} // namespace

TEST_F(VoiceEngineTest, SpeechCapturedWhileTheKeyIsFetchedGoesOutInOrderAndTheFeedKeepsTheOldest)
{
    keys.mode = KeySource::Mode::hold;
    auto started = startSession();
    EXPECT_EQ(engine.state(), VoiceEngine::State::starting);
    // The microphone runs before the key and the socket.
    EXPECT_TRUE(source->running);
    EXPECT_EQ(transport->openCount(), 0u);
    // One more chunk than the feed holds. Indexes 0 to 599 are kept and 600, the newest, is
    // dropped, so a long wait for the key loses the end of the speech and not its beginning.
    for (int i = 0; i < 601; ++i) {
        source->capture(numbered(i));
    }
    keys.release();
    ASSERT_TRUE(started->done());
    started->value();

    FakeWebSocketPeer &peer = transport->last();
    ASSERT_EQ(peer.sentTexts().size(), 1);
    // Built with the same arguments as the context in Rig and compared byte for byte, so a change
    // to either has to be made in both.
    const QByteArray expected = SonioxConfig::standard(
        "key-1", SonioxContextBuilder::build("General dictation", "", {"Tolvar"}, std::nullopt), false)
                                    .makeSessionMessage();
    EXPECT_EQ(peer.sentTexts().first().toUtf8(), expected);
    // The session message has to be the very first frame, ahead of the audio that was waiting.
    EXPECT_TRUE(peer.sent().front().isText);
    const QList<QByteArray> frames = binaryFrames(peer);
    ASSERT_EQ(frames.size(), 600);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(frames.at(i), numbered(i)) << i;
    }
    // Once live, chunks go out as they come.
    source->capture(numbered(700));
    EXPECT_EQ(binaryFrames(peer).last(), numbered(700));
    EXPECT_EQ(keys.asked, 1);
    EXPECT_EQ(contexts, 1);
}

TEST_F(VoiceEngineTest, FinishStopsTheMicrophoneSendsSilenceThenFinalizesAndKeepsTheLastTokens)
{
    FakeWebSocketPeer &peer = live();
    source->capture(numbered(1));
    peer.pushText(tokens("Vou na", true));
    // Set after chunk 1 went out, so this chunk can reach the socket only through the stop that
    // finish() makes.
    source->flushOnStop = numbered(2);

    auto finished = start(engine.finish());
    // The microphone is off and the finalize is sent by now, but the result waits for the
    // service's answer.
    EXPECT_FALSE(finished->done());
    EXPECT_EQ(engine.state(), VoiceEngine::State::finishing);
    EXPECT_FALSE(source->running);
    // The microphone's last chunk, then 200 ms of silence, all sent before
    // the finalize.
    const QList<QByteArray> frames = binaryFrames(peer);
    // Frame 0 is chunk 1 from before the stop, frame 1 the flushed chunk, frame 2 the silence.
    // Losing the flushed chunk would cut off the last word spoken.
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.at(1), numbered(2));
    EXPECT_EQ(frames.at(2), QByteArray(VoiceEngine::kSilenceBytes, '\0'));
    // The session message from the start and the finalize.
    ASSERT_EQ(peer.sentTexts().size(), 2);
    EXPECT_EQ(peer.sentTexts().last(), SonioxRealtimeClient::kFinalizeMessage);

    // Tokens that arrive during the stop are in the result.
    clock->advance(300ms);
    peer.pushText(tokens(" quarta", true));
    peer.pushText(kFin);
    // After kFin the client sends one more text frame, and finish() still waits until kFinished
    // arrives.
    EXPECT_EQ(peer.sentTexts().last(), "");
    peer.pushText(kFinished);
    ASSERT_TRUE(finished->done());
    // Pieces are joined as they come, with no separator added: "Vou na" and " quarta" bring their
    // own space.
    EXPECT_EQ(finished->value().stable, "Vou na quarta");
    EXPECT_EQ(finished->value().committed(), "Vou na quarta");
    EXPECT_EQ(engine.state(), VoiceEngine::State::idle);
    EXPECT_EQ(engine.transcript().stable, "Vou na quarta");
    // 1000 is the WebSocket code for a normal closure.
    EXPECT_EQ(peer.clientCloseCode(), 1000);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(VoiceEngineTest, AServiceThatNeverAnswersTheFinalizeIsGivenUpAfterTwoSecondsWithThePartialText)
{
    LogCapture log;
    FakeWebSocketPeer &peer = live();
    peer.pushText(tokens("olá", false));
    auto finished = start(engine.finish());
    // Stops 1 ms short of the limit, so the two steps together pin it to exactly 2000 ms.
    clock->advance(1999ms);
    EXPECT_FALSE(finished->done());
    clock->advance(1ms);
    ASSERT_TRUE(finished->done());
    // The token was not final, yet committed() includes it, so unconfirmed words survive the
    // timeout.
    EXPECT_EQ(finished->value().committed(), "olá");
    EXPECT_TRUE(log.contains("Graceful stop failed, committing partial text"));
    EXPECT_EQ(engine.state(), VoiceEngine::State::idle);
    // The timeout leaves no timer behind on the clock.
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(VoiceEngineTest, StartFailuresTable)
{
    struct Case {
        const char *name;
        std::function<void(Rig &)> arrange;
        // Between start and the key's answer.
        std::function<void(Rig &)> meanwhile;
        // Empty where the start ends with CancelledError, which is not a VoiceError.
        std::optional<VoiceError> thrown;
        bool cancelled;
        // 0 where the microphone refuses: it is started first, so no key is spent on a session
        // that cannot hear.
        int keysAsked;
        // nullptr asks for silence: no captured line may contain "voice". A denied permission and
        // a cancellation are not logged.
        const char *logged;
    };
    const Case cases[] = {
        {"microphone refused", [](Rig &t) { t.source->refusal = AudioError::permissionDenied(); }, {},
         VoiceError::microphoneDenied(), false, 0, nullptr},
        {"no input", [](Rig &t) { t.source->refusal = AudioError::noInput(); }, {},
         VoiceError::microphoneUnavailable(), false, 0, "Mic start failed: noInput"},
        {"no key", [](Rig &t) { t.keys.mode = KeySource::Mode::fail; }, {}, VoiceError::tokenUnavailable(),
         false, 1, "Voice token failed"},
        {"connection refused",
         [](Rig &t) { t.transport->setOnOpen([](FakeWebSocketPeer &peer) { peer.refuseHandshake(503); }); }, {},
         VoiceError::connectionFailed(), false, 1, "Soniox connect failed"},
        {"cancelled while the key is fetched", [](Rig &t) { t.keys.mode = KeySource::Mode::hold; },
         [](Rig &t) { t.engine.cancel(); }, std::nullopt, true, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        LogCapture log;
        c.arrange(t);
        auto started = t.startSession();
        // The key is let go only after the cancel, so the start must end as cancelled even though
        // a good key arrives afterwards.
        if (c.meanwhile) {
            c.meanwhile(t);
            t.keys.release();
        }
        ASSERT_TRUE(started->done());
        EXPECT_EQ(voiceErrorOf(started), c.thrown);
        EXPECT_EQ(cancelledWith(started), c.cancelled);
        EXPECT_EQ(t.keys.asked, c.keysAsked);
        // The microphone never stays on after a failed start.
        EXPECT_FALSE(t.source->running);
        // A microphone that refused never ran, so there is nothing to stop. In the other cases it
        // was running and is stopped exactly once.
        EXPECT_EQ(t.source->stops, t.source->refusal ? 0 : 1);
        EXPECT_EQ(t.engine.state(), VoiceEngine::State::idle);
        // A failed start is told to the caller through the exception alone, not a second time
        // through the failure handler.
        EXPECT_TRUE(t.failures.isEmpty());
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.lines().join('\n').toStdString();
        } else {
            EXPECT_TRUE(log.lines().filter("voice").isEmpty()) << log.lines().join('\n').toStdString();
        }
        // Nothing is left running or scheduled.
        EXPECT_EQ(t.clock->pendingCount(), 0u);
    }
}

TEST_F(VoiceEngineTest, ANewStartEndsTheOldSessionAndIgnoresItsLateLevels)
{
    FakeWebSocketPeer &first = live();
    first.pushText(tokens("antigo", true));
    ASSERT_EQ(engine.transcript().stable, "antigo");
    // The second start installs a handler of its own, so this copy is the only way to play a late
    // level from the old session.
    const LevelHandler oldLevels = source->lastLevelHandler;

    FakeWebSocketPeer &second = live();
    EXPECT_EQ(&second, &transport->connection(1));
    EXPECT_EQ(first.clientCloseCode(), 1000);
    EXPECT_EQ(source->starts, 2);
    // Two starts and one stop: the old session gives the microphone up and the new one takes it
    // again.
    EXPECT_EQ(source->stops, 1);
    EXPECT_EQ(engine.transcript(), LiveTranscript::empty());

    // The old socket is closed, so nothing more comes from it; a level the
    // old microphone still hands on reaches nobody.
    EXPECT_EQ(first.state(), FakeWebSocketPeer::State::Ended);
    const qsizetype updatesBefore = updates.size();
    // Called directly, past the source, so the handler itself has to notice that its session is
    // over.
    oldLevels(0.9f);
    EXPECT_EQ(updates.size(), updatesBefore);
    EXPECT_TRUE(levels.isEmpty());
    EXPECT_EQ(engine.transcript(), LiveTranscript::empty());

    second.pushText(tokens("novo", false));
    source->capture(numbered(1), 0.25f);
    EXPECT_EQ(engine.transcript().provisional, "novo");
    EXPECT_EQ(levels, QList<float>{0.25f});
    EXPECT_EQ(binaryFrames(first).size(), 0);
    EXPECT_EQ(binaryFrames(second).size(), 1);
}

TEST_F(VoiceEngineTest, AnUnaskedFinishedWhileLiveIsAStreamFailureThatKeepsTheText)
{
    LogCapture log;
    FakeWebSocketPeer &peer = live();
    peer.pushText(tokens("Comprar pão", true));
    // No finalize was sent, so this end of the stream counts as a failure, unlike the same message
    // during finish().
    peer.pushText(kFinished);
    ASSERT_EQ(failures, QList<VoiceError>{VoiceError::streamFailed()});
    EXPECT_FALSE(source->running);
    // The failure turns the microphone off but leaves the engine live, so that the text stays
    // there until finish() collects it.
    EXPECT_EQ(engine.state(), VoiceEngine::State::live);
    EXPECT_TRUE(log.contains("Soniox stream failed"));

    auto finished = start(engine.finish());
    // Done without advancing the clock: with the stream already ended there is no answer to wait
    // for.
    ASSERT_TRUE(finished->done());
    EXPECT_EQ(finished->value().committed(), "Comprar pão");
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(VoiceEngineTest, FailuresWhileLiveAreReportedOnceAndFinishStillReturnsTheText)
{
    struct Case {
        const char *name;
        std::function<void(Rig &, FakeWebSocketPeer &)> breakIt;
        VoiceError reported;
    };
    const Case cases[] = {
        {"the microphone went away",
         [](Rig &t, FakeWebSocketPeer &) { t.source->interrupt(AudioError::engineFailure("gone")); },
         VoiceError::audioInterrupted()},
        {"the socket broke", [](Rig &, FakeWebSocketPeer &peer) { peer.fail(); }, VoiceError::streamFailed()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        LogCapture log;
        FakeWebSocketPeer &peer = t.live();
        peer.pushText(tokens("até aqui", true));
        c.breakIt(t, peer);
        EXPECT_EQ(t.failures, QList<VoiceError>{c.reported});
        EXPECT_FALSE(t.source->running);
        auto finished = start(t.engine.finish());
        // Well past the 2 s limit on the finalize, so finish() is done whether or not it still
        // waited for the service.
        t.clock->advance(5s);
        ASSERT_TRUE(finished->done());
        EXPECT_EQ(finished->value().committed(), "até aqui");
        // Finishing a session whose failure was already reported must not report it again.
        EXPECT_EQ(t.failures.size(), 1);
        EXPECT_EQ(t.engine.state(), VoiceEngine::State::idle);
    }
}

TEST_F(VoiceEngineTest, FinishWhileOpeningWaitsForTheOpening)
{
    keys.mode = KeySource::Mode::hold;
    auto started = startSession();
    // Called while the key is still held. It neither cancels the opening nor returns early, and
    // takes its turn once the session is live.
    auto finished = start(engine.finish());
    EXPECT_FALSE(finished->done());
    keys.release();
    ASSERT_TRUE(started->done());
    started->value();
    // The live session is finished normally.
    FakeWebSocketPeer &peer = transport->last();
    // Sent without another call from the test: the waiting finish() went on by itself when the
    // opening ended.
    EXPECT_EQ(peer.sentTexts().last(), SonioxRealtimeClient::kFinalizeMessage);
    peer.pushText(tokens("ok", true));
    peer.pushText(kFin);
    peer.pushText(kFinished);
    ASSERT_TRUE(finished->done());
    EXPECT_EQ(finished->value().committed(), "ok");

    // On an idle engine finish() returns the last transcript at once.
    auto again = start(engine.finish());
    ASSERT_TRUE(again->done());
    EXPECT_EQ(again->value().committed(), "ok");
}

// A held-back session takes the microphone but asks for no key and opens no
// socket; dropped (cancelled or finished) it sends nothing, released it
// sends what was heard meanwhile first.
TEST_F(VoiceEngineTest, AHeldBackSessionSendsNothingUntilReleased)
{
    struct Case {
        const char *name;
        std::function<void(VoiceEngine &)> end;
        bool sends;
    };
    const std::vector<Case> cases{
        {"cancelled", [](VoiceEngine &engine) { engine.cancel(); }, false},
        {"finished", [](VoiceEngine &engine) { start(engine.finish()); }, false},
        {"released", [](VoiceEngine &engine) { engine.holdBack(false); }, true},
    };
    for (const Case &c : cases) {
        Rig rig;
        // Set before the start, so the session is held from its first moment.
        rig.engine.holdBack(true);
        auto started = rig.startSession();
        EXPECT_TRUE(rig.source->running) << c.name;
        rig.source->capture(numbered(1));
        rig.source->capture(numbered(2));
        // Shows that waiting alone neither releases the session nor makes the start time out.
        rig.clock->advance(5s);
        EXPECT_FALSE(started->done()) << c.name;
        EXPECT_EQ(rig.keys.asked, 0) << c.name;
        EXPECT_EQ(rig.transport->openCount(), 0u) << c.name;

        c.end(rig.engine);
        rig.clock->advance(5s);
        EXPECT_EQ(rig.keys.asked, c.sends ? 1 : 0) << c.name;
        EXPECT_EQ(rig.transport->openCount(), c.sends ? 1u : 0u) << c.name;
        ASSERT_TRUE(started->done()) << c.name;
        if (!c.sends) {
            EXPECT_TRUE(cancelledWith(started)) << c.name;
            EXPECT_FALSE(rig.source->running) << c.name << ": the microphone is let go";
            continue;
        }
        started->value();
        // Both chunks were captured before the release and go out in the order they were heard.
        EXPECT_EQ(binaryFrames(rig.transport->last()), (QList<QByteArray>{numbered(1), numbered(2)})) << c.name;
    }
}
