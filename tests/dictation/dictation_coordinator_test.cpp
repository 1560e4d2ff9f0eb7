/*
 * Runs the dictation coordinator against scripted fakes and a manual clock, so press, release,
 * start-up and delivery happen at exact virtual times. The fixture sends key events through a real
 * HotkeyManager; the coordinator starts the fake engine, collects its transcript, and hands the
 * text to the fake output or, through a real ScribeClient, to the fake scribe. The tests then read
 * the outcome from the pill's phase, the history, the captured log and the fakes' call lists.
 * Scripts have to be set before the clock reaches the step that reads them, and results show only
 * after the clock has advanced far enough.
 */
#include "dictation/dictation_coordinator.h"

#include "dictation/dictation_history.h"
#include "dictation/hold_voice.h"
#include "dictation/hotkey_manager.h"
#include "dictation/microphone_share.h"
#include "service/api_error.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "support/fake_keyboard.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

#include <deque>

namespace vx {
namespace {

using test::flagsChanged;
using Kind = PillSession::Phase::Kind;
using Problem = PillSession::Problem;

// press() sends these flags with the key event and release() sends 0, so the flags alone tell the
// two events apart.
constexpr quint64 kLeftControl = 0x40000 | 0x01;

// With one argument the provisional part stays empty. Delivery joins the two parts without adding
// anything: "quase" and " tudo" become "quase tudo", so the space has to be in the script.
LiveTranscript said(const QString &stable, const QString &provisional = {})
{
    LiveTranscript transcript;
    transcript.stable = stable;
    transcript.provisional = provisional;
    return transcript;
}

// An engine whose start takes `startTime` and whose finish takes
// `finishTime` of virtual time, then hands back the next transcript.
class FakeEngine final : public DictationEngine {
public:
    // Keeps a reference to the clock, which therefore has to outlive the engine.
    explicit FakeEngine(test::ManualClock &clock) : m_clock(clock) {}

    // With these defaults a 400 ms hold is well past start-up at release, and its text arrives 200
    // ms after the release.
    Millis startTime = 50ms;
    Millis finishTime = 200ms;
    // Stays set after a throw, so later starts fail too until a test changes it.
    std::optional<VoiceError> startFailure;
    // One entry is used per finish(), front first. A finish() with no entry left returns an empty
    // transcript, which the coordinator treats as nothing heard.
    std::deque<LiveTranscript> transcripts;
    UpdateHandler onUpdate;
    FailureHandler onFailure;
    int starts = 0;
    int cancels = 0;

    void setOnLevel(LevelHandler) override {}
    // Kept so that a test can call onFailure itself and break a session in the middle of
    // recording.
    void setOnFailure(FailureHandler handler) override { onFailure = std::move(handler); }
    QCoro::Task<> start(bool, UpdateHandler handler) override
    {
        // Counted before the wait, so a start that later fails is included and a refused press is
        // seen as no start at all.
        ++starts;
        co_await m_clock.sleep(startTime);
        // Checked after the wait, so a test can release the key while the start is still pending
        // and let it fail afterwards.
        if (startFailure) {
            throw *startFailure;
        }
        onUpdate = std::move(handler);
    }
    QCoro::Task<LiveTranscript> finish() override
    {
        co_await m_clock.sleep(finishTime);
        onUpdate = nullptr;
        LiveTranscript transcript;
        // The queue is read after the wait, so a transcript is taken when finishing completes, not
        // when it begins.
        if (!transcripts.empty()) {
            transcript = transcripts.front();
            transcripts.pop_front();
        }
        co_return transcript;
    }
    void cancel() override { ++cancels; }

private:
    test::ManualClock &m_clock;
};

// Where the text goes, as a script; every call is noted.
class FakeOutput final : public DictationOutput {
public:
    DictationTarget target = DictationTarget::toApp({4242, 7, TextEntry::paste, false});
    // Answers whether the app has a field for text; it is asked separately from whether the paste
    // itself works.
    bool accepts = true;
    // The result of both paste methods. False from paste() leads to a copy, while false from
    // pasteInTolvar() leads to the scribe.
    bool pastes = true;
    QStringList calls;

    DictationTarget probeTarget() override { return target; }
    QCoro::Task<bool> acceptsText(DictationTarget::App) override { co_return accepts; }
    QCoro::Task<bool> paste(QString text, DictationTarget::App, bool pressReturn) override
    {
        // Noted before the result is returned, so a refused paste still shows in the list, ahead
        // of the copy that follows it.
        calls << QStringLiteral("paste:%1%2").arg(text, pressReturn ? QStringLiteral("+return") : QString());
        co_return pastes;
    }
    QCoro::Task<bool> pasteInTolvar(QString text, bool) override
    {
        calls << QStringLiteral("pasteInTolvar:%1").arg(text);
        co_return pastes;
    }
    void copy(const QString &text) override { calls << QStringLiteral("copy:%1").arg(text); }
};

class FakePresenter final : public PillPresenting {
public:
    int presents = 0;
    int dismisses = 0;
    void present(PillSession &) override { ++presents; }
    void dismiss() override { ++dismisses; }
};

// The scribe: a run that ends as scripted, one read after it started.
class FakeScribe final : public ScribeAPI {
public:
    // Only refused makes scribe() itself throw; the other outcomes hand out a run and take effect
    // when it is read. filed and answered both end as done and differ only in whether an answer is
    // present.
    enum class Outcome { filed, answered, failed, neverDone, refused };
    Outcome outcome = Outcome::filed;
    bool undoFails = false;
    QStringList calls;

    QCoro::Task<QString> scribe(ScribeRequest request) override
    {
        // Noted before the throw, so a refused request is listed as well.
        calls << QStringLiteral("scribe:%1:%2").arg(request.text.value_or(QString()), request.source);
        if (outcome == Outcome::refused) {
            throw APIError::server(500, QStringLiteral("boom"), QStringLiteral("boom"));
        }
        // The number is the length of the shared call list, which undo calls also lengthen. The
        // first request in a test gives "run-1".
        co_return QStringLiteral("run-%1").arg(calls.size());
    }
    QCoro::Task<ScribeRun> scribeRun(QString id) override
    {
        ScribeRun run;
        run.runId = id;
        // A run that stays running makes the client read again until its own time limit ends the
        // wait.
        run.status = outcome == Outcome::neverDone ? ScribeRun::Status::running
                     : outcome == Outcome::failed  ? ScribeRun::Status::failed
                                                   : ScribeRun::Status::done;
        if (outcome == Outcome::answered) {
            run.answer = QStringLiteral("São 3 tarefas.");
        }
        run.projectName = QStringLiteral("Casa");
        // One write with a section, from which the receipt's place "Casa · Hoje" is built.
        run.writes = {{QStringLiteral("n1"), QStringLiteral("Compras"), QStringLiteral("Hoje")}};
        co_return run;
    }
    QCoro::Task<ScribeUndo> undoScribe(QString id) override
    {
        // Noted before a possible failure, so a failed undo is listed too.
        calls << QStringLiteral("undo:%1").arg(id);
        if (undoFails) {
            throw APIError::offline();
        }
        co_return ScribeUndo{};
    }
};

// Builds an activated coordinator for each test. Members are destroyed in reverse order, so
// coordinator is declared last: it goes first, while the objects it was given pointers to still
// exist. The clock and log come early because later members use or outlast nothing without them.
class DictationCoordinatorTest : public testing::Test {
protected:
    DictationCoordinatorTest()
    {
        // Enabled before activate(), so the key is already being watched when a test begins.
        settings.setEnabled(true);
        DictationCoordinator::Parts parts;
        parts.settings = &settings;
        parts.history = &history;
        parts.vocabulary = &vocabulary;
        parts.engine = engine;
        parts.scribe = &scribeClient;
        parts.scribeAPI = scribe;
        parts.output = &output;
        parts.presenter = &presenter;
        parts.hotkeys = &hotkeys;
        parts.playSound = [this](DictationCoordinator::Sound sound) {
            sounds << (sound == DictationCoordinator::Sound::start ? QStringLiteral("start") : QStringLiteral("stop"));
        };
        coordinator = std::make_unique<DictationCoordinator>(std::move(parts), clock);
        coordinator->activate();
    }

    void press()
    {
        // The probe is updated before the event is sent, so code that checks the key while
        // handling the event sees the same state. release() keeps the same order.
        probe.down.insert(59);
        keyboard.send(flagsChanged(59, kLeftControl));
    }
    void release()
    {
        probe.down.remove(59);
        keyboard.send(flagsChanged(59, 0));
    }
    // A hold of `length`, then `after` more time.
    void hold(Millis length, Millis after = 0ms)
    {
        // Moves the clock twice: hold(400ms, 50ms) returns 50 ms into the engine's 200 ms finish,
        // while hold(400ms, 200ms) returns just as the text is in.
        press();
        clock.advance(length);
        release();
        clock.advance(after);
    }
    Kind phase() { return coordinator->pill().phase().kind; }
    QStringList historyTexts() const
    {
        QStringList texts;
        for (const DictationHistory::Entry &entry : history.entries()) {
            texts << entry.text;
        }
        return texts;
    }
    int logged(const QString &word) const
    {
        // The trailing space makes the whole word match. The count covers the whole test, so a
        // second session that ends the same way gives 2.
        return int(log.lines().filter(QStringLiteral("session ended: %1 ").arg(word)).size());
    }

    test::LogCapture log;
    test::ManualClock clock;
    test::MemoryDefaults defaults;
    // Settings, history and vocabulary share one in-memory store, new for each test, so nothing
    // carries over between tests.
    VoiceSettings settings{defaults};
    DictationHistory history{defaults};
    VocabularyStore vocabulary{defaults};
    test::FakeKeyEventSource keyboard;
    test::FakeKeyStateProbe probe;
    HotkeyManager hotkeys{HoldHotkey::leftControl(), keyboard, probe, clock};
    // Shared with the coordinator, so a test can change the script and read the counters while a
    // session runs.
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(clock);
    std::shared_ptr<FakeScribe> scribe = std::make_shared<FakeScribe>();
    // The tests lean on both times: a receipt appears 1500 ms after the hand-off, and a run that
    // never ends is given up after 180 s.
    ScribeClient scribeClient{scribe, clock, 1500ms, 180s};
    FakeOutput output;
    FakePresenter presenter;
    QStringList sounds;
    std::unique_ptr<DictationCoordinator> coordinator;
};

// Pins the tap limit at 350 ms from both sides. A release at 350 ms ends the session at once; a
// release at 340 ms leaves it recording for another 350 ms in case a second press follows.
TEST_F(DictationCoordinatorTest, AHoldOfTheTapLimitEndsAtReleaseAndAShorterOneLater)
{
    engine->transcripts = {said(QStringLiteral("um")), said(QStringLiteral("dois"))};
    hold(350ms);
    EXPECT_FALSE(coordinator->isRunning()) << "0.35 s is a hold: it ends at release";
    EXPECT_EQ(logged(QStringLiteral("release")), 1);
    clock.advance(200ms);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("um")});
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("paste:um ")}) << "pasted with one space after it";

    clock.advance(1s); // past the double-tap window
    hold(340ms);
    EXPECT_TRUE(coordinator->isRunning()) << "a 0.34 s tap keeps recording";
    // 349 ms and then 1 ms show that the wait ends at exactly 350 ms after the release, not
    // somewhere near it.
    clock.advance(349ms);
    EXPECT_TRUE(coordinator->isRunning());
    clock.advance(1ms);
    EXPECT_FALSE(coordinator->isRunning());
    EXPECT_EQ(logged(QStringLiteral("release")), 2);
    clock.advance(200ms);
    EXPECT_EQ(output.calls.last(), QStringLiteral("paste:dois "));
    EXPECT_EQ(sounds, (QStringList{"start", "stop", "start", "stop"}));
}

TEST_F(DictationCoordinatorTest, ADoubleTapGoesHandsFreeAndTheNextPressCommitsOnce)
{
    engine->transcripts = {said(QStringLiteral("sem as mãos"))};
    // A 100 ms tap and a 100 ms gap, so the next press falls inside the 350 ms wait and locks the
    // running session instead of starting another; starts stays at 1.
    hold(100ms, 100ms);
    press(); // within the double-tap window
    EXPECT_TRUE(coordinator->pill().isLocked());
    clock.advance(2s);
    release();
    clock.advance(1s);
    EXPECT_TRUE(coordinator->isRunning()) << "the second release is ignored";
    // A locked session ends on the press, not on the release, so the release below must not log a
    // second ending.
    press();
    EXPECT_FALSE(coordinator->isRunning());
    clock.advance(100ms);
    release();
    clock.advance(500ms);
    EXPECT_EQ(logged(QStringLiteral("committed")), 1);
    EXPECT_EQ(logged(QStringLiteral("release")), 0);
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("paste:sem as mãos ")});
    EXPECT_EQ(engine->starts, 1);
}

// The refusal is reported once, for the press. The release that follows finds no session, so there
// is no sound, pill or log line.
TEST_F(DictationCoordinatorTest, ABusyMicrophoneRefusesThePressAndItsRelease)
{
    int refused = 0;
    coordinator->micBusy = [] { return true; };
    coordinator->onMicRefused = [&refused] { ++refused; };
    hold(500ms, 1s);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(engine->starts, 0);
    EXPECT_EQ(presenter.presents, 0);
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("session ended")).isEmpty());
}

// The microphone shared with the meeting copilot: while a conversation holds
// it, the key and the in-app hold are both refused and the copilot is told;
// the copilot finds it taken from a press until that press's text is in.
TEST_F(DictationCoordinatorTest, TheMicrophoneGoesToOneUserAtATime)
{
    // A separate engine for the in-app hold, so the start counts show which of the two users got
    // the microphone.
    auto voiceEngine = std::make_shared<FakeEngine>(clock);
    HoldVoice voice(voiceEngine, [](const QString &text) { return text; });
    MicrophoneShare microphone(voice, *coordinator);
    bool conversation = true;
    int notices = 0;
    // Captured by reference, so flipping conversation later changes the answer without sharing
    // again.
    microphone.shareWith([&conversation] { return conversation; }, [&notices] { ++notices; });
    QStringList finals;
    const HoldVoice::OnText collect = [&finals](const QString &text, bool final) {
        if (final) {
            finals << text;
        }
    };

    hold(500ms, 1s);
    voice.startHold(collect);
    clock.advance(1s);
    // One notice for the refused key press and one for the refused in-app hold.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(engine->starts, 0);
    EXPECT_EQ(voiceEngine->starts, 0);
    EXPECT_EQ(finals, QStringList{QString()}) << "the refused hold ends at once";
    EXPECT_FALSE(microphone.inUse());

    conversation = false;
    engine->transcripts = {said(QStringLiteral("ditado"))};
    press();
    EXPECT_TRUE(microphone.inUse()) << "held";
    clock.advance(500ms);
    release();
    EXPECT_TRUE(microphone.inUse()) << "collecting the final text";
    clock.advance(1s);
    EXPECT_FALSE(microphone.inUse());
    EXPECT_EQ(output.calls.last(), QStringLiteral("paste:ditado "));

    voice.startHold(collect);
    EXPECT_TRUE(microphone.inUse());
    clock.advance(500ms);
    voice.stopHold();
    EXPECT_TRUE(microphone.inUse()) << "collecting the final text";
    clock.advance(1s);
    EXPECT_FALSE(microphone.inUse());
    EXPECT_EQ(notices, 2);

    // Without the copilot nothing is asked.
    microphone.shareWith({}, {});
    // A conversation is on again, but with empty callbacks it no longer blocks: the key starts its
    // second session and the notice count stays at 2.
    conversation = true;
    hold(500ms, 1s);
    EXPECT_EQ(engine->starts, 2);
    EXPECT_EQ(notices, 2);
}

TEST_F(DictationCoordinatorTest, APressWhileClosingStartsAnewAndTheOldTextGoesToHistoryAndClipboard)
{
    engine->transcripts = {said(QStringLiteral("antigo")), said(QStringLiteral("novo"))};
    // 50 ms of the 200 ms finish have passed, so the press arrives while the old session is
    // closing, and the 150 ms advance below ends it exactly.
    hold(400ms, 50ms); // finishing for 200 ms
    ASSERT_TRUE(coordinator->isClosing());
    press();
    EXPECT_FALSE(coordinator->isRunning()) << "nothing starts while closing";
    clock.advance(150ms);
    EXPECT_TRUE(coordinator->isRunning()) << "the key still held: a new session";
    EXPECT_EQ(engine->starts, 2);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("antigo")});
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("copy:antigo")}) << "not pasted";
    EXPECT_EQ(phase(), Kind::listening) << "the new pill is left alone";
    // Long enough to pass the 350 ms tap limit, so the release ends the new session at once.
    clock.advance(400ms);
    release();
    clock.advance(300ms);
    EXPECT_EQ(output.calls.last(), QStringLiteral("paste:novo "));
}

TEST_F(DictationCoordinatorTest, AStartFailureShowsAtOnceWhileHeldAndAtTheEndWhenReleased)
{
    // First case: the start fails after 50 ms with the key still down, so the problem shows
    // without waiting for the release.
    engine->startFailure = VoiceError::microphoneDenied();
    press();
    clock.advance(50ms);
    EXPECT_EQ(phase(), Kind::result);
    EXPECT_EQ(coordinator->pill().phase().reason, Problem::microphone);
    EXPECT_FALSE(coordinator->isRunning());
    release();
    clock.advance(1s);
    EXPECT_EQ(logged(QStringLiteral("stream-failed")), 1);
    EXPECT_EQ(logged(QStringLiteral("release")), 0) << "the release does nothing";

    engine->startFailure = VoiceError::connectionFailed();
    // Second case: released at 400 ms, the start fails at 600 ms. Until then the pill shows
    // finalizing, and the failure appears within the 400 ms advance.
    engine->startTime = 600ms;
    hold(400ms); // released before the start failed
    EXPECT_EQ(phase(), Kind::finalizing);
    clock.advance(400ms);
    EXPECT_EQ(phase(), Kind::result);
    EXPECT_EQ(coordinator->pill().phase().reason, Problem::serverUnavailable);
    EXPECT_TRUE(coordinator->pill().phase().text.isEmpty());
    EXPECT_TRUE(output.calls.isEmpty());
}

TEST_F(DictationCoordinatorTest, AFailureWhileLiveRescuesWhatWasHeard)
{
    engine->transcripts = {said(QStringLiteral("quase"), QStringLiteral(" tudo"))};
    press();
    clock.advance(100ms);
    // Called 100 ms in, after the 50 ms start, so the session is live. It still goes through
    // finish(), which is why the text is there only 200 ms later.
    engine->onFailure(VoiceError::streamFailed());
    EXPECT_FALSE(coordinator->isRunning());
    clock.advance(200ms);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("quase tudo")});
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("copy:quase tudo")});
    EXPECT_EQ(phase(), Kind::result);
    EXPECT_EQ(coordinator->pill().phase().reason, Problem::serverUnavailable);
    EXPECT_EQ(coordinator->pill().phase().text, QStringLiteral("quase tudo"));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("start")}) << "no stop sound on this path";
    release();
}

TEST_F(DictationCoordinatorTest, ASignOutWhileFinishingDeliversNothingButTheHistoryEntry)
{
    // Without this the text would be pasted; with it, an empty scribe call list also proves that
    // the hand-off was stopped.
    output.accepts = false; // it would go to the scribe
    engine->transcripts = {said(QStringLiteral("segredo"))};
    hold(400ms, 50ms);
    ASSERT_TRUE(coordinator->isClosing());
    // Comes 50 ms into the finish. The finish still completes and the history keeps the text, but
    // nothing after that step runs.
    coordinator->deactivate();
    clock.advance(1s);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("segredo")});
    EXPECT_TRUE(output.calls.isEmpty()) << output.calls.join(u',').toStdString();
    EXPECT_TRUE(scribe->calls.isEmpty());
    EXPECT_EQ(phase(), Kind::hidden);
    EXPECT_FALSE(keyboard.isListening());
}

TEST_F(DictationCoordinatorTest, AnEmptyTranscriptHidesThePillSilently)
{
    // No transcript is scripted, so finish() returns an empty one.
    hold(400ms, 300ms);
    EXPECT_EQ(phase(), Kind::hidden);
    EXPECT_EQ(presenter.dismisses, 1);
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_TRUE(output.calls.isEmpty());
}

TEST_F(DictationCoordinatorTest, TheKeyIsWatchedOnlyWhileEnabledAndFollowsTheSetting)
{
    EXPECT_TRUE(keyboard.isListening());
    settings.setEnabled(false);
    // The change is checked after due work has run, so the coordinator need not react inside
    // setEnabled() itself.
    clock.runDue();
    EXPECT_FALSE(keyboard.isListening());
    settings.setEnabled(true);
    clock.runDue();
    EXPECT_TRUE(keyboard.isListening());
}

// One row of the routing table: the first fields after the name script the fakes and the setting,
// the rest are the expected results. Both call lists are compared whole and in order, so an extra
// call fails the row.
struct DeliveryCase {
    const char *name;
    DictationTarget target;
    bool accepts;
    bool pastes;
    bool sendToTolvar;
    FakeScribe::Outcome scribe;
    QStringList calls;
    QStringList scribeCalls;
    Kind phase;
    // When empty, the pill's reason is not checked; it does not mean that a reason must be absent.
    std::optional<Problem> problem;
};

class DeliveryTest : public DictationCoordinatorTest, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, RoutesTheTextAndRecordsItFirst)
{
    const DeliveryCase &c = GetParam();
    output.target = c.target;
    output.accepts = c.accepts;
    output.pastes = c.pastes;
    settings.setSendToTolvarWithoutTextField(c.sendToTolvar);
    scribe->outcome = c.scribe;
    engine->transcripts = {said(QStringLiteral("olá mundo"))};
    // Returns when the transcript is in, so the history is checked before a slow scribe run has
    // ended.
    hold(400ms, 200ms);
    EXPECT_EQ(historyTexts(), QStringList{QStringLiteral("olá mundo")}) << "whatever the outcome";
    // Longer than the scribe's 180 s limit, so even the row whose run never ends has reached its
    // final phase.
    clock.advance(182s);
    EXPECT_EQ(output.calls, c.calls);
    EXPECT_EQ(scribe->calls, c.scribeCalls);
    EXPECT_EQ(phase(), c.phase);
    if (c.problem) {
        EXPECT_EQ(coordinator->pill().phase().reason, *c.problem);
    }
}

const DictationTarget kApp = DictationTarget::toApp({4242, 7, TextEntry::paste, false});
// The text goes to the scribe without the trailing space that a paste adds. The last part is the
// source given in the request.
const QStringList kScribed{QStringLiteral("scribe:olá mundo:dictation")};
using O = FakeScribe::Outcome;

INSTANTIATE_TEST_SUITE_P(
    Routes, DeliveryTest,
    testing::Values(
        DeliveryCase{"app field pasted", kApp, true, true, true, O::filed, {"paste:olá mundo "}, {}, Kind::hidden, {}},
        DeliveryCase{"app paste refused", kApp, true, false, true, O::filed,
                     {"paste:olá mundo ", "copy:olá mundo"}, {}, Kind::result, Problem::pasteRefused},
        DeliveryCase{"app without field, scribe files", kApp, false, true, true, O::filed, {}, kScribed, Kind::filed, {}},
        DeliveryCase{"app without field, scribe answers", kApp, false, true, true, O::answered, {}, kScribed,
                     Kind::result, Problem::answered},
        DeliveryCase{"app without field, scribe fails", kApp, false, true, true, O::failed, {"copy:olá mundo"},
                     kScribed, Kind::result, Problem::scribeFailed},
        DeliveryCase{"app without field, scribe refuses", kApp, false, true, true, O::refused, {"copy:olá mundo"},
                     kScribed, Kind::result, Problem::scribeFailed},
        DeliveryCase{"app without field, scribe times out: not copied", kApp, false, true, true, O::neverDone, {},
                     kScribed, Kind::result, Problem::queued},
        DeliveryCase{"app without field, hand-off off", kApp, false, true, false, O::filed, {"copy:olá mundo"}, {},
                     Kind::result, Problem::noTextField},
        DeliveryCase{"own window pasted", DictationTarget::tolvar(), true, true, true, O::filed,
                     {"pasteInTolvar:olá mundo "}, {}, Kind::hidden, {}},
        DeliveryCase{"own window without field goes to the scribe", DictationTarget::tolvar(), true, false, true,
                     O::filed, {"pasteInTolvar:olá mundo "}, kScribed, Kind::filed, {}},
        DeliveryCase{"no key posting", DictationTarget::needsAccessibility(), true, true, true, O::filed,
                     {"copy:olá mundo"}, {}, Kind::result, Problem::needsAccessibility}),
    [](const testing::TestParamInfo<DeliveryCase> &info) {
        // Test names may not contain spaces or punctuation, so these become underscores: "no key
        // posting" turns into "no_key_posting". Row names have to stay distinct after this change.
        std::string name = info.param.name;
        for (char &c : name) {
            // The cast matters because isalnum() is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST_F(DictationCoordinatorTest, AReceiptNamesThePlaceAndItsUndoMarksItUndone)
{
    output.accepts = false;
    engine->transcripts = {said(QStringLiteral("comprar pão"))};
    hold(400ms, 200ms);
    // The first read of the run comes 1500 ms after the hand-off, and the receipt appears with it.
    clock.advance(1500ms);
    ASSERT_EQ(phase(), Kind::filed);
    // A copy, so the run id stays usable after the undo changes the phase; the undone mark is read
    // from the pill again.
    const PillSession::Filed receipt = coordinator->pill().phase().receipt;
    EXPECT_EQ(receipt.place, QStringLiteral("Casa · Hoje"));
    EXPECT_EQ(receipt.noteId, QStringLiteral("n1"));
    coordinator->pill().onUndo(receipt.runId);
    clock.runDue();
    EXPECT_TRUE(coordinator->pill().phase().receipt.undone);
    EXPECT_EQ(scribe->calls.last(), QStringLiteral("undo:%1").arg(receipt.runId));
}

TEST_F(DictationCoordinatorTest, AFailedUndoLeavesANewerDictationsPillAlone)
{
    output.accepts = false;
    scribe->undoFails = true;
    engine->transcripts = {said(QStringLiteral("um"))};
    hold(400ms, 200ms);
    clock.advance(1500ms);
    ASSERT_EQ(phase(), Kind::filed);
    // Saved before the new press, which replaces the phase that holds the receipt.
    const QString runId = coordinator->pill().phase().receipt.runId;

    clock.advance(1s);
    press(); // a new dictation takes the pill
    clock.advance(100ms);
    ASSERT_EQ(phase(), Kind::listening);
    coordinator->pill().onUndo(runId);
    clock.runDue();
    EXPECT_EQ(phase(), Kind::listening) << "not hijacked by the old receipt's undo";
    // Shows that the undo really ran and failed; otherwise an unchanged pill would prove nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("Undo failed")));
    release();
    clock.advance(500ms);
}

// The counterpart of the test above: the receipt is still on the pill, so the same failure is
// shown there.
TEST_F(DictationCoordinatorTest, AFailedUndoOfTheShownReceiptSaysSo)
{
    output.accepts = false;
    scribe->undoFails = true;
    engine->transcripts = {said(QStringLiteral("um"))};
    hold(400ms, 200ms);
    clock.advance(1500ms);
    ASSERT_EQ(phase(), Kind::filed);
    coordinator->pill().onUndo(coordinator->pill().phase().receipt.runId);
    clock.runDue();
    EXPECT_EQ(phase(), Kind::result);
    EXPECT_EQ(coordinator->pill().phase().reason, Problem::undoFailed);
}

TEST_F(DictationCoordinatorTest, AnOlderSessionsDeliveryNeverTouchesTheNewPill)
{
    output.accepts = false;
    scribe->outcome = FakeScribe::Outcome::neverDone;
    engine->transcripts = {said(QStringLiteral("velho"))};
    hold(400ms, 200ms); // handed to the scribe, which takes its 180 s
    ASSERT_TRUE(coordinator->pill().isSending());
    clock.advance(1s);
    press();
    clock.advance(100ms);
    // Together with the 1.1 s before it, this passes the old run's 180 s limit while the new
    // session is still recording.
    clock.advance(180s);
    EXPECT_EQ(phase(), Kind::listening) << "the old time-out stays off the new pill";
    EXPECT_TRUE(coordinator->isRunning());
    release();
}

// The place is the project and then the section of the write, or its title when there is no
// section. Without a project only the title is left, and with no writes either a fixed name is
// used.
TEST(DictationPlace, NamesProjectAndSection)
{
    struct Case {
        std::optional<QString> project;
        QList<ScribeRun::Write> writes;
        QString place;
    };
    const ScribeRun::Write withSection{QStringLiteral("n1"), QStringLiteral("Compras"), QStringLiteral("Hoje")};
    const ScribeRun::Write plain{QStringLiteral("n1"), QStringLiteral("Compras"), std::nullopt};
    const Case cases[] = {
        {QStringLiteral("Casa"), {withSection}, QStringLiteral("Casa · Hoje")},
        {QStringLiteral("Casa"), {plain}, QStringLiteral("Casa · Compras")},
        {std::nullopt, {plain}, QStringLiteral("Compras")},
        {std::nullopt, {}, QStringLiteral("Tolvar")},
    };
    for (const Case &c : cases) {
        ScribeRun run;
        run.projectName = c.project;
        run.writes = c.writes;
        EXPECT_EQ(DictationCoordinator::place(run), c.place);
    }
}

} // namespace
} // namespace vx
