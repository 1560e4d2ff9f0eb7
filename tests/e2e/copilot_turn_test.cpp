/*
 * Sends copilot turns to a local service and checks the events that stream back, what the service
 * received and what it kept. The fixture starts a service for each test and builds the turn client
 * on an API client that holds a user's token. A test opens a session, queues the answers it wants
 * over the admin address, then sends a turn and gathers events until one closes it. Answers must
 * be queued before the turn they are meant for; a turn that finds none queued gets the service's
 * default answer. Admin requests use transports of their own, apart from the clients under test.
 */
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "copilot/copilot_turn_client.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Each segment lasts 900 ms: one that starts at 65000 ends at 65900.
QJsonObject segment(const QString &speaker, qint64 startMs, const QString &text)
{
    return QJsonObject{{"speaker", speaker}, {"startMs", startMs}, {"endMs", startMs + 900}, {"text", text}};
}

// Gives JSON without line breaks. An event stream ends a field at the line break, so indented JSON
// would be torn apart inside a "data" field.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class CopilotTurns : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        // A failed assertion here leaves SetUp before the service is dereferenced, and the test
        // body does not run.
        ASSERT_TRUE(service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        turns = std::make_unique<CopilotTurnClient>(ana, QList<QSslCertificate>{service->ca()});
    }

    // Queues the answers of the next turns.
    void script(const QJsonArray &scripts)
    {
        auto transport = HttpTransport::live({service->ca()});
        const QByteArray body = QJsonDocument(QJsonObject{{"scripts", scripts}}).toJson();
        const auto answered =
            finish(transport->send(service->jsonRequest("PUT", QStringLiteral("/__admin/copilot/turns"), nullptr, body)));
        // ASSERT needs a function that returns void, which is why this helper hands nothing back.
        ASSERT_EQ(answered->value().status, 204) << answered->value().body.toStdString();
    }

    QJsonArray turnsReceived()
    {
        auto transport = HttpTransport::live({service->ca()});
        const auto answered = finish(transport->send(service->request("GET", QStringLiteral("/__admin/copilot/turns"))));
        return QJsonDocument::fromJson(answered->value().body).object().value("turns").toArray();
    }

    QJsonObject sessionState(const QString &sessionId)
    {
        auto transport = HttpTransport::live({service->ca()});
        const auto answered =
            finish(transport->send(service->request("GET", QStringLiteral("/__admin/copilot/sessions/") + sessionId)));
        return QJsonDocument::fromJson(answered->value().body).object();
    }

    // Sends a turn and waits, within a bound, for its closing event.
    QList<CopilotEvent> run(const CopilotTurn &turn, const QString &sessionId)
    {
        // An event is stored before it is checked, so the closing one is part of the result and
        // callers count it. When the wait runs out, the test is marked as failed and the events
        // gathered so far are returned.
        QList<CopilotEvent> events;
        bool closed = false;
        turns->send(turn, sessionId, [&](const CopilotEvent &event) {
            events.append(event);
            closed = closed || event.closes();
        });
        EXPECT_TRUE(waitUntil([&] { return closed; }, 10000));
        return events;
    }

    // Members are destroyed from the last to the first: the turn client, then the API client, and
    // the service after both.
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::unique_ptr<CopilotTurnClient> turns;
};

TEST_F(CopilotTurns, AConversationStreamsCardsAndAnswersInOrderAndIsFiledWithItsTranscript)
{
    const CopilotSession session = awaited(ana->startCopilot(std::nullopt));
    // The two cards differ in shape: this one has no time and no references, the second has both,
    // so both forms pass through the stream and the parser.
    const QJsonObject card{{"id", "c1"}, {"type", "tarefa"}, {"text", "Ligar"}, {"refs", QJsonArray()}};
    const QJsonObject secondCard{{"id", "c2"}, {"type", "ideia"}, {"text", "Trem"}, {"atMs", 1200},
                                 {"refs", QJsonArray{QJsonObject{{"noteId", session.noteId}, {"title", "Reunião"}}}}};
    script({QJsonObject{{"delayMs", 40},
                        {"events", QJsonArray{QJsonObject{{"event", "card"}, {"data", compact(card)}},
                                              QJsonObject{{"event", "answer"}, {"data", R"({"text":"Primeiro, "})"}},
                                              QJsonObject{{"event", "card"}, {"data", compact(secondCard)}},
                                              QJsonObject{{"event", "answer"}, {"data", R"({"text":"depois."})"}}}}}});

    // The start times are picked for the stamps in the filed note. 65000 ms becomes 01:05, and
    // 3725000 ms is 3725 s, or 62 minutes and 5 seconds, which becomes 62:05 because minutes run
    // on past 59 without an hour field.
    const QJsonArray segments{segment("Ana", 0, "Bom dia"), segment("Rui", 65000, "Vamos lá"),
                              segment("Ana", 3725000, "Fechado")};
    CopilotTurn turn{segments, CopilotAction::autoTurn, std::nullopt, std::nullopt, {{"ideia", "antes"}}};
    const QList<CopilotEvent> events = run(turn, session.sessionId);
    // Four events are scripted; the fifth is the closing one, which the service adds by itself.
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events[0], CopilotEvent::makeCard(CopilotCard::fromJson(card)));
    EXPECT_EQ(events[1], CopilotEvent::makeAnswer("Primeiro, "));
    EXPECT_EQ(events[2], CopilotEvent::makeCard(CopilotCard::fromJson(secondCard)));
    EXPECT_EQ(events[3], CopilotEvent::makeAnswer("depois."));
    EXPECT_EQ(events[4], CopilotEvent::makeDone());

    const QJsonArray received = turnsReceived();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0]["accept"].toString(), "text/event-stream");
    // The body is compared with the turn's own JSON. This shows that it arrives unchanged, but
    // would not notice a field that toJson itself names wrongly.
    EXPECT_EQ(received[0]["body"].toObject(), turn.toJson());

    const std::optional<QString> runId =
        awaited(ana->endCopilot(session.sessionId, segments, {CopilotCard::fromJson(card)}));
    EXPECT_TRUE(runId);
    const QList<Note> notes = awaited(ana->notes());
    const auto sticky = std::find_if(notes.begin(), notes.end(), [&](const Note &n) { return n.id == session.noteId; });
    ASSERT_NE(sticky, notes.end());
    EXPECT_EQ(sticky->preview, "Reunião\n[00:00] Ana: Bom dia\n[01:05] Rui: Vamos lá\n[62:05] Ana: Fechado");
}

TEST_F(CopilotTurns, TheDefaultAnswerCountsTheSegmentsAndACRSplitFromItsLFIsOneBreak)
{
    const CopilotSession session = awaited(ana->startCopilot(std::nullopt));
    // The body "event: answer\r\ndata: ..." is cut right after the first CR.
    script({QJsonObject{{"newline", "\r\n"},
                        {"chunks", QJsonArray{14, 15}},
                        {"delayMs", 30},
                        {"events", QJsonArray{QJsonObject{{"event", "answer"}, {"data", R"({"text":"oi"})"}}}}}});
    // "event: answer" has 13 bytes, so a first chunk of 14 ends with the CR and the LF opens the
    // next one. Counted as two breaks they would make an empty line, which ends an event, and the
    // answer would lose its name before its data came.
    EXPECT_EQ(run(CopilotTurn{}, session.sessionId),
              (QList<CopilotEvent>{CopilotEvent::makeAnswer("oi"), CopilotEvent::makeDone()}));

    const QJsonArray two{segment("Ana", 0, "um"), segment("Ana", 1000, "dois")};
    // The one queued script is used up, so this turn gets the default answer, which counts the two
    // segments sent.
    EXPECT_EQ(run(CopilotTurn{two, CopilotAction::say, {}, {}, {}}, session.sessionId),
              (QList<CopilotEvent>{CopilotEvent::makeAnswer("Recebi 2 trechos."), CopilotEvent::makeDone()}));
}

TEST_F(CopilotTurns, FailedTurnsCloseWithOneErrorAndA401DoesNotSignOut)
{
    // Shared by both API clients of this test; it has to stay at zero to the end.
    int unauthorized = 0;
    ana->onUnauthorized = [&] { ++unauthorized; };
    const CopilotSession session = awaited(ana->startCopilot(std::nullopt));
    // Used in order: the first turn gets a plain 500, the second a stream that breaks off after
    // one answer.
    script({QJsonObject{{"status", 500}}, QJsonObject{{"closeWithoutDone", true},
                                                      {"events", QJsonArray{QJsonObject{{"event", "answer"},
                                                                                         {"data", R"({"text":"a"})"}}}}}});
    {
        test::LogCapture log;
        EXPECT_EQ(run(CopilotTurn{}, session.sessionId), QList<CopilotEvent>{CopilotEvent::makeError(std::nullopt)});
        EXPECT_TRUE(log.contains("Copilot turn HTTP 500"));
        EXPECT_TRUE(log.contains("Copilot turn failed: "));
    }
    // The text that had already arrived is kept, and the missing end is reported as an error
    // instead of a normal close.
    EXPECT_EQ(run(CopilotTurn{}, session.sessionId),
              (QList<CopilotEvent>{CopilotEvent::makeAnswer("a"), CopilotEvent::makeError(std::nullopt)}));

    auto stranger = clientFor(*service, QStringLiteral("not-a-token"));
    stranger->onUnauthorized = [&] { ++unauthorized; };
    CopilotTurnClient strangerTurns(stranger, {service->ca()});
    bool closed = false;
    QList<CopilotEvent> events;
    {
        test::LogCapture log;
        // The fixture's run is tied to its own client, so the events are gathered here. The first
        // event of whatever kind ends the wait, and the comparison below demands that it is the
        // error.
        strangerTurns.send(CopilotTurn{}, session.sessionId, [&](const CopilotEvent &event) {
            events.append(event);
            closed = true;
        });
        ASSERT_TRUE(waitUntil([&] { return closed; }, 10000));
        EXPECT_TRUE(log.contains("Copilot turn HTTP 401"));
    }
    EXPECT_EQ(events, QList<CopilotEvent>{CopilotEvent::makeError(std::nullopt)});
    EXPECT_EQ(unauthorized, 0);
}

TEST_F(CopilotTurns, DiscardsAreKeptOnlyForTheOwnersSession)
{
    const CopilotSession session = awaited(ana->startCopilot(std::nullopt));
    awaited(ana->discardCopilotScreenshot(session.sessionId, "u/u-ana/k.jpg"));
    auto bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    awaited(bruno->discardCopilotScreenshot(session.sessionId, "u/u-bruno/k.jpg"));
    awaited(ana->discardCopilotScreenshot("unknown", "u/u-ana/x.jpg"));
    // The three discards are awaited one after another, so they are all answered before the state
    // is read. Another user's key and the one sent for an unknown session must not show up in this
    // list.
    EXPECT_EQ(sessionState(session.sessionId).value("discarded").toArray(), QJsonArray{"u/u-ana/k.jpg"});
}

} // namespace
} // namespace vx::e2e
