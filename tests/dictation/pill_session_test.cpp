/*
 * Checks the state machine of one dictation, from listening through transcribing and finalizing to
 * a result or a receipt, and back to hidden. Table tests put a fresh session in a phase, run one
 * operation and compare the phase it ends in; the others follow one session through several steps.
 * Operations that do not fit the current phase are ignored rather than reported, so the order of
 * calls matters: locking needs a listening or transcribing session, and sending needs a finalizing
 * one. Time comes from a manual clock, so durations are exact.
 */
#include "dictation/pill_session.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vx {
namespace {

using Phase = PillSession::Phase;
using Problem = PillSession::Problem;

AggregatedUpdate update(QString display, QString stable, bool didFinalize = false)
{
    AggregatedUpdate u;
    u.displayText = std::move(display);
    u.stableText = std::move(stable);
    u.didFinalize = didFinalize;
    return u;
}

PillSession::Filed receipt(bool undone = false)
{
    return {QStringLiteral("r1"), QStringLiteral("Casa · Ideias"), QStringLiteral("n1"), undone};
}

// Puts a fresh session in `phase`, as its owner would get it there.
void reach(PillSession &session, const Phase &phase)
{
    // show() leaves the session listening with a start time, and setPhase() then moves it on. For
    // the listening case the second call writes an equal phase and changes nothing.
    session.show(PillSession::Notice::none);
    session.setPhase(phase);
}

// The order is shared with the `accepted` arrays below, which are read by the same index. A phase
// added or moved here needs the same change in each of them.
const Phase kPhases[] = {
    Phase::hidden(),
    Phase::listening(),
    Phase::transcribing(QStringLiteral("olá mun"), QStringLiteral("olá")),
    Phase::finalizing(QStringLiteral("olá mundo")),
    Phase::result(QStringLiteral("olá"), Problem::pasteRefused),
    Phase::filed(receipt()),
};

const char *name(const Phase &phase)
{
    // Indexed by the numeric value of the kind, so the names must stand in the order of
    // Phase::Kind. A kind without a name here would read past the end of the array.
    static const char *names[] = {"hidden", "listening", "transcribing", "finalizing", "result", "filed"};
    return names[static_cast<int>(phase.kind)];
}

// Which operations each phase accepts; the rest leave the session as it was.
TEST(PillSession, AcceptsEachOperationOnlyInItsPhases)
{
    struct Op {
        const char *name;
        std::function<void(PillSession &)> run;
        // Whether it changed anything, per phase of kPhases.
        std::array<bool, 6> accepted;
        // Reads back the value the operation sets. A session that has just been put in its phase
        // does not have that value yet, so false means the call was ignored.
        std::function<bool(const PillSession &)> effect;
    };
    // The effect of "apply" allows two outcomes because the phase decides: listening and
    // transcribing end in transcribing, while finalizing takes the new text and stays finalizing.
    const Op ops[] = {
        {"update(level:)", [](PillSession &s) { s.updateLevel(0.5f); }, {false, true, true, false, false, false},
         [](const PillSession &s) { return s.level() == 0.5f; }},
        {"lock", [](PillSession &s) { s.lock(); }, {false, true, true, false, false, false},
         [](const PillSession &s) { return s.isLocked(); }},
        {"beginSending", [](PillSession &s) { s.beginSending(); }, {false, false, false, true, false, false},
         [](const PillSession &s) { return s.isSending(); }},
        {"apply", [](PillSession &s) { s.apply(update(QStringLiteral("novo texto"), QString())); },
         {false, true, true, true, false, false},
         [](const PillSession &s) {
             return s.phase() == Phase::transcribing(QStringLiteral("novo texto"), QString())
                 || s.phase() == Phase::finalizing(QStringLiteral("novo texto"));
         }},
    };
    for (const Op &op : ops) {
        for (std::size_t i = 0; i < std::size(kPhases); ++i) {
            SCOPED_TRACE(std::string(op.name) + " in " + name(kPhases[i]));
            // A new session for each pair of operation and phase, so that a lock or level set by
            // one cannot pass for the effect of another.
            test::ManualClock clock;
            PillSession session(clock);
            reach(session, kPhases[i]);
            const Phase before = session.phase();
            op.run(session);
            EXPECT_EQ(op.effect(session), op.accepted[i]);
            if (!op.accepted[i]) {
                EXPECT_TRUE(session.phase() == before);
            }
        }
    }
}

TEST(PillSession, BeginFinalizingMovesTheTextAndClearsTheLock)
{
    struct Case {
        Phase from;
        Phase to;
    };
    // Finalizing takes the displayed text "olá mun", not the shorter stable "olá", so the words
    // still in flux are kept. A result, a receipt and a hidden pill keep their phase, but they too
    // must end unlocked and with the level at zero.
    const Case cases[] = {
        {Phase::listening(), Phase::finalizing(QString())},
        {Phase::transcribing(QStringLiteral("olá mun"), QStringLiteral("olá")),
         Phase::finalizing(QStringLiteral("olá mun"))},
        {Phase::result(QStringLiteral("x"), Problem::queued), Phase::result(QStringLiteral("x"), Problem::queued)},
        {Phase::filed(receipt()), Phase::filed(receipt())},
        {Phase::hidden(), Phase::hidden()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(name(c.from));
        test::ManualClock clock;
        PillSession session(clock);
        session.show(PillSession::Notice::none);
        // The lock and the level are set while show() still has the session listening. After
        // setPhase() to a result, a receipt or hidden both calls would be ignored, and the checks
        // below would prove nothing.
        session.lock();
        session.updateLevel(0.7f);
        session.setPhase(c.from);
        session.beginFinalizing();
        EXPECT_TRUE(session.phase() == c.to);
        EXPECT_FALSE(session.isLocked());
        EXPECT_EQ(session.level(), 0.0f);
    }
}

TEST(PillSession, FoldsTranscriptUpdatesIntoThePhase)
{
    struct Case {
        const char *name;
        Phase from;
        AggregatedUpdate update;
        Phase to;
    };
    // A final update takes the stable text, or the displayed one when the stable is empty. An
    // empty update that is not final falls back to the phase's own stable text: "olá mun" with
    // stable "olá" shrinks to "olá", and with no stable text the session listens again. Once
    // finalizing, only a non-empty display replaces the text, so the last update there changes
    // nothing although it carries a stable "olá" and is final.
    const Case cases[] = {
        {"words arrive", Phase::listening(), update("olá mun", "olá"), Phase::transcribing("olá mun", "olá")},
        {"finalized with empty stable uses the display", Phase::transcribing("olá", ""),
         update("olá mundo", "", true), Phase::finalizing("olá mundo")},
        {"finalized prefers the stable text", Phase::listening(), update("olá mundo e", "olá mundo", true),
         Phase::finalizing("olá mundo")},
        {"finalized with nothing", Phase::listening(), update("", "", true), Phase::finalizing("")},
        {"empty update keeps the stable text", Phase::transcribing("olá mun", "olá"), update("", ""),
         Phase::transcribing("olá", "olá")},
        {"empty update without stable text listens again", Phase::transcribing("olá", ""), update("", ""),
         Phase::listening()},
        {"finalizing takes a later text", Phase::finalizing("olá"), update("olá mundo", ""),
         Phase::finalizing("olá mundo")},
        {"finalizing keeps its text on an empty update", Phase::finalizing("olá"), update("", "olá", true),
         Phase::finalizing("olá")},
        {"a result ignores updates", Phase::result("x", Problem::answered), update("y", "y"),
         Phase::result("x", Problem::answered)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        PillSession session(clock);
        reach(session, c.from);
        session.apply(c.update);
        EXPECT_TRUE(session.phase() == c.to) << session.phase().display.toStdString() << "|"
                                             << session.phase().text.toStdString();
    }
}

TEST(PillSession, EqualWritesNotifyNobody)
{
    test::ManualClock clock;
    PillSession session(clock);
    QSignalSpy phase(&session, &PillSession::phaseChanged);
    QSignalSpy notice(&session, &PillSession::noticeChanged);
    QSignalSpy level(&session, &PillSession::levelChanged);
    QSignalSpy started(&session, &PillSession::startedAtChanged);

    session.show(PillSession::Notice::needsAccessibility);
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(started.count(), 1);
    // The clock has not moved, so even the start time is equal and no signal is sent.
    session.show(PillSession::Notice::needsAccessibility);
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(started.count(), 1);

    session.setPhase(Phase::listening());
    session.updateLevel(0.4f);
    session.updateLevel(0.4f);
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(level.count(), 1);

    // Five milliseconds later only the start time differs, so only its signal is sent. Of the two
    // equal updates that follow, the first moves listening to transcribing and the second is
    // silent.
    clock.advance(5ms);
    session.show(PillSession::Notice::needsAccessibility);
    EXPECT_EQ(started.count(), 2);
    session.apply(update("olá", ""));
    session.apply(update("olá", ""));
    EXPECT_EQ(phase.count(), 2);
}

TEST(PillSession, FinishReportsTheTextAndItsDuration)
{
    test::ManualClock clock;
    PillSession session(clock);
    std::vector<std::pair<QString, qint64>> results;
    session.onResult = [&](const QString &text, qint64 ms) { results.emplace_back(text, ms); };

    // Finishing before any show() still reports the text. There is no start time to subtract, so
    // the duration is 0.
    session.finish(QStringLiteral("sem começo"));
    session.show(PillSession::Notice::none);
    session.updateLevel(0.9f);
    session.beginSending();
    clock.advance(1500ms);
    // Finishes straight from listening, without beginFinalizing(): the phase becomes finalizing
    // with the final text, and the duration is the 1500 ms since show().
    session.finish(QStringLiteral("olá mundo"));

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], std::make_pair(QStringLiteral("sem começo"), qint64(0)));
    EXPECT_EQ(results[1], std::make_pair(QStringLiteral("olá mundo"), qint64(1500)));
    EXPECT_TRUE(session.phase() == Phase::finalizing(QStringLiteral("olá mundo")));
    EXPECT_EQ(session.level(), 0.0f);
}

TEST(PillSession, SettleFiledAndHideEndTheDictation)
{
    test::ManualClock clock;
    PillSession session(clock);
    session.show(PillSession::Notice::needsAccessibility);
    session.lock();
    // Must come before beginSending(), which is accepted only while finalizing.
    session.beginFinalizing();
    session.beginSending();
    ASSERT_TRUE(session.isSending());

    session.settle(Problem::scribeFailed, QStringLiteral("olá"));
    EXPECT_TRUE(session.phase() == Phase::result(QStringLiteral("olá"), Problem::scribeFailed));
    EXPECT_FALSE(session.isSending());

    session.filed(receipt());
    EXPECT_TRUE(session.phase() == Phase::filed(receipt()));

    // With no problem the text is ignored and the pill goes.
    session.settle(std::nullopt, QStringLiteral("ignorado"));
    // Hiding also clears the notice given to show() and the start time, so neither carries over
    // into the next dictation.
    EXPECT_TRUE(session.phase() == Phase::hidden());
    EXPECT_EQ(session.notice(), PillSession::Notice::none);
    EXPECT_FALSE(session.startedAt().has_value());
}

} // namespace
} // namespace vx
