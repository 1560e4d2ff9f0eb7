/*
 * Checks the life of one filing without any window: the move, the polling of the run it starts,
 * then retry and undo. Answers are taken from scripted lists and time is virtual, so each phase
 * change can be pinned to an exact moment. The fixture records callbacks in a trail and the time
 * of the last phase change. Starting comes first, since retry and undo work on the run that the
 * start or an earlier retry left behind.
 */
#include "assistant/note_filing.h"
#include "scripted_filing_api.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Phase = NoteFiling::Phase;
using test::moved;
using Move = std::variant<FiledMove, APIError>;
using Read = std::variant<ScribeRun::Status, APIError>;

constexpr auto kDone = ScribeRun::Status::done;
constexpr auto kFailed = ScribeRun::Status::failed;
constexpr auto kRunning = ScribeRun::Status::running;
constexpr auto kQueued = ScribeRun::Status::queued;

// What the filing shows for a 429, whatever message the server sent; other refusals show the
// server's own text.
const QString kDailyLimit = QStringLiteral("Limite diário do escrivão atingido. Volta amanhã.");

// One filing over a scripted service, on virtual time, with every phase it
// passes through and every callback in one trail.
struct Filing {
    test::ManualClock clock;
    std::shared_ptr<test::ScriptedFilingAPI> api = std::make_shared<test::ScriptedFilingAPI>(clock);
    std::shared_ptr<NoteFiling> filing =
        std::make_shared<NoteFiling>(api, clock, "n1", "p1", "Casa", 2000ms, 180000ms);
    QStringList trail;
    // Stays at -1 until the first phase change, so a change at 0 ms can be told from none.
    Millis lastChange{-1};

    Filing()
    {
        // The lambdas capture `this`, so a Filing is built in place and not copied or moved.
        QObject::connect(filing.get(), &NoteFiling::phaseChanged, [this] { lastChange = clock.now(); });
        filing->onRefused = [this] { trail << "refused"; };
        filing->onStayed = [this] { trail << "stayed"; };
        filing->onMoved = [this] { trail << "moved"; };
        filing->onUndone = [this] { trail << "undone"; };
    }
    void runFor(Millis span) { clock.advance(span); }
};

// One scripted path through start(). `moves` and `reads` are the service's answers in order, and
// `at` is counted from a clock that starts at zero.
struct StartCase {
    const char *name;
    std::vector<Move> moves;
    std::vector<Read> reads;
    Phase phase;
    // When the last phase change happened.
    Millis at;
    QStringList callbacks;
    int runReads;
    QStringList sharedWith;
    // Whether undo() afterwards reaches the service.
    bool undoSent;
};

class StartPaths : public testing::TestWithParam<StartCase> {};

TEST_P(StartPaths, EndInTheirPhaseWithTheirCallbacks)
{
    const StartCase &c = GetParam();
    Filing f;
    f.api->moves.assign(c.moves.begin(), c.moves.end());
    f.api->runs.assign(c.reads.begin(), c.reads.end());
    f.api->undos.push_back(ScribeUndo{3, 0});
    auto started = test::start(f.filing->start());
    // Longer than the limit of 180 s, so even a run that can't be reached has come to its end.
    f.runFor(200s);

    EXPECT_TRUE(started->done());
    EXPECT_EQ(f.filing->phase(), c.phase);
    EXPECT_EQ(f.lastChange, c.at);
    EXPECT_EQ(f.trail, c.callbacks);
    EXPECT_EQ(f.api->count("run "), c.runReads);
    EXPECT_EQ(f.filing->sharedWith(), c.sharedWith);

    // Called after the other checks because an undo that is sent changes the phase. It reaches the
    // service only from a filed phase that allows it; after a refusal, a stay or a failed run it
    // is a quiet no-op.
    test::start(f.filing->undo());
    EXPECT_EQ(f.api->count("undo "), c.undoSent ? 1 : 0);
}

// Reads come 2 s apart, the first one after a full interval, so the third read falls at 6 s and
// 180 s hold 90 of them. Read errors don't end the polling: in the case with two of them the
// fourth read still files the note at 8 s. The 100 scripted errors are more than the 90 used, so
// the time limit ends that case and not an empty script.
INSTANTIATE_TEST_SUITE_P(
    NoteFiling, StartPaths,
    testing::Values(
        StartCase{"DailyLimitRefusal", {APIError::server(429, "limit", "too many")}, {},
                  Phase::refused(kDailyLimit), 0ms, {"refused"}, 0, {}, false},
        StartCase{"ServerRefusalShowsItsMessage", {APIError::server(403, "denied", "sem acesso ao projeto")}, {},
                  Phase::refused("Sem acesso ao projeto."), 0ms, {"refused"}, 0, {}, false},
        StartCase{"OfflineRefusal", {APIError::offline()}, {},
                  Phase::refused(APIError::offline().userMessage()), 0ms, {"refused"}, 0, {}, false},
        StartCase{"MoveWithoutRunStays", {moved(std::nullopt, {"u2"})}, {},
                  Phase::stayed(), 0ms, {"stayed"}, 0, {"u2"}, false},
        StartCase{"RunAlreadyDoneIsFiledAfterOneInterval", {moved("r1", {"u2", "u3"})}, {kDone},
                  Phase::filed("r1", true), 2000ms, {"moved"}, 1, {"u2", "u3"}, true},
        StartCase{"RunFailingOnItsThirdRead", {moved("r1")}, {kRunning, kRunning, kFailed},
                  Phase::failed(), 6000ms, {"moved"}, 3, {}, false},
        StartCase{"UnreadableReadsArePolledThrough", {moved("r1")},
                  {kQueued, APIError::server(500, "", ""), APIError::invalidResponse(), kDone},
                  Phase::filed("r1", true), 8000ms, {"moved"}, 4, {}, true},
        StartCase{"UnreachableRunTimesOutAfterNinetyReads", {moved("r1")},
                  std::vector<Read>(100, APIError::offline()), Phase::failed(), 180000ms, {"moved"}, 90, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoteFiling, PollingCancelledStaysFilingAndReadsNoMore)
{
    Filing f;
    f.api->moves.push_back(moved("r1"));
    CancelSource cancel;
    test::start(f.filing->start(cancel.token()));
    // Just past the reads at 2 s and 4 s; the next would be due at 6 s. The `done` added after
    // cancelling would file the note if that read still took place.
    f.runFor(4100ms);
    cancel.cancel();
    f.api->runs.push_back(kDone);
    f.runFor(60s);

    EXPECT_EQ(f.filing->phase(), Phase::filing());
    EXPECT_EQ(f.api->count("run "), 2);
}

TEST(NoteFiling, AnAnswerAlreadyOnItsWayIsAppliedAfterCancelling)
{
    struct Case {
        Move move;
        Phase phase;
        QString callback;
    };
    const Case cases[] = {
        {moved("r1"), Phase::filing(), "moved"},
        {APIError::server(429, "", ""), Phase::refused(kDailyLimit), "refused"},
        {moved(std::nullopt), Phase::stayed(), "stayed"},
    };
    for (const Case &c : cases) {
        Filing f;
        // The move is answered at 1 s and the cancel comes at 0.5 s, while the request is under
        // way. Cancelling stops the polling but not the answer, since the service has already
        // decided on the move.
        f.api->latency = 1000ms;
        f.api->moves.push_back(c.move);
        f.api->runs.push_back(kDone);
        CancelSource cancel;
        test::start(f.filing->start(cancel.token()));
        f.runFor(500ms);
        cancel.cancel();
        f.runFor(30s);

        EXPECT_EQ(f.trail, QStringList{c.callback}) << c.callback.toStdString();
        EXPECT_EQ(f.filing->phase(), c.phase) << c.callback.toStdString();
        // A finished run is scripted, yet it isn't read: for a move that started a run, the filing
        // reports the move and then stays in the filing phase.
        EXPECT_EQ(f.api->count("run "), 0) << c.callback.toStdString();
    }
}

TEST(NoteFiling, RetryAfterAFailedRunFilesWithoutUndo)
{
    Filing f;
    f.api->moves.push_back(moved("r1"));
    // The first read, at 2 s, fails the run r1. The retry gets the new run r2, whose reads at 4 s
    // and 6 s take the other two answers.
    f.api->runs = {kFailed, kRunning, kDone};
    f.api->refreshes.push_back(QStringLiteral("r2"));
    test::start(f.filing->start());
    f.runFor(2s);
    ASSERT_EQ(f.filing->phase(), Phase::failed());

    test::start(f.filing->retry());
    EXPECT_EQ(f.filing->phase(), Phase::filing());
    f.runFor(4s);
    // False means that undo isn't offered after a retry, and the undo() below indeed sends
    // nothing. The move was made once, so "moved" isn't reported again.
    EXPECT_EQ(f.filing->phase(), Phase::filed("r2", false));
    EXPECT_TRUE(f.api->calls.contains("run r2"));

    test::start(f.filing->undo());
    EXPECT_EQ(f.api->count("undo "), 0);
    EXPECT_EQ(f.trail, QStringList{"moved"});
}

TEST(NoteFiling, RetryRefusedFailsWithTheRefusal)
{
    Filing f;
    f.api->moves.push_back(moved("r1"));
    f.api->runs = {kFailed};
    // A refused retry goes back to failed, now with a reason, and not to refused: the note has
    // been moved already. From there the next retry is allowed. The server's "projeto ocupado" is
    // shown with a capital and a full stop.
    f.api->refreshes = {APIError::server(429, "", ""), APIError::server(409, "", "projeto ocupado")};
    test::start(f.filing->start());
    f.runFor(2s);

    test::start(f.filing->retry());
    EXPECT_EQ(f.filing->phase(), Phase::failed(kDailyLimit));
    test::start(f.filing->retry());
    EXPECT_EQ(f.filing->phase(), Phase::failed("Projeto ocupado."));
}

TEST(NoteFiling, UndoFailingTwiceKeepsTheRunForAThirdAttempt)
{
    Filing f;
    f.api->moves.push_back(moved("r1"));
    f.api->runs = {kDone};
    // The second number of a ScribeUndo is what the phase carries: {2, 1} ends in undone(1), the
    // count of items that stayed because someone edited them later.
    f.api->undos = {APIError::offline(), APIError::server(500, "", ""), ScribeUndo{2, 1}};
    test::start(f.filing->start());
    f.runFor(2s);

    test::start(f.filing->undo());
    // The failed phase keeps the run's id, which lets the next undo() ask for r1 again. onUndone
    // is called only for the attempt that succeeds.
    EXPECT_EQ(f.filing->phase(), Phase::undoFailed("r1"));
    test::start(f.filing->undo());
    EXPECT_EQ(f.filing->phase(), Phase::undoFailed("r1"));
    EXPECT_TRUE(f.trail == QStringList{"moved"});
    test::start(f.filing->undo());
    EXPECT_EQ(f.filing->phase(), Phase::undone(1));
    EXPECT_EQ(f.api->calls.filter("undo ").join(','), "undo r1,undo r1,undo r1");
    EXPECT_EQ(f.trail, (QStringList{"moved", "undone"}));
}

TEST(NoteFiling, TextsFollowThePhase)
{
    struct Case {
        Phase phase;
        QStringList sharedWith;
        QString title;
        std::optional<QString> detail;
    };
    const QStringList one{"u2"};
    const QStringList three{"u2", "u3", "u4"};
    // Sharing is mentioned only once the note is filed, with singular and plural forms; the other
    // phases ignore `sharedWith`. For failed and refused the detail is the reason, if there is
    // one. The undone title speaks of what stayed only when the count isn't zero, and a stayed
    // filing has an empty title.
    const Case cases[] = {
        {Phase::filing(), three, "Arquivando em Casa…", std::nullopt},
        {Phase::filed("r", true), {}, "Arquivado em Casa", std::nullopt},
        {Phase::filed("r", false), one, "Arquivado em Casa", "Agora mais 1 pessoa vê este sticky."},
        {Phase::filed("r", true), three, "Arquivado em Casa", "Agora mais 3 pessoas veem este sticky."},
        {Phase::failed(), three, "Não deu para organizar.", std::nullopt},
        {Phase::failed("Sem conexão."), {}, "Não deu para organizar.", "Sem conexão."},
        {Phase::refused("Recusado."), one, "Não deu para arquivar em Casa.", "Recusado."},
        {Phase::undone(0), {}, "Desfeito.", std::nullopt},
        {Phase::undone(1), {}, "Desfeito. 1 ficou porque alguém editou depois.", std::nullopt},
        {Phase::undone(4), {}, "Desfeito. 4 ficaram porque alguém editou depois.", std::nullopt},
        {Phase::undoFailed("r"), one, "Não deu para desfazer.", std::nullopt},
        {Phase::stayed(), one, "", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NoteFiling::titleOf(c.phase, "Casa"), c.title);
        EXPECT_EQ(NoteFiling::detailOf(c.phase, c.sharedWith), c.detail) << c.title.toStdString();
    }
}

} // namespace
} // namespace vx
