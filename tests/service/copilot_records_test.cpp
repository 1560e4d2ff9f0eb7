/*
 * Checks how copilot cards, turns, sessions and the spellings of their actions and kinds cross
 * between C++ values and JSON. The first tests work on the records alone: they parse literal JSON,
 * convert it and compare the result with an expected object or text. The fixture tests run an
 * APIClient over a fake transport: an answer is queued, the call is run to its end, and then the
 * recorded request is read back. Answers are used up in the order they were queued and requests
 * are looked up by index, so the order of calls inside a test matters.
 */
#include "service/api_client.h"
#include "service/copilot_server.h"

#include "support/api_failure.h"
#include "support/fake_http_transport.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeHttpTransport;
using vx::test::failureOf;

namespace {

QJsonObject object(const char *text)
{
    return json::parseObject(QByteArray(text));
}

QByteArray compact(const QJsonObject &value)
{
    // QJsonObject keeps its keys sorted, so the compact text lists them alphabetically whatever
    // the order of insertion. The literals compared with this text must therefore be written with
    // sorted keys and no spaces.
    return QJsonDocument(value).toJson(QJsonDocument::Compact);
}

// GoogleTest builds a new fixture for each test, so the answer queue and the request indices start
// again from zero every time.
struct CopilotClientFixture : ::testing::Test {
    // Declared ahead of client because members are initialised in that order and the client's
    // initialiser reads this pointer.
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    APIClient client{transport, [] { return std::optional<QString>("tok"); },
                     APIClient::Config{QUrl("https://api.vellumix.test/v1"), "7", [] { return QStringList{"en"}; }}};

    template <typename T>
    T valueOf(QCoro::Task<T> task)
    {
        // The task has to be finished as soon as it is started, since nothing here runs an event
        // loop to carry it further.
        auto started = test::start(std::move(task));
        EXPECT_TRUE(started->done());
        return started->value();
    }
};

} // namespace

TEST(CopilotRecords, CardsDecodeOnlyWithRefsAndAKnownKind)
{
    struct Case {
        const char *name;
        const char *json;
        bool decodes;
    };
    // Null counts as absent for atMs and task but not for refs, which must be an array even when
    // it is empty. The type is matched exactly, so "Ideia" is refused where "ideia" is read.
    const Case cases[] = {
        {"empty refs", R"({"id":"c1","type":"ideia","text":"t","refs":[]})", true},
        {"every field", R"({"id":"c1","type":"tarefa","text":"t","atMs":9007199254740993,"task":true,
                            "refs":[{"noteId":"n1","title":"Compras"}]})", true},
        {"null optionals", R"({"id":"c1","type":"atencao","text":"t","atMs":null,"task":null,"refs":[]})", true},
        {"no refs", R"({"id":"c1","type":"ideia","text":"t"})", false},
        {"null refs", R"({"id":"c1","type":"ideia","text":"t","refs":null})", false},
        {"unknown type", R"({"id":"c1","type":"nota","text":"t","refs":[]})", false},
        {"type in capitals", R"({"id":"c1","type":"Ideia","text":"t","refs":[]})", false},
        {"ref without title", R"({"id":"c1","type":"ideia","text":"t","refs":[{"noteId":"n1"}]})", false},
        {"no id", R"({"type":"ideia","text":"t","refs":[]})", false},
    };
    for (const Case &c : cases) {
        // Starts as true and is cleared by a DecodeError alone. An exception of another type
        // leaves the loop and fails the test instead of passing for a refusal.
        bool decoded = true;
        try {
            CopilotCard::fromJson(object(c.json));
        } catch (const json::DecodeError &) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.decodes) << c.name;
    }
}

TEST(CopilotRecords, CardsAreWrittenAgainWithoutTheirAbsentFields)
{
    // The unset atMs and task must be missing from the text, not written as null, while the empty
    // refs list is still written.
    const CopilotCard bare = CopilotCard::fromJson(object(R"({"id":"c1","type":"pergunta","text":"Quem?","refs":[]})"));
    EXPECT_EQ(compact(bare.toJson()), QByteArray(R"({"id":"c1","refs":[],"text":"Quem?","type":"pergunta"})"));

    const QJsonObject full = object(
        R"({"id":"c2","type":"tarefa","text":"Ligar","atMs":9007199254740993,"task":false,"refs":[{"noteId":"n1","title":"Compras"}]})");
    const CopilotCard read = CopilotCard::fromJson(full);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold and would round to
    // 9007199254740992. The check fails if the value passes through a double on its way in.
    EXPECT_EQ(read.atMs, Q_INT64_C(9007199254740993));
    // A task of false is a value and differs from an absent one, so the comparison below also
    // requires it to be written again.
    EXPECT_EQ(read.task, false);
    EXPECT_EQ(read.toJson(), full);
}

TEST(CopilotRecords, TurnsAlwaysCarrySegmentsAndCardsAndOnlyTheirOwnOptionals)
{
    struct Case {
        const char *name;
        CopilotTurn turn;
        const char *json;
    };
    const QJsonArray segment{QJsonObject{{"speaker", "Ana"}, {"startMs", 0}, {"endMs", 900}, {"text", "oi"}}};
    // The segments are handed over as ready JSON and come out unchanged. A card inside a turn is a
    // pair of type and text, without the id and refs that a CopilotCard writes. The autoTurn
    // action is spelled "auto" on the wire.
    const Case cases[] = {
        {"bare", CopilotTurn{{}, CopilotAction::autoTurn, {}, {}, {}}, R"({"action":"auto","cards":[],"segments":[]})"},
        {"questions keeps its s", CopilotTurn{{}, CopilotAction::questions, {}, {}, {}},
         R"({"action":"questions","cards":[],"segments":[]})"},
        {"ask with screenshot",
         CopilotTurn{segment, CopilotAction::ask, QString("E agora?"), QString("u/a/k.jpg"), {{"ideia", "Trem"}}},
         R"({"action":"ask","cards":[{"text":"Trem","type":"ideia"}],"question":"E agora?","screenshotKey":"u/a/k.jpg",)"
         R"("segments":[{"endMs":900,"speaker":"Ana","startMs":0,"text":"oi"}]})"},
    };
    for (const Case &c : cases) {
        // Comparing the whole text also catches an unset question or screenshotKey that is written
        // as null.
        EXPECT_EQ(compact(c.turn.toJson()), QByteArray(c.json)) << c.name;
    }
}

TEST(CopilotRecords, ActionsAndKindsRoundTripTheirRawValues)
{
    for (const char *raw : {"auto", "assist", "say", "questions", "recap", "ask"}) {
        const auto action = copilotActionFromRaw(raw);
        // Stops the test before the empty optional would be dereferenced on the next line.
        ASSERT_TRUE(action) << raw;
        EXPECT_EQ(rawValue(*action), raw);
    }
    for (const char *raw : {"ideia", "combinado", "pergunta", "tarefa", "atencao"}) {
        const auto kind = copilotCardKindFromRaw(raw);
        ASSERT_TRUE(kind) << raw;
        EXPECT_EQ(rawValue(*kind), raw);
    }
    // The singular is no action, so a lookup that accepted a near match would fail here.
    EXPECT_FALSE(copilotActionFromRaw("question"));
}

TEST_F(CopilotClientFixture, SessionsNeedTheirIdsInTheServicesShape)
{
    struct Case {
        const char *answer;
        std::optional<CopilotSession> session;
    };
    // A projectId that is null and one that is missing read the same, but both ids are required.
    // Underscore, hyphen and mixed case pass in a sessionId, while an empty id, a space, or dots
    // and a slash make the answer invalid. The session id becomes a path segment of later
    // requests, as the end and discard tests show.
    const Case cases[] = {
        {R"({"sessionId":"s_1-A","noteId":"n1","projectId":"p1"})", CopilotSession{"s_1-A", "n1", QString("p1")}},
        {R"({"sessionId":"s1","noteId":"n1","projectId":null})", CopilotSession{"s1", "n1", std::nullopt}},
        {R"({"sessionId":"s1","noteId":"n1"})", CopilotSession{"s1", "n1", std::nullopt}},
        {R"({"sessionId":"s1"})", std::nullopt},
        {R"({"noteId":"n1"})", std::nullopt},
        {R"({"sessionId":"../notes","noteId":"n1"})", std::nullopt},
        {R"({"sessionId":"","noteId":"n1"})", std::nullopt},
        {R"({"sessionId":"s 1","noteId":"n1"})", std::nullopt},
    };
    for (const Case &c : cases) {
        // Good and bad answers alike arrive with status 201, so a refusal comes from reading the
        // body. Each case makes one call, which keeps the queue in step.
        transport->enqueue(FakeHttpTransport::response(201, c.answer));
        if (c.session) {
            EXPECT_EQ(valueOf(client.startCopilot(std::nullopt)), *c.session) << c.answer;
        } else {
            EXPECT_EQ(failureOf(client.startCopilot(std::nullopt)).kind(), APIError::Kind::InvalidResponse)
                << c.answer;
        }
    }
}

TEST_F(CopilotClientFixture, StartSendsTheTimeZoneAndTheProjectOnlyWhenGiven)
{
    // Taken from the same system setting for both expectations, so the test does not depend on the
    // zone of the machine it runs on.
    const QString tz = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    transport->enqueue(FakeHttpTransport::response(201, R"({"sessionId":"s1","noteId":"n1"})"));
    valueOf(client.startCopilot(std::nullopt));
    // Equality of the whole object proves that projectId is left out, not sent as null.
    EXPECT_EQ(json::parseObject(transport->sentBody(0)), (QJsonObject{{"tz", tz}}));

    transport->enqueue(FakeHttpTransport::response(201, R"({"sessionId":"s1","noteId":"n1","projectId":"p1"})"));
    valueOf(client.startCopilot(QString("p1")));
    EXPECT_EQ(json::parseObject(transport->sentBody(1)), (QJsonObject{{"projectId", "p1"}, {"tz", tz}}));
}

TEST_F(CopilotClientFixture, EndAnswersWithoutARunAreNoRun)
{
    for (const char *answer : {"{}", R"({"runId":null})"}) {
        transport->enqueue(FakeHttpTransport::response(200, answer));
        EXPECT_EQ(valueOf(client.endCopilot("s1", {}, {})), std::nullopt) << answer;
    }
    transport->enqueue(FakeHttpTransport::response(200, R"({"runId":"r1"})"));
    // The two optionals are unset, so the card in the expected body has just id, type, text and
    // refs.
    const CopilotCard card{"c1", CopilotCard::Kind::combinado, "Sexta", std::nullopt, {}, std::nullopt};
    EXPECT_EQ(valueOf(client.endCopilot("s1", {}, {card})), QString("r1"));
    EXPECT_EQ(transport->lastRequest().url.path(), "/v1/copilot/sessions/s1/end");
    // Index 2, because the loop above has already sent two requests. Parsed objects are compared,
    // so the key order of the literal does not matter here.
    EXPECT_EQ(json::parseObject(transport->sentBody(2)),
              object(R"({"segments":[],"cards":[{"id":"c1","type":"combinado","text":"Sexta","refs":[]}]})"));
}

TEST_F(CopilotClientFixture, DiscardSendsTheKeyAndSwallowsEveryFailure)
{
    // One answer for each round of the loop, in this order: success, a server error, a refused
    // token and a failure of the transport itself.
    transport->enqueue(FakeHttpTransport::response(204));
    transport->enqueue(FakeHttpTransport::errorBody(500, "boom", "falhou"));
    transport->enqueue(FakeHttpTransport::response(401));
    transport->enqueue(FakeHttpTransport::failure());
    int unauthorized = 0;
    // Must be set before the loop, since the third round is the one that triggers it.
    client.onUnauthorized = [&] { ++unauthorized; };
    for (int i = 0; i < 4; ++i) {
        auto started = test::start(client.discardCopilotScreenshot("s1", "u/a/k.jpg"));
        ASSERT_TRUE(started->done());
        EXPECT_NO_THROW(started->value()) << i;
    }
    EXPECT_EQ(transport->requests().at(0).method, "POST");
    EXPECT_EQ(transport->requests().at(0).url.path(), "/v1/copilot/sessions/s1/discard");
    EXPECT_EQ(json::parseObject(transport->sentBody(0)), (QJsonObject{{"screenshotKey", "u/a/k.jpg"}}));
    // The client's own rule for a 401 still holds for the discard call.
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(CopilotClientFixture, ATurnRequestAsksForAnEventStreamWithItsOwnTimeOut)
{
    // Only the action is set, and the request is built without being sent, so no answer is queued.
    const CopilotTurn turn{{}, CopilotAction::recap, {}, {}, {}};
    const HttpRequest request = client.copilotTurnRequest("s1", turn);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url.toString(), "https://api.vellumix.test/v1/copilot/sessions/s1/turn");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(120000));
    EXPECT_EQ(request.body, compact(turn.toJson()));

    // Each id would change the address if it were pasted in: an empty segment, a second segment, a
    // step upwards, or the start of a query. The exception comes straight from the builder, not
    // through a task.
    for (const char *badId : {"", "a/b", "..", "s?x=1"}) {
        EXPECT_THROW(client.copilotTurnRequest(badId, turn), APIError) << badId;
    }
}
