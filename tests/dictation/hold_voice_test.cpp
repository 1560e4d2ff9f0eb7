/*
 * Follows a dictation from key press to final text, with the engine and the clock faked so that
 * each wait is stepped by hand. A press starts the engine, live transcripts go to that hold's own
 * callback, and a release waits for the engine to finish and then delivers one final text. The
 * final is trimmed and, unless empty, passed through the polish function given to HoldVoice. Holds
 * share one engine, so a new hold may not start it until the finish of the one before is over.
 */
#include "dictation/hold_voice.h"

#include "speech/voice_error.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <deque>

namespace vx {
namespace {

using test::ManualClock;

// An engine whose start and finish each take a while on the clock; it notes
// every step, so that the tests see how starts and finishes interleave.
class FakeEngine final : public DictationEngine {
public:
    explicit FakeEngine(ManualClock &clock) : m_clock(clock) {}

    // These two spans are behind the numbers in the tests: 100 ms from start to live, 300 ms from
    // finish to the final text.
    Millis startTime = 100ms;
    Millis finishTime = 300ms;
    // One entry is used up per start, from the front; with the queue empty a start succeeds.
    std::deque<bool> startFails;
    // One transcript is handed out per finish, in order; when none is left, finish returns an
    // empty one.
    std::deque<LiveTranscript> transcripts;
    QStringList steps;
    // Set once a start has gone live and cleared by finish, so tests assert that it is there
    // before calling it.
    UpdateHandler onUpdate;

    void setOnLevel(LevelHandler) override {}
    void setOnFailure(FailureHandler) override {}
    QCoro::Task<> start(bool diarization, UpdateHandler handler) override
    {
        EXPECT_FALSE(diarization);
        steps.append(QStringLiteral("start"));
        co_await m_clock.sleep(startTime);
        const bool fails = !startFails.empty() && startFails.front();
        if (!startFails.empty()) {
            startFails.pop_front();
        }
        // The exception leaves through the coroutine and reaches whoever awaits start; the handler
        // is not installed and no live step is noted.
        if (fails) {
            steps.append(QStringLiteral("failed"));
            throw VoiceError::microphoneUnavailable();
        }
        onUpdate = std::move(handler);
        steps.append(QStringLiteral("live"));
    }
    QCoro::Task<LiveTranscript> finish() override
    {
        steps.append(QStringLiteral("finish"));
        co_await m_clock.sleep(finishTime);
        onUpdate = nullptr;
        LiveTranscript transcript;
        if (!transcripts.empty()) {
            transcript = transcripts.front();
            transcripts.pop_front();
        }
        steps.append(QStringLiteral("finished"));
        co_return transcript;
    }
    void cancel() override {}
    void holdBack(bool) override {}

private:
    ManualClock &m_clock;
};

LiveTranscript said(const QString &stable, const QString &provisional = {})
{
    LiveTranscript transcript;
    transcript.stable = stable;
    transcript.provisional = provisional;
    return transcript;
}

class HoldVoiceTest : public testing::Test {
protected:
    HoldVoiceTest()
    {
        // The fake polish turns text into capitals, so a final in capitals shows that it ran, and
        // polished keeps what it was given.
        voice = std::make_unique<HoldVoice>(engine, [this](const QString &text) {
            polished.append(text);
            return text.toUpper();
        });
    }

    // The texts one hold receives, as "live:TEXT" and "final:TEXT".
    HoldVoice::OnText collect(QStringList &into)
    {
        // The list is captured by reference and has to outlive the hold, including a final that
        // arrives late.
        return [&into](const QString &text, bool final) {
            into.append((final ? QStringLiteral("final:") : QStringLiteral("live:")) + text);
        };
    }

    // The engine keeps a reference to the clock, so the clock is declared first and goes last.
    ManualClock clock;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(clock);
    QStringList polished;
    std::unique_ptr<HoldVoice> voice;
};

TEST_F(HoldVoiceTest, AHoldStreamsLiveTextsAndHandsBackOnePolishedFinal)
{
    QStringList texts;
    engine->transcripts = {said(QStringLiteral("  olá mundo "))};
    voice->startHold(collect(texts));
    EXPECT_TRUE(voice->isBusy());
    clock.advance(100ms);
    ASSERT_TRUE(engine->onUpdate);
    // Stable and provisional text are joined as they are: "olá" and " mun" give "olá mun".
    engine->onUpdate(said(QStringLiteral("olá"), QStringLiteral(" mun")));
    voice->stopHold();
    // A second release must neither finish the engine again nor bring a second final.
    voice->stopHold();
    EXPECT_TRUE(voice->isBusy()) << "until the final text is back";
    // Finishing takes 300 ms, so at 299 the hold is still busy and the next millisecond ends it.
    clock.advance(299ms);
    EXPECT_TRUE(voice->isBusy());
    clock.advance(1ms);
    EXPECT_FALSE(voice->isBusy());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("live:olá mun"), QStringLiteral("final:OLÁ MUNDO")}));
    EXPECT_EQ(polished, QStringList{QStringLiteral("olá mundo")}) << "live texts are never polished";
}

TEST_F(HoldVoiceTest, APressBeforeTheLastFinalWaitsForItsFinishBeforeStarting)
{
    // In clock time: live and released at 100 ms, pressed again at 200, first final and second
    // start at 400, live again at 500, second final at 800.
    QStringList first, second;
    engine->transcripts = {said(QStringLiteral("um")), said(QStringLiteral("dois"))};
    voice->startHold(collect(first));
    clock.advance(100ms);
    voice->stopHold();
    clock.advance(100ms); // finishing
    voice->startHold(collect(second));
    EXPECT_EQ(engine->steps, (QStringList{"start", "live", "finish"})) << "no start during a finish";
    clock.advance(200ms);
    EXPECT_EQ(first, QStringList{QStringLiteral("final:UM")});
    EXPECT_EQ(engine->steps.last(), QStringLiteral("start"));
    clock.advance(100ms);
    ASSERT_TRUE(engine->onUpdate);
    engine->onUpdate(said(QStringLiteral("do")));
    voice->stopHold();
    clock.advance(300ms);
    EXPECT_EQ(second, (QStringList{QStringLiteral("live:do"), QStringLiteral("final:DOIS")}));
    EXPECT_EQ(engine->steps, (QStringList{"start", "live", "finish", "finished", "start", "live", "finish", "finished"}));
    EXPECT_FALSE(voice->isBusy());
}

TEST_F(HoldVoiceTest, ASecondPressEndsTheFirstHoldAsARelease)
{
    QStringList first, second;
    engine->transcripts = {said(QStringLiteral("um"))};
    voice->startHold(collect(first));
    voice->startHold(collect(second));
    // The first hold goes live at 100 ms and finishes by 400, then the second starts. Nobody
    // releases the second, so it stays busy with no final however long the clock runs.
    clock.advance(10s);
    EXPECT_EQ(first, QStringList{QStringLiteral("final:UM")});
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(engine->steps, (QStringList{"start", "live", "finish", "finished", "start", "live"}));
    EXPECT_TRUE(voice->isBusy());
}

TEST_F(HoldVoiceTest, AFailedStartGivesExactlyOneEmptyFinal)
{
    // Failing while held, then released; and released while still starting.
    for (const bool releaseFirst : {false, true}) {
        SCOPED_TRACE(releaseFirst ? "released while starting" : "released after the failure");
        // Both rounds share the fixture, and the first start used up its failure, so steps and
        // startFails are set anew.
        engine->steps.clear();
        engine->startFails = {true};
        QStringList texts;
        voice->startHold(collect(texts));
        if (releaseFirst) {
            voice->stopHold();
        }
        clock.advance(100ms);
        EXPECT_EQ(texts, QStringList{QStringLiteral("final:")});
        // The final was already delivered by the failure, so this release has nothing left to end.
        // The engine never went live, so finish must not be called on it either.
        voice->stopHold();
        clock.advance(1s);
        EXPECT_EQ(texts, QStringList{QStringLiteral("final:")});
        EXPECT_FALSE(engine->steps.contains(QStringLiteral("finish")));
        EXPECT_FALSE(voice->isBusy());
    }
}

TEST_F(HoldVoiceTest, AReleaseDuringTheStartFinishesOnceLive)
{
    QStringList texts;
    // There is no stable text here: what is still provisional at the end counts towards the final.
    engine->transcripts = {said({}, QStringLiteral("quase"))};
    voice->startHold(collect(texts));
    // The release is remembered while the engine starts; finish follows as soon as it is live, not
    // before.
    voice->stopHold();
    EXPECT_EQ(engine->steps, QStringList{"start"});
    clock.advance(100ms);
    EXPECT_EQ(engine->steps, (QStringList{"start", "live", "finish"}));
    clock.advance(300ms);
    EXPECT_EQ(texts, QStringList{QStringLiteral("final:QUASE")});
}

TEST_F(HoldVoiceTest, NothingHeardGivesAnEmptyFinalWithoutPolish)
{
    QStringList texts;
    // Trimming leaves nothing, so the hold still gets its one final, an empty one, and the polish
    // function is not called.
    engine->transcripts = {said(QStringLiteral("  \n "))};
    voice->startHold(collect(texts));
    clock.advance(100ms);
    voice->stopHold();
    clock.advance(300ms);
    EXPECT_EQ(texts, QStringList{QStringLiteral("final:")});
    EXPECT_TRUE(polished.isEmpty());
}

TEST_F(HoldVoiceTest, ABusyMicrophoneAnswersAtOnceAndTouchesNoEngine)
{
    int refusals = 0;
    voice->micBusy = [] { return true; };
    voice->onMicRefused = [&refusals] { ++refusals; };
    QStringList texts;
    // The answer comes inside this call, before the clock moves, and the hold is over when it
    // returns.
    voice->startHold(collect(texts));
    EXPECT_EQ(texts, QStringList{QStringLiteral("final:")});
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(voice->isBusy());
    voice->stopHold();
    clock.advance(1s);
    EXPECT_TRUE(engine->steps.isEmpty());
    EXPECT_EQ(texts.size(), 1);
}

TEST_F(HoldVoiceTest, TheFinalTextStillArrivesWhenTheCaptureIsGone)
{
    QStringList texts;
    engine->transcripts = {said(QStringLiteral("fim"))};
    voice->startHold(collect(texts));
    clock.advance(100ms);
    voice->stopHold();
    // The finish is still pending when the HoldVoice is destroyed. The rest of the work, polish
    // included, therefore cannot lean on the object's own members.
    voice.reset();
    clock.advance(300ms);
    EXPECT_EQ(texts, QStringList{QStringLiteral("final:FIM")});
}

} // namespace
} // namespace vx
