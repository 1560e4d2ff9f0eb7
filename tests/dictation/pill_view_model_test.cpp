/*
 * Checks how a session becomes what the pill displays, and when the pill goes away by itself. The
 * model reads the session's phase, notice and lock to decide on texts and visible parts, and keeps
 * its timers on the same manual clock, so advance() is what makes a countdown end. Buttons work
 * the other way: the model calls the session's callbacks or the clipboard function it was given,
 * and some of them also hide the session. Pure formulas such as the clock text and the loader bars
 * are tested without a session. Where both exist, the session is declared before its model, so the
 * model is destroyed first.
 */
#include "dictation/pill_view_model.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Phase = PillSession::Phase;
using Problem = PillSession::Problem;

// A receipt without a note id cannot be opened but can still be undone; one already undone offers
// neither button.
PillSession::Filed receipt(std::optional<QString> noteId = QStringLiteral("n1"), bool undone = false)
{
    return {QStringLiteral("r1"), QStringLiteral("Casa · Ideias"), std::move(noteId), undone};
}

TEST(PillView, HeaderNamesEachProblem)
{
    struct Case {
        Problem problem;
        bool hasText;
        const char *header;
    };
    // Only serverUnavailable is listed both ways: with text the header says it was copied, without
    // text that the dictation did not start. Each header is checked twice, from the static
    // function and from a session settled with that problem, where an empty text stands for "no
    // text".
    const Case cases[] = {
        {Problem::needsAccessibility, true, "Ative a Acessibilidade para colar nos apps. Copiado."},
        {Problem::noTextField, true, "Sem campo de texto. Copiado."},
        {Problem::serverUnavailable, true, "Sem conexão com o Tolvar. O texto foi copiado."},
        {Problem::serverUnavailable, false, "Sem conexão com o Tolvar. O ditado não começou."},
        {Problem::scribeFailed, true, "O Tolvar não recebeu. O texto foi copiado."},
        {Problem::microphone, false, "Permita o microfone em Ajustes do Sistema."},
        {Problem::pasteRefused, true, "Não deu para colar. O texto foi copiado."},
        {Problem::undoFailed, false, "Não deu para desfazer."},
        {Problem::answered, true, "O Tolvar respondeu."},
        {Problem::queued, true, "Na fila. O Tolvar arquiva quando der."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(PillViewModel::header(c.problem, c.hasText), QString::fromUtf8(c.header));
        test::ManualClock clock;
        PillSession session(clock);
        session.settle(c.problem, c.hasText ? QStringLiteral("olá") : QString());
        EXPECT_EQ(PillViewModel::headerText(session), QString::fromUtf8(c.header));
    }
}

// What each phase shows: the bubble and its parts, the pill row, the receipt.
TEST(PillView, ShowsThePartsOfEachPhase)
{
    struct Case {
        const char *name;
        Phase phase;
        PillSession::Notice notice;
        bool locked;
        QString header;
        QString visible;
        bool bubble, close, copy, pillRow, receipt, open, undo;
    };
    const QString access = QStringLiteral("Ative a Acessibilidade para colar nos apps");
    // The `close` column is compared with showsResultParts(). The bubble needs something to hold:
    // plain listening has none, while a notice, a transcript or a result brings it up. Finalizing
    // hides it even with a notice set, and a result without text has a bubble and a close button
    // but no copy button.
    const Case cases[] = {
        {"listening", Phase::listening(), PillSession::Notice::none, false, {}, {}, false, false, false, true, false,
         false, false},
        {"listening with the notice", Phase::listening(), PillSession::Notice::needsAccessibility, false, access, {},
         true, false, false, true, false, false, false},
        {"transcribing", Phase::transcribing("olá mun", "olá"), PillSession::Notice::none, true, {}, "olá mun", true,
         false, false, true, false, false, false},
        {"finalizing hides the bubble", Phase::finalizing("olá"), PillSession::Notice::needsAccessibility, true, {},
         {}, false, false, false, true, false, false, false},
        {"result with text", Phase::result("olá", Problem::pasteRefused), PillSession::Notice::none, false,
         "Não deu para colar. O texto foi copiado.", "olá", true, true, true, false, false, false, false},
        {"result without text", Phase::result("", Problem::microphone), PillSession::Notice::none, false,
         "Permita o microfone em Ajustes do Sistema.", {}, true, true, false, false, false, false, false},
        {"receipt", Phase::filed(receipt()), PillSession::Notice::none, false, {}, {}, false, false, false, false,
         true, true, true},
        {"receipt without a note", Phase::filed(receipt(std::nullopt)), PillSession::Notice::none, false, {}, {},
         false, false, false, false, true, false, true},
        {"undone receipt", Phase::filed(receipt(QStringLiteral("n1"), true)), PillSession::Notice::none, false, {},
         {}, false, false, false, false, true, false, false},
        {"hidden", Phase::hidden(), PillSession::Notice::none, false, {}, {}, false, false, false, false, false, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        PillSession session(clock);
        session.show(c.notice);
        // Locks while show() still has the session listening, because a finalizing session would
        // ignore the call. setPhase() keeps the lock, which is why the finalizing case still
        // expects it; beginFinalizing() would have cleared it.
        if (c.locked) {
            session.lock();
        }
        session.setPhase(c.phase);
        PillViewModel model(session, clock, [](const QString &) {});
        EXPECT_EQ(model.headerText(), c.header);
        EXPECT_EQ(model.visibleText(), c.visible);
        EXPECT_EQ(model.bubbleShown(), c.bubble);
        EXPECT_EQ(model.showsResultParts(), c.close);
        EXPECT_EQ(model.showsCopy(), c.copy);
        EXPECT_EQ(model.pillRowShown(), c.pillRow);
        EXPECT_EQ(model.locked(), c.locked);
        EXPECT_EQ(model.receiptShown(), c.receipt);
        EXPECT_EQ(model.showsOpen(), c.open);
        EXPECT_EQ(model.showsUndo(), c.undo);
    }
}

TEST(PillView, ReceiptReadsWhereTheTextWentOrThatItWasUndone)
{
    test::ManualClock clock;
    PillSession session(clock);
    session.filed(receipt());
    PillViewModel model(session, clock, [](const QString &) {});
    EXPECT_EQ(model.receiptText(), QStringLiteral("No Casa · Ideias"));
    EXPECT_EQ(model.receiptTrailing(), 6);
    // The same model must follow the session to its new phase: the place name gives way to
    // "Desfeito", and the trailing value goes from 6 to 14.
    session.setPhase(Phase::filed(receipt(QStringLiteral("n1"), true)));
    EXPECT_EQ(model.receiptText(), QStringLiteral("Desfeito"));
    EXPECT_EQ(model.receiptTrailing(), 14);
}

TEST(PillView, TranscriptWindowKeepsTheLastLinesInView)
{
    struct Case {
        double natural;
        TranscriptWindow window;
    };
    // The height stops at 72 and the rest becomes the offset: 100 gives 72 and 100 - 72 = 28, with
    // the flag set. Exactly 72 still fits, so its flag stays false. An empty transcript gets a
    // height of 1 rather than 0.
    const Case cases[] = {
        {40, {40, 0, false}},
        {72, {72, 0, false}},
        {100, {72, 28, true}},
        {0, {1, 0, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.natural);
        EXPECT_EQ(PillViewModel::transcriptWindow(c.natural), c.window);
    }
}

TEST(PillView, HandsFreeClockReadsMinutesAndSeconds)
{
    struct Case {
        std::optional<qint64> seconds;
        const char *text;
    };
    // Minutes do not roll over into hours, so 3600 seconds read "60:00". A missing or negative
    // time reads as zero.
    const Case cases[] = {{std::nullopt, "0:00"}, {0, "0:00"}, {65, "1:05"}, {3600, "60:00"}, {-3, "0:00"}};
    for (const Case &c : cases) {
        EXPECT_EQ(PillViewModel::handsFreeClock(c.seconds), QLatin1String(c.text));
    }
}

TEST(PillView, HandsFreeClockTicksWhileLocked)
{
    test::ManualClock clock;
    PillSession session(clock);
    PillViewModel model(session, clock, [](const QString &) {});
    session.show(PillSession::Notice::none);
    // The time counts from show(), not from the lock: 2.5 s have passed when it locks, and part
    // seconds are dropped, so it reads 0:02. Another 500 ms makes 3 s, and 62 s more makes 65, or
    // 1:05.
    clock.advance(2500ms);
    session.lock();
    EXPECT_EQ(model.handsFreeText(), QStringLiteral("0:02"));
    clock.advance(500ms);
    EXPECT_EQ(model.handsFreeText(), QStringLiteral("0:03"));
    clock.advance(62s);
    EXPECT_EQ(model.handsFreeText(), QStringLiteral("1:05"));
    session.beginFinalizing();
    // Finalizing clears the lock, and the ticking must stop with it: no timer may stay behind on
    // the clock.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(PillView, LoaderBarsSwingBetweenAThirdAndFullHeight)
{
    // 0.66 is the midpoint of the swing, (0.32 + 1) / 2.
    EXPECT_DOUBLE_EQ(PillViewModel::loaderScale(0, 0), 0.66);
    // Each bar lags its left neighbour by 0.1 s.
    EXPECT_NEAR(PillViewModel::loaderScale(1, 0.35), PillViewModel::loaderScale(0, 0.25), 1e-12);
    double low = 1;
    double high = 0;
    for (int step = 0; step < 1000; ++step) {
        // Samples 1.05 s in a thousand steps. A sample may fall just beside a turning point, so
        // the extremes are compared to within 0.001.
        const double s = PillViewModel::loaderScale(2, step / 1000.0 * 1.05);
        low = std::min(low, s);
        high = std::max(high, s);
    }
    EXPECT_NEAR(low, 0.32, 1e-3);
    EXPECT_NEAR(high, 1.0, 1e-3);
}

// A session and its model on one clock, with a list in place of the clipboard. The order of the
// members matters: the model is built from the clock and the session, and its callback writes to
// the list, so it comes last.
class PillCountdown : public ::testing::Test {
protected:
    test::ManualClock clock;
    PillSession session{clock};
    QStringList clipboard;
    PillViewModel model{session, clock, [this](const QString &text) { clipboard << text; }};
};

TEST_F(PillCountdown, ResultGoesAfterEightSecondsOutsideThePill)
{
    session.settle(Problem::pasteRefused, QStringLiteral("olá"));
    clock.advance(7900ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::result);
    clock.advance(100ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, ResultWithoutTextStillGoes)
{
    session.settle(Problem::microphone, QString());
    clock.advance(8s);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, HoverPausesWithoutResetting)
{
    session.settle(Problem::pasteRefused, QStringLiteral("olá"));
    // Five of the eight seconds are used up before the pointer arrives, and the 60 s under it do
    // not count. Three must remain afterwards: the result still stands after 2.9 s and is gone at
    // 3 s. A count that started over would keep it for eight.
    clock.advance(5s);
    model.setHovering(true);
    clock.advance(60s);
    EXPECT_EQ(session.phase().kind, Phase::Kind::result);
    model.setHovering(false);
    clock.advance(2900ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::result);
    clock.advance(100ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, NewTextRestartsTheCount)
{
    session.settle(Problem::pasteRefused, QStringLiteral("olá"));
    // The second settle() comes with two seconds left. The result still stands 7 s later, 13 s
    // after the first, so the new text was given its own full eight seconds.
    clock.advance(6s);
    session.settle(Problem::pasteRefused, QStringLiteral("olá mundo"));
    clock.advance(7s);
    EXPECT_EQ(session.phase().kind, Phase::Kind::result);
    clock.advance(1s);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, PhaseChangeCancelsWithoutDismissing)
{
    session.settle(Problem::pasteRefused, QStringLiteral("olá"));
    clock.advance(6s);
    // A new dictation starts with two seconds left on the old result. That countdown must be
    // dropped, or it would hide the pill while the person is speaking.
    session.show(PillSession::Notice::none);
    clock.advance(30s);
    EXPECT_EQ(session.phase().kind, Phase::Kind::listening);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(PillCountdown, UndoRestartsTheReceiptAtTwoSeconds)
{
    QStringList undone;
    session.onUndo = [&](const QString &run) {
        undone << run;
        // The model only reports the run's id; it is the owner that marks the receipt undone, and
        // that change of phase starts the shorter count.
        session.setPhase(Phase::filed(receipt(QStringLiteral("n1"), true)));
    };
    session.filed(receipt());
    // One second of the receipt's eight is left at this point. It still stands 1.9 s after the
    // undo and goes at 2 s, so the new count replaces the old remainder.
    clock.advance(7s);
    model.undo();
    EXPECT_EQ(undone, QStringList{QStringLiteral("r1")});
    EXPECT_EQ(session.phase().kind, Phase::Kind::filed);
    clock.advance(1900ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::filed);
    clock.advance(100ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, ReceiptGoesAfterEightSeconds)
{
    session.filed(receipt());
    clock.advance(7900ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::filed);
    clock.advance(100ms);
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);
}

TEST_F(PillCountdown, ButtonsCallTheOwnerAndDismissWhereTheyShould)
{
    QStringList calls;
    session.onOpen = [&](const QString &id) { calls << "open " + id; };
    session.onCancel = [&] { calls << "cancel"; };
    session.onCommit = [&] { calls << "commit"; };

    session.settle(Problem::noTextField, QStringLiteral("olá"));
    model.copy();
    EXPECT_EQ(clipboard, QStringList{QStringLiteral("olá")});
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);

    // With no text to copy the clipboard keeps its single earlier entry, and close() is what takes
    // the pill away.
    session.settle(Problem::microphone, QString());
    model.copy();
    EXPECT_EQ(clipboard.size(), 1);
    model.close();
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);

    session.filed(receipt());
    // Passes the note's id to the owner, not the run's, and also hides the pill.
    model.open();
    EXPECT_EQ(session.phase().kind, Phase::Kind::hidden);

    session.show(PillSession::Notice::none);
    session.lock();
    // cancel() and commit() are checked only for reaching the owner, in the order they were
    // pressed.
    model.cancel();
    model.commit();
    EXPECT_EQ(calls, (QStringList{"open n1", "cancel", "commit"}));
}

TEST(PillView, BubbleDetachesOneTurnAfterItAppears)
{
    test::ManualClock clock;
    PillSession session(clock);
    PillViewModel model(session, clock, [](const QString &) {});
    session.show(PillSession::Notice::none);
    EXPECT_FALSE(model.bubbleDetached());
    session.apply(AggregatedUpdate{QStringLiteral("olá"), QString(), false, false, {}});
    EXPECT_FALSE(model.bubbleDetached());
    // Runs the work already due without moving the time. The bubble therefore appears attached and
    // detaches one turn later, so the two states stay distinct; when finalizing hides the bubble,
    // the flag drops at once, with no further turn.
    clock.runDue();
    EXPECT_TRUE(model.bubbleDetached());
    session.beginFinalizing();
    EXPECT_FALSE(model.bubbleDetached());
}

} // namespace
} // namespace vx
