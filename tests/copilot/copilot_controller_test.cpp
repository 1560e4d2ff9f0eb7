/*
 * Runs a copilot conversation from start to receipt against the fakes of a shared rig. The
 * microphone and computer-sound engines report segments, the controller merges them and sends a
 * turn after a pause, and the test delivers events back as the service would. Stopping collects
 * the last words, sends the end request with its retries, and leaves a receipt. Hold flags and
 * gates park a call halfway so that another can overlap it, and timed steps run when the test
 * advances the manual clock.
 */
#include "copilot/copilot_controller.h"

#include "copilot/copilot_soniox_terms.h"
#include "copilot_fakes.h"
#include "copilot_rig.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;
using Phase = CopilotController::Phase;

namespace {

// Without atMs the card is tied to no moment of the conversation, which makes its excerpt empty.
CopilotCard card(QString id, QString text = QStringLiteral("t"), std::optional<qint64> atMs = std::nullopt)
{
    CopilotCard c;
    c.id = std::move(id);
    c.type = CopilotCard::Kind::ideia;
    c.text = std::move(text);
    c.atMs = atMs;
    return c;
}

// A turn carries its segments as JSON, so they are decoded here to be compared with plain Segment
// values.
QList<Segment> turnSegments(const CopilotTurn &turn)
{
    QList<Segment> out;
    for (const QJsonValue &value : turn.segments) {
        out.append(Segment::fromJson(value.toObject()));
    }
    return out;
}

// Inheriting the rig lets a test use its fakes by bare name. Tests that loop over cases build a
// new Rig per case instead, so that no state leaks from one row to the next.
class CopilotControllerTest : public ::testing::Test, public Rig {};

// --- Start ----------------------------------------------------------------------------

TEST_F(CopilotControllerTest, StartRefusalsFollowTheirOrderAndNeverReachTheService)
{
    struct Case {
        bool filing;
        bool unsaved;
        bool micBusy;
        QString notice;
    };
    // Each row also sets every condition that ranks below the one it checks, so the notice proves
    // the priority and not just the refusal: filing beats an unsaved end, which beats a busy
    // microphone.
    const QList<Case> cases{
        {true, true, true, QStringLiteral("Salvando a conversa anterior…")},
        {false, true, true, QStringLiteral("Salve ou descarte a conversa anterior antes de começar outra.")},
        {false, false, true, QStringLiteral("O microfone está no ditado. Termine o ditado para ligar a conversa.")},
    };
    for (const Case &c : cases) {
        Rig fixture;
        CopilotController &copilot = *fixture.controller;
        if (c.unsaved) {
            CopilotReceipt::UnsavedEnd end{fixture.server->session, {}, {}, QString()};
            copilot.restoreUnsavedEnd(end);
        }
        if (c.filing) {
            // A retry of the unsaved end keeps the end request in flight.
            fixture.server->holdEnd = true;
            // Only an unsaved end can be retried, so the filing row depends on the restore above
            // having run first.
            start(copilot.retryEnd());
            ASSERT_TRUE(copilot.isFiling());
        }
        fixture.app->busy = c.micBusy;
        auto started = fixture.begin();
        // A refusal completes at once, without waiting for the clock or the service.
        EXPECT_TRUE(started->done());
        EXPECT_EQ(copilot.notice(), c.notice);
        EXPECT_EQ(copilot.phase(), Phase::off);
        EXPECT_TRUE(fixture.server->startCalls.isEmpty());
        EXPECT_EQ(fixture.mic->starts, 0);
    }
}

TEST_F(CopilotControllerTest, StartWhileRunningChangesNothing)
{
    goLive();
    // A notice set beforehand shows that the second start leaves even the notice alone.
    controller->setNotice(QStringLiteral("x"));
    auto again = begin();
    EXPECT_TRUE(again->done());
    EXPECT_EQ(controller->notice(), QStringLiteral("x"));
    EXPECT_EQ(server->startCalls.size(), 1);
}

TEST_F(CopilotControllerTest, AFailedStartRollsBackShowsTheSentenceAndRethrows)
{
    struct Case {
        bool serviceFails;
        QString notice;
    };
    // The service error brings its own sentence, while a microphone error gets the general one. In
    // both rows the microphone is cancelled at least once and the error still reaches the caller.
    for (const Case &c : {Case{true, QStringLiteral("Sem conexão com o servidor. Tente de novo em instantes.")},
                          Case{false, QStringLiteral("Não deu para começar a conversa.")}}) {
        Rig f;
        if (c.serviceFails) {
            f.server->startError = APIError::offline();
        } else {
            f.mic->startError = std::make_exception_ptr(VoiceError::connectionFailed());
        }
        // Has to exist before the start, or the failure line would be logged uncaught.
        LogCapture logs;
        auto started = f.begin();
        ASSERT_TRUE(started->done());
        EXPECT_TRUE(started->error());
        EXPECT_EQ(f.controller->phase(), Phase::off);
        EXPECT_EQ(f.controller->notice(), c.notice);
        EXPECT_GE(f.mic->cancels, 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("Copilot start failed:")));
    }
}

TEST_F(CopilotControllerTest, StartPutsTheProjectTermsInTheSlotBeforeTheMicrophoneStarts)
{
    app->terms.insert(QStringLiteral("p1"), QStringList{QStringLiteral("p1 people")});
    // Parks the start at the microphone, so the terms are read below while the start is still
    // waiting there.
    mic->holdStart = true;
    auto started = begin(QStringLiteral("p1"));
    EXPECT_EQ(terms->terms, QStringList{QStringLiteral("p1 people")});
    EXPECT_TRUE(mic->lastDiarization);
    mic->startGate->resolve(true);
    EXPECT_EQ(controller->phase(), Phase::live);
}

// A cancel or a stop during either wait of a start never lets it end live:
// the microphone is cancelled and a conversation made meanwhile is ended.
TEST_F(CopilotControllerTest, CancelOrStopDuringAStartNeverEndsLive)
{
    enum class Await { service, microphone };
    enum class Interrupt { cancel, stop };
    for (const Await await : {Await::service, Await::microphone}) {
        for (const Interrupt interrupt : {Interrupt::cancel, Interrupt::stop}) {
            // Names the failing pair in the output: 11, for example, is a stop during the
            // microphone's wait.
            SCOPED_TRACE(int(await) * 10 + int(interrupt));
            Rig f;
            f.server->holdStart = await == Await::service;
            f.mic->holdStart = await == Await::microphone;
            auto started = f.begin();
            ASSERT_EQ(f.controller->phase(), Phase::starting);
            // Stays null in the cancel rows, which have no stop task to check.
            std::shared_ptr<Started<void>> stopped;
            if (interrupt == Interrupt::cancel) {
                f.controller->cancel();
            } else {
                stopped = f.stopping();
            }
            if (await == Await::service) {
                // The session arrives after the interruption, so the controller must still end a
                // conversation it no longer wants.
                f.server->startGate->resolve(f.server->session);
            } else if (!f.mic->startGate->settled()) {
                // The interruption may already have settled this gate, and a gate is resolved only
                // if it is still open.
                f.mic->startGate->resolve(true);
            }
            // Longer than the 8 s a stop waits for last words, so no wait of that kind can still
            // be pending when the results are read.
            f.clock->advance(20s);
            EXPECT_TRUE(started->done());
            EXPECT_NE(f.controller->phase(), Phase::live);
            EXPECT_FALSE(f.mic->live);
            EXPECT_GE(f.mic->cancels, 1);
            // The conversation is ended once: by the stop that filed it, or
            // as abandoned.
            EXPECT_EQ(f.server->ends.size(), 1);
            if (stopped) {
                EXPECT_TRUE(stopped->done());
            }
        }
    }
}

TEST_F(CopilotControllerTest, ShortcutAnswersInItsOrder)
{
    // With nothing running, the argument decides between starting and closing. The same true then
    // means stop while a start is under way, and is ignored while a stop waits for the microphone.
    EXPECT_EQ(controller->shortcut(false), CopilotController::Shortcut::start);
    EXPECT_EQ(controller->shortcut(true), CopilotController::Shortcut::close);
    mic->holdStart = true;
    begin();
    EXPECT_EQ(controller->shortcut(true), CopilotController::Shortcut::stop);
    mic->startGate->resolve(true);
    // Keeps the stop unfinished, which is the state the last answer needs.
    mic->holdFinish = true;
    stopping();
    EXPECT_EQ(controller->shortcut(true), CopilotController::Shortcut::ignore);
}

// --- The transcript ---------------------------------------------------------------

TEST_F(CopilotControllerTest, MergeLabelsSpeakersShiftsRunsAndKeepsTiesStable)
{
    goLive();
    // Speaker 1 becomes "eu" while speaker 2 keeps its number. The id itself does not matter: in
    // the tests with later runs, 7 and 2 become "eu" in the same way.
    mic->say({seg("1", 0, 1000, "oi"), seg("2", 500, 900, "outro"), seg("1", 2000, 3000, "tudo")});
    EXPECT_EQ(controller->segments(),
              (QList<Segment>{seg("eu", 0, 1000, "oi"), seg("2", 500, 900, "outro"), seg("eu", 2000, 3000, "tudo")}));

    // Moves the conversation to 1 s before the computer's run begins, which gives that run a 1000
    // ms shift.
    clock->advance(1s);
    start(controller->setHearsMac(true));
    ASSERT_EQ(macEngines.size(), 1);
    // The computer's run started at 1 s: its 1 s segment lands at 2 s, tied
    // with the microphone's, and comes after it; a shorter one comes first.
    macEngines[0]->say({seg("1", 1000, 2000, "do outro lado"), seg("1", 1000, 1500, "curto")});
    // Order is by start, then by end, then microphone before computer. At 2000 ms "curto" ends at
    // 2500 and goes first; the other two both end at 3000, so the source breaks the tie.
    EXPECT_EQ(controller->segments(), (QList<Segment>{seg("eu", 0, 1000, "oi"), seg("2", 500, 900, "outro"),
                                                      seg("eles", 2000, 2500, "curto"),
                                                      seg("eu", 2000, 3000, "tudo"),
                                                      seg("eles", 2000, 3000, "do outro lado")}));
}

TEST_F(CopilotControllerTest, ARunStartedLaterLandsOnTheConversationsClock)
{
    goLive();
    // Pause and resume both happen at 90 s, so the new run's 2000 ms lands at 92 000 ms, which
    // prints as 01:32. The run's own clock restarts at zero each time.
    clock->advance(90s);
    start(controller->pause());
    start(controller->resume());
    mic->say({seg("7", 2000, 3000, "depois")});
    ASSERT_EQ(controller->segments().size(), 1);
    EXPECT_EQ(controller->segments()[0], seg("eu", 92000, 93000, "depois"));
    EXPECT_EQ(CopilotController::transcriptText(controller->segments()), QStringLiteral("[01:32] Eu: depois"));
}

TEST_F(CopilotControllerTest, AnUnchangedReportPublishesNothingAndStartsNoCountdown)
{
    goLive();
    mic->say({seg("1", 0, 1000, "oi")});
    // The live list grows by one for each published change, so its size shows whether the repeated
    // report was passed on.
    ASSERT_EQ(live.size(), 1);
    clock->advance(1000ms);
    mic->say({seg("1", 0, 1000, "oi")});
    EXPECT_EQ(live.size(), 1);
    // The countdown of the first report still fires 1.5 s after it.
    clock->advance(500ms);
    EXPECT_EQ(turns->sent.size(), 1);
}

TEST_F(CopilotControllerTest, TranscriptTextAndExcerptEdges)
{
    EXPECT_EQ(CopilotController::transcriptText({}), QString());
    // Times are whole minutes and seconds with the rest cut off: 65 400 ms is 01:05. Minutes run
    // on past an hour, so 4503 s is 75:03 and 6000 s is 100:00. The text is trimmed, and a
    // numbered speaker becomes "Falante 3".
    EXPECT_EQ(CopilotController::transcriptText({seg("eu", 65400, 66000, " Vamos começar "),
                                                  seg("eles", 4503000, 4504000, "x"),
                                                  seg("3", 6000000, 6000001, "y")}),
              QStringLiteral("[01:05] Eu: Vamos começar\n[75:03] Eles: x\n[100:00] Falante 3: y"));

    goLive();
    mic->say({seg("1", 0, 55000, "ends exactly 5 s before"), seg("1", 0, 54999, "ends a ms earlier"),
              seg("1", 75000, 80000, "starts exactly 15 s after"), seg("1", 75001, 80000, "a ms later")});
    // A card at 60 000 ms takes in what touches 55 000 to 75 000 ms, both ends included. The
    // segment ending at 54 999 and the one starting at 75 001 each miss by a millisecond.
    const QList<Segment> excerpt = controller->excerpt(card("c", "t", 60000));
    QStringList texts;
    for (const Segment &s : excerpt) {
        texts.append(s.text);
    }
    EXPECT_EQ(texts, (QStringList{"ends exactly 5 s before", "starts exactly 15 s after"}));
    EXPECT_TRUE(controller->excerpt(card("c")).isEmpty());
}

TEST_F(CopilotControllerTest, FreshSkipsBlankAndSentButNotGrownSegments)
{
    goLive();
    mic->say({seg("1", 0, 1000, " \t"), seg("1", 1000, 2000, "\n"), seg("1", 2000, 3000, "um")});
    // Two, not one: of the two segments that hold nothing but whitespace, one is still counted
    // beside "um".
    EXPECT_EQ(controller->fresh().size(), 2);
    clock->advance(1500ms);
    ASSERT_EQ(turns->sent.size(), 1);
    // What a turn has taken counts as sent while the turn is still in flight, before any answer.
    EXPECT_TRUE(controller->fresh().isEmpty());
    // Only the last text grew, so that segment alone becomes fresh again, and with its whole text,
    // not just the added word.
    mic->say({seg("1", 0, 1000, " \t"), seg("1", 1000, 2000, "\n"), seg("1", 2000, 3000, "um dois")});
    EXPECT_EQ(controller->fresh(), (QList<Segment>{seg("eu", 2000, 3000, "um dois")}));
}

// --- Turns -------------------------------------------------------------------------------

TEST_F(CopilotControllerTest, AnAutomaticTurnGoesOutOnePauseAfterTheLastChange)
{
    goLive();
    mic->say({seg("1", 0, 1000, "oi")});
    clock->advance(1000ms);
    // The longer text restarts the countdown at 1000 ms, so the turn is due at 2500 ms and not at
    // 1500.
    mic->say({seg("1", 0, 1200, "oi gente")});
    clock->advance(1499ms);
    EXPECT_TRUE(turns->sent.isEmpty());
    clock->advance(1ms);
    ASSERT_EQ(turns->sent.size(), 1);
    EXPECT_EQ(turns->sent[0].first.action, CopilotAction::autoTurn);
    EXPECT_EQ(turns->sent[0].second, QStringLiteral("s1"));
    EXPECT_EQ(turnSegments(turns->sent[0].first), (QList<Segment>{seg("eu", 0, 1200, "oi gente")}));
    // Nothing new said: the next pause sends nothing.
    turns->deliver(CopilotEvent::makeDone());
    clock->advance(10s);
    EXPECT_EQ(turns->sent.size(), 1);
}

// Automatic answers add up, each its own paragraph; an asked turn starts
// afresh; the chunks of one answer join as they come.
TEST_F(CopilotControllerTest, SuccessiveAutomaticAnswersAreSeparateParagraphs)
{
    goLive();
    // Plays one whole automatic turn. The words must differ from the last call's, because an
    // unchanged report starts no countdown and there would be no turn to answer.
    const auto autoTurn = [this](const QString &said, const QStringList &chunks) {
        mic->say({seg("1", 0, 1000, said)});
        clock->advance(1500ms);
        for (const QString &chunk : chunks) {
            turns->deliver(CopilotEvent::makeAnswer(chunk));
        }
        turns->deliver(CopilotEvent::makeDone());
    };
    autoTurn(QStringLiteral("oi"), {QStringLiteral("Primeira "), QStringLiteral("ideia.")});
    EXPECT_EQ(controller->answer(), QStringLiteral("Primeira ideia."));
    autoTurn(QStringLiteral("oi gente"), {QStringLiteral("Segunda.")});
    EXPECT_EQ(controller->answer(), QStringLiteral("Primeira ideia.\n\nSegunda."));

    // The recap was asked for by the user, so its answer replaces the collected paragraphs instead
    // of joining them.
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeAnswer(QStringLiteral("Resumo.")));
    EXPECT_EQ(controller->answer(), QStringLiteral("Resumo."));
}

TEST_F(CopilotControllerTest, ATurnCarriesTheFortyNewestCardsOldestFirst)
{
    goLive();
    // Opens a turn, so that the cards below arrive as part of an answer.
    controller->act(CopilotAction::recap);
    for (int i = 0; i < 45; ++i) {
        turns->deliver(CopilotEvent::makeCard(card(QString::number(i), QStringLiteral("card %1").arg(i))));
    }
    // A repeated id neither adds a card nor changes the first one: the count stays 45 and the text
    // stays "card 3".
    turns->deliver(CopilotEvent::makeCard(card(QStringLiteral("3"), QStringLiteral("changed"))));
    turns->deliver(CopilotEvent::makeDone());
    ASSERT_EQ(controller->cards().size(), 45);
    // Cards are kept newest first, so index 0 is card 44 and card 3 sits at 44 - 3 = 41.
    EXPECT_EQ(controller->cards()[41].text, QStringLiteral("card 3"));

    controller->act(CopilotAction::assist);
    const QList<CopilotTurn::ShownCard> shown = turns->sent.last().first.cards;
    ASSERT_EQ(shown.size(), 40);
    // The forty newest of 45 are cards 5 to 44, turned round for the turn so that the oldest comes
    // first.
    EXPECT_EQ(shown.first().text, QStringLiteral("card 5"));
    EXPECT_EQ(shown.last().text, QStringLiteral("card 44"));
    EXPECT_TRUE(turnSegments(turns->sent.last().first).isEmpty());
}

TEST_F(CopilotControllerTest, AFailedTurnGivesBackOnlyTheSegmentsThatDidNotChange)
{
    goLive();
    mic->say({seg("1", 0, 1000, "um"), seg("1", 1000, 2000, "dois")});
    controller->act(CopilotAction::say);
    // The second segment grows while the turn that carried its shorter text is still in flight.
    mic->say({seg("1", 0, 1000, "um"), seg("1", 1000, 2000, "dois e três")});
    turns->deliver(CopilotEvent::makeError(QStringLiteral("falhou")));
    EXPECT_EQ(controller->notice(), QStringLiteral("falhou"));
    EXPECT_FALSE(controller->isThinking());
    // Both are fresh, for different reasons: "um" is given back by the failure, while the longer
    // text was fresh already because it had changed.
    EXPECT_EQ(controller->fresh(), (QList<Segment>{seg("eu", 0, 1000, "um"), seg("eu", 1000, 2000, "dois e três")}));
}

TEST_F(CopilotControllerTest, AutomaticFailuresWarnOnTheSecondAndDoneClearsOnlyThatNotice)
{
    goLive();
    mic->say({seg("1", 0, 1000, "um")});
    clock->advance(1500ms);
    turns->deliver(CopilotEvent::makeError(std::nullopt));
    // A single automatic failure is only counted; the user sees nothing yet.
    EXPECT_EQ(controller->notice(), std::nullopt);
    EXPECT_EQ(controller->autoFailures(), 1);
    clock->advance(1500ms); // no change: nothing fresh? the failed segments are.
    // The failed words are fresh again, but a countdown starts only on a change in the transcript,
    // so nothing is resent by itself.
    ASSERT_EQ(turns->sent.size(), 1);
    mic->say({seg("1", 0, 1000, "um"), seg("1", 1000, 2000, "dois")});
    clock->advance(1500ms);
    ASSERT_EQ(turns->sent.size(), 2);
    // The retry carries the failed segment along with the new one.
    EXPECT_EQ(turnSegments(turns->sent[1].first).size(), 2);
    turns->deliver(CopilotEvent::makeError(std::nullopt));
    EXPECT_EQ(controller->notice(), CopilotController::notAnswering());
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeDone());
    // An answered turn of any kind, here one the user asked for, clears the warning and sets the
    // count back to zero.
    EXPECT_EQ(controller->notice(), std::nullopt);
    EXPECT_EQ(controller->autoFailures(), 0);

    controller->setNotice(QStringLiteral("outra"));
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeDone());
    // Only the not-answering notice is cleared by a finished turn; a notice from elsewhere stays.
    EXPECT_EQ(controller->notice(), QStringLiteral("outra"));

    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeError(std::nullopt));
    // A turn the user asked for warns on its first failure, and an error without a message gets
    // this default sentence.
    EXPECT_EQ(controller->notice(), QStringLiteral("O copiloto não respondeu. Tente de novo."));
}

TEST_F(CopilotControllerTest, ACancelledOrReplacedTurnsSegmentsAreFreshAgain)
{
    goLive();
    mic->say({seg("1", 0, 1000, "um")});
    clock->advance(1500ms);
    ASSERT_EQ(turns->sent.size(), 1);
    // A user's action replaces the automatic turn and carries its words.
    controller->act(CopilotAction::recap);
    // The replaced turn had taken this segment but was never answered, so the new turn carries it
    // again and no words are lost.
    EXPECT_EQ(turnSegments(turns->sent[1].first), (QList<Segment>{seg("eu", 0, 1000, "um")}));
    // Stopping drops the action in flight: its words go into the end.
    auto stopped = stopping();
    clock->advance(1s);
    ASSERT_TRUE(stopped->done());
    ASSERT_EQ(server->ends.size(), 1);
    EXPECT_EQ(server->ends[0].segments.size(), 1);
    EXPECT_FALSE(turns->streaming());
}

TEST_F(CopilotControllerTest, AnAutomaticTurnNeverInterruptsAUsersTurn)
{
    goLive();
    controller->act(CopilotAction::questions);
    mic->say({seg("1", 0, 1000, "um")});
    clock->advance(1500ms);
    // The pause has passed, but the user's question is still unanswered, so nothing is sent and
    // the words stay fresh for a later turn.
    EXPECT_EQ(turns->sent.size(), 1);
    EXPECT_EQ(controller->fresh().size(), 1);
}

TEST_F(CopilotControllerTest, AskWithTheScreen)
{
    struct Case {
        bool grabFails;
        bool uploadFails;
        bool sessionChanges;
    };
    // The rows are a clean run, a failed grab, a failed upload, and a session that is replaced
    // while the upload is in flight.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, true}}) {
        Rig f;
        f.goLive();
        f.controller->setSeeScreen(true);
        f.screen->fails = c.grabFails;
        if (c.uploadFails) {
            f.server->uploadError = APIError::server(500, "x", "y");
        }
        f.server->holdUpload = c.sessionChanges;
        LogCapture logs;
        // The question is given with spaces and a line feed around it, which must be gone from the
        // turn.
        auto asked = start(f.controller->ask(QStringLiteral("  e agora?\n")));
        if (c.sessionChanges) {
            f.controller->cancel();
            // Changed before the new start, so that the late upload belongs to s1 while s2 is the
            // running session.
            f.server->session.sessionId = QStringLiteral("s2");
            f.begin();
            f.server->uploadGate->resolve(QStringLiteral("shot-9"));
            EXPECT_TRUE(f.turns->sent.isEmpty());
            // The screenshot is discarded under the session it was uploaded to, not the current
            // one, and the old question is not asked in the new conversation.
            EXPECT_EQ(f.server->discards, (QList<QPair<QString, QString>>{{"s1", "shot-9"}}));
            continue;
        }
        ASSERT_TRUE(asked->done());
        ASSERT_EQ(f.turns->sent.size(), 1);
        const CopilotTurn &turn = f.turns->sent[0].first;
        EXPECT_EQ(turn.action, CopilotAction::ask);
        EXPECT_EQ(turn.question, QStringLiteral("e agora?"));
        // Either failure costs only the picture: the question still goes out, without a key, and
        // the user is told.
        if (c.grabFails || c.uploadFails) {
            EXPECT_EQ(turn.screenshotKey, std::nullopt);
            EXPECT_TRUE(f.controller->notice()->startsWith(QStringLiteral("Não deu para ver a tela.")));
            EXPECT_TRUE(logs.contains(QStringLiteral("Screen grab failed:")));
        } else {
            EXPECT_EQ(turn.screenshotKey, QStringLiteral("shot-1"));
            EXPECT_EQ(f.server->uploads[0].mime, QStringLiteral("image/jpeg"));
            EXPECT_FALSE(f.server->uploads[0].shareWithBoard);
        }
    }
}

TEST_F(CopilotControllerTest, MakeTaskTogglesBetweenTrueAndNone)
{
    goLive();
    controller->act(CopilotAction::recap);
    turns->deliver(CopilotEvent::makeCard(card("c")));
    controller->makeTask(QStringLiteral("c"));
    EXPECT_EQ(controller->cards()[0].task, true);
    controller->makeTask(QStringLiteral("c"));
    // The second call takes the mark away, leaving no value and not false.
    EXPECT_EQ(controller->cards()[0].task, std::nullopt);
}

// --- Ending ----------------------------------------------------------------------------

TEST_F(CopilotControllerTest, EndRetriesAndSortsItsFailures)
{
    using Answer = std::variant<APIError, std::optional<QString>>;
    struct Case {
        const char *name;
        QList<Answer> answers;
        QList<qint64> attemptsAtMs;
        bool unsaved;
        QString summary;
    };
    const APIError unavailable = APIError::server(503, "x", "y");
    // A retry waits 1 s, then 2 s, then 4 s, which puts the attempts at 0, 1000, 3000 and 7000 ms;
    // after the fourth the end is kept as unsaved. A 503, being offline and a 409 "ending" are
    // retried, while 400 and 401 give up at once. Any other 409 counts as saved, since the
    // conversation is already closed on the service.
    const QList<Case> cases{
        {"four 503", {unavailable, unavailable, unavailable, unavailable}, {0, 1000, 3000, 7000}, true,
         "Não deu para salvar a transcrição no sticky."},
        {"401", {APIError::unauthorized()}, {0}, true, "Não deu para salvar a transcrição no sticky."},
        {"409 ending then ok", {APIError::server(409, "ending", ""), std::optional<QString>()}, {0, 1000}, false,
         "A transcrição ficou no sticky da conversa."},
        {"409 other", {APIError::server(409, "ended", "")}, {0}, false, "A transcrição ficou no sticky da conversa."},
        {"400", {APIError::server(400, "x", "")}, {0}, true, "Não deu para salvar a transcrição no sticky."},
        {"offline then run", {APIError::offline(), std::optional<QString>("run-1")}, {0, 1000}, false,
         "Arquivei a conversa."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig f;
        f.goLive();
        // Hidden, so that a ready receipt waits instead of closing itself.
        f.controller->setPanelVisible(false);
        // Puts the stop at a time other than zero, which is why the attempts below are measured
        // from stoppedAt.
        f.clock->advance(5s);
        for (const Answer &answer : c.answers) {
            f.server->endAnswers.push_back(answer);
        }
        LogCapture logs;
        const Millis stoppedAt = f.clock->now();
        auto stopped = f.stopping();
        // Well past the last retry at 7 s, so an unexpected fifth attempt would have time to show
        // up.
        f.clock->advance(20s);
        ASSERT_TRUE(stopped->done());
        QList<qint64> at;
        for (const auto &end : f.server->ends) {
            at.append((end.at - stoppedAt).count());
        }
        EXPECT_EQ(at, c.attemptsAtMs);
        // Fatal, because the receipt is dereferenced in the lines that follow.
        ASSERT_TRUE(f.controller->receipt());
        EXPECT_EQ(f.controller->receipt()->unsaved(), c.unsaved);
        EXPECT_EQ(f.controller->receipt()->summary, c.summary);
        EXPECT_EQ(f.controller->phase(), Phase::off);
        EXPECT_FALSE(f.controller->isWriting());
        EXPECT_FALSE(f.controller->isFiling());
    }
}

TEST_F(CopilotControllerTest, CancelDuringTheEndOrTheScribeLeavesNoReceipt)
{
    // The first pass holds the end request itself. The second lets it succeed with a run id at
    // once and holds the scribe that the id leads to.
    for (const bool duringScribe : {false, true}) {
        Rig f;
        f.goLive();
        f.server->holdEnd = !duringScribe;
        f.server->endAnswers.push_back(std::optional<QString>("run-1"));
        f.scribe->hold = duringScribe;
        auto stopped = f.stopping();
        // The cancel comes first and the held answer after it, so the late result must find
        // nothing left to update: no receipt and no chime.
        f.controller->cancel();
        if (duringScribe) {
            f.scribe->gate->resolve(ScribeRun());
        } else {
            f.server->endGate->resolve(std::nullopt);
        }
        EXPECT_TRUE(stopped->done());
        EXPECT_EQ(f.controller->receipt(), std::nullopt);
        EXPECT_EQ(f.chimes, 0);
    }
}

TEST_F(CopilotControllerTest, AReadyReceiptWaitsForThePanelAndHoldsWhileHovered)
{
    goLive();
    controller->setPanelVisible(false);
    server->endAnswers.push_back(std::optional<QString>("run-1"));
    scribe->run.summary = QStringLiteral("Arquivado em Reuniões.");
    stopping();
    ASSERT_TRUE(controller->receipt());
    EXPECT_EQ(controller->receipt()->summary, QStringLiteral("Arquivado em Reuniões."));
    // Far longer than the 10 s a shown receipt lasts, so while the panel is hidden neither the
    // chime nor the closing countdown starts.
    clock->advance(30s);
    EXPECT_EQ(chimes, 0);
    EXPECT_TRUE(controller->receipt());

    controller->setPanelVisible(true);
    EXPECT_EQ(chimes, 1);
    controller->hoverReady(true);
    // Hovering stops the countdown altogether, however long it lasts.
    clock->advance(60s);
    EXPECT_TRUE(controller->receipt());
    controller->hoverReady(false);
    // Leaving starts a full 10 s again: 9999 ms is one short, and the next millisecond closes the
    // receipt and the panel.
    clock->advance(9999ms);
    EXPECT_TRUE(controller->receipt());
    clock->advance(1ms);
    EXPECT_FALSE(controller->receipt());
    EXPECT_EQ(closes, 1);
}

TEST_F(CopilotControllerTest, TheUnsavedEndCanBeCopiedRetriedOrDiscarded)
{
    goLive();
    mic->say({seg("1", 0, 1000, "oi")});
    // An unauthorized answer is not retried, so the unsaved receipt is there without moving the
    // clock.
    server->endAnswers.push_back(APIError::unauthorized());
    stopping();
    ASSERT_TRUE(controller->receipt() && controller->receipt()->unsaved());
    // Neither call may remove an unsaved receipt, because it holds the only copy of the transcript
    // in the controller.
    controller->closeReceipt();
    controller->dismissReceipt();
    EXPECT_TRUE(controller->receipt());
    controller->copyTranscript();
    EXPECT_EQ(copied, QStringList{QStringLiteral("[00:00] Eu: oi")});

    server->holdEnd = true;
    auto retried = start(controller->retryEnd());
    start(controller->retryEnd());
    // One failed end plus one retry: the second call found a retry in flight and sent nothing.
    EXPECT_EQ(server->ends.size(), 2);
    server->endGate->resolve(std::nullopt);
    EXPECT_TRUE(retried->done());
    EXPECT_EQ(controller->receipt()->summary, QStringLiteral("A transcrição ficou no sticky da conversa."));
    // The failed end made no sound, so this single chime belongs to the successful retry.
    EXPECT_EQ(chimes, 1);
}

TEST_F(CopilotControllerTest, LastWordsAreWaitedForAtMostTheLimit)
{
    goLive();
    mic->say({seg("1", 0, 1000, "antes")});
    mic->holdFinish = true;
    LogCapture logs;
    auto stopped = stopping();
    // One millisecond short of the 8 s limit, so the next step lands exactly on it.
    clock->advance(7999ms);
    EXPECT_FALSE(stopped->done());
    clock->advance(1ms);
    EXPECT_TRUE(stopped->done());
    EXPECT_TRUE(logs.contains(QStringLiteral("did not finish in time")));
    ASSERT_EQ(server->ends.size(), 1);
    // What was heard before the stop is still filed when the microphone never finishes.
    EXPECT_EQ(server->ends[0].segments.size(), 1);
}

// --- Listening --------------------------------------------------------------------------

TEST_F(CopilotControllerTest, PauseAndResumeKeepTheWordsInOrderAndBringTheComputerSoundBack)
{
    goLive();
    start(controller->setHearsMac(true));
    mic->say({seg("1", 0, 1000, "eu antes")});
    macEngines[0]->say({seg("1", 500, 1500, "eles antes")});
    clock->advance(10s);
    // The final words repeat the whole run, not just its new part, so the controller must replace
    // that run's segments. Two from the microphone and one from the computer make the three
    // expected below; appending would give four.
    mic->finalWords = heard({seg("1", 0, 1000, "eu antes"), seg("1", 1000, 2000, "últimas")});
    auto paused = start(controller->pause());
    ASSERT_TRUE(paused->done());
    EXPECT_TRUE(controller->isPaused());
    EXPECT_FALSE(controller->hearsMac());
    EXPECT_EQ(controller->segments().size(), 3);

    clock->advance(10s);
    // Otherwise the next finish of the microphone would hand over the first run's words again.
    mic->finalWords.reset();
    start(controller->resume());
    EXPECT_FALSE(controller->isPaused());
    // Pausing had switched the computer's sound off. Resuming remembers that it was on and makes a
    // second engine for it.
    ASSERT_EQ(macEngines.size(), 2);
    EXPECT_TRUE(controller->hearsMac());
    // Both new runs start at 20 s, so these two segments tie at 20 000 ms and the microphone's
    // comes first.
    mic->say({seg("2", 0, 1000, "eu depois")});
    macEngines[1]->say({seg("1", 0, 1000, "eles depois")});
    QStringList order;
    for (const Segment &s : controller->segments()) {
        order.append(s.speaker + u' ' + s.text);
    }
    EXPECT_EQ(order, (QStringList{"eu eu antes", "eles eles antes", "eu últimas", "eu eu depois", "eles eles depois"}));
}

TEST_F(CopilotControllerTest, StopWhilePausingWaitsForTheLastWords)
{
    goLive();
    mic->say({seg("1", 0, 1000, "um")});
    mic->holdFinish = true;
    auto paused = start(controller->pause());
    auto stopped = stopping();
    // Asked for while both the pause and the stop are waiting, this resume must come to nothing:
    // the microphone's start count stays at 1.
    auto resumed = start(controller->resume());
    // The end may not be sent before the last words are in, or "dois" would be missing from it.
    EXPECT_TRUE(server->ends.isEmpty());
    mic->finishGate->resolve(heard({seg("1", 0, 1000, "um"), seg("1", 1000, 2000, "dois")}));
    EXPECT_TRUE(paused->done());
    EXPECT_TRUE(stopped->done());
    EXPECT_TRUE(resumed->done());
    ASSERT_EQ(server->ends.size(), 1);
    EXPECT_EQ(server->ends[0].segments.size(), 2);
    EXPECT_EQ(mic->starts, 1);
    EXPECT_FALSE(controller->isPaused());
}

TEST_F(CopilotControllerTest, StopWhileResumeStartsAbandonsTheNewSession)
{
    goLive();
    start(controller->pause());
    mic->holdStart = true;
    auto resumed = start(controller->resume());
    auto stopped = stopping();
    // The microphone starts successfully after the stop, and that late session must be dropped and
    // not left listening.
    mic->startGate->resolve(true);
    EXPECT_TRUE(resumed->done());
    EXPECT_TRUE(stopped->done());
    EXPECT_FALSE(mic->live);
    EXPECT_EQ(controller->phase(), Phase::off);
}

TEST_F(CopilotControllerTest, ComputerSoundFailuresFallBackToTheMicrophone)
{
    goLive();
    start(controller->setHearsMac(true));
    macEngines[0]->say({seg("x", 0, 1000, "eles")});
    macEngines[0]->failNow(VoiceError::streamFailed());
    EXPECT_FALSE(controller->hearsMac());
    EXPECT_TRUE(controller->notice()->startsWith(QStringLiteral("O som do computador parou.")));
    // What the computer's engine had already heard stays in the transcript when the engine fails.
    EXPECT_EQ(controller->segments().size(), 1);
    // An update of the dropped engine is ignored.
    macEngines[0]->say({seg("x", 0, 1000, "eles"), seg("x", 1000, 2000, "depois")});
    EXPECT_EQ(controller->segments().size(), 1);

    holdMacStart = true;
    auto on = start(controller->setHearsMac(true));
    // The switch already reads as on while its engine is still starting, and falls back only when
    // the start fails.
    EXPECT_TRUE(controller->hearsMac());
    macEngines[1]->startGate->fail(VoiceError::connectionFailed());
    EXPECT_TRUE(on->done());
    EXPECT_FALSE(controller->hearsMac());
    EXPECT_TRUE(controller->notice()->startsWith(QStringLiteral("Não deu para ouvir o som do computador.")));
}

TEST_F(CopilotControllerTest, SwitchingTheComputerSoundOffKeepsItOnUntilItsLastWords)
{
    goLive();
    start(controller->setHearsMac(true));
    macEngines[0]->holdFinish = true;
    auto off = start(controller->setHearsMac(false));
    // Still on, because the engine has yet to hand over its last words.
    EXPECT_TRUE(controller->hearsMac());
    auto stopped = stopping();
    macEngines[0]->finishGate->resolve(heard({seg("1", 0, 1000, "tchau")}));
    EXPECT_TRUE(off->done());
    EXPECT_FALSE(controller->hearsMac());
    EXPECT_TRUE(stopped->done());
    // The stop joins the finish already in flight instead of asking the engine for a second one,
    // and the words from it still reach the end.
    EXPECT_EQ(macEngines[0]->finishes, 1);
    ASSERT_EQ(server->ends.size(), 1);
    EXPECT_EQ(server->ends[0].segments.size(), 1);
}

TEST_F(CopilotControllerTest, EqualWritesNotifyNobodyButThePanelRulesRunAnyway)
{
    // The spies are attached before any write, so they count only changes made by this test.
    QSignalSpy notices(controller.get(), &CopilotController::noticeChanged);
    QSignalSpy visible(controller.get(), &CopilotController::panelVisibleChanged);
    EXPECT_TRUE(controller->panelVisible());
    controller->setNotice(QStringLiteral("a"));
    controller->setNotice(QStringLiteral("a"));
    controller->setPanelVisible(true);
    EXPECT_EQ(notices.count(), 1);
    // The panel is visible from the start, so writing true again is no change and sends no signal.
    EXPECT_EQ(visible.count(), 0);
}

TEST_F(CopilotControllerTest, PendingEndAndRestore)
{
    // Nothing is running, so there is nothing that would need saving.
    EXPECT_EQ(controller->pendingEnd(), std::nullopt);
    goLive();
    mic->say({seg("1", 0, 1000, "oi")});
    // Takes a snapshot of the running conversation without ending it; the transcript text is built
    // into it.
    const auto pending = controller->pendingEnd();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->segments.size(), 1);
    EXPECT_EQ(pending->transcript, QStringLiteral("[00:00] Eu: oi"));
    // The snapshot has to survive the trip through JSON with every compared field equal, because
    // it can be restored into another controller.
    const auto decoded = CopilotReceipt::UnsavedEnd::fromJson(pending->toJson());
    EXPECT_EQ(decoded, pending);

    controller->cancel();
    // A second controller that never heard the conversation: everything it sends on the retry
    // comes from the restored end.
    Rig other;
    other.controller->restoreUnsavedEnd(*pending);
    ASSERT_TRUE(other.controller->receipt());
    EXPECT_TRUE(other.controller->receipt()->unsaved());
    start(other.controller->retryEnd());
    ASSERT_EQ(other.server->ends.size(), 1);
    EXPECT_EQ(other.server->ends[0].sessionId, QStringLiteral("s1"));
    EXPECT_FALSE(other.controller->receipt()->unsaved());
}

} // namespace
