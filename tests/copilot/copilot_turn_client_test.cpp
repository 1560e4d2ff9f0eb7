/*
 * Drives CopilotTurnClient through a fake transport whose responses the test scripts step by step.
 * Each send creates a FakeResponse; the client's coroutines wait on its changes list, and connect,
 * write, end and failReading alter the response and wake them. The tests look at the collected
 * events directly after each step, with no event loop in between, so they depend on the woken
 * coroutines running within the call. One turn is current at a time, and a new send or a cancel
 * silences the one before.
 */
#include "copilot/copilot_turn_client.h"

#include "platform/wait_list.h"
#include "service/api_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <deque>

using namespace vx;
using vx::test::LogCapture;

namespace {

// One turn's response as the test writes it: connected or not, lines, an end
// or a failure.
struct FakeResponse {
    bool connected = false;
    // If set, opening the response throws this instead of returning lines.
    std::exception_ptr openFailure;
    std::deque<QString> lines;
    bool ended = false;
    std::exception_ptr readFailure;
    bool cancelled = false;
    int reads = 0;
    HttpRequest request;
    // Every change to the fields above must be followed by wakeAll on this list, or a suspended
    // coroutine does not notice it.
    WaitList changes;
};

// Reads from the shared response. Waiting lines are handed out before a cancel, failure or end is
// looked at, so a failure set after a write strikes only once the written lines are consumed.
class FakeLines final : public CopilotLines {
public:
    explicit FakeLines(std::shared_ptr<FakeResponse> response) : m_response(std::move(response)) {}

    QCoro::Task<std::optional<QString>> next() override
    {
        // The local copy keeps the response alive in the coroutine frame, so code after a
        // suspension does not need this object.
        const auto response = m_response;
        ++response->reads;
        // Loops because a wake only says that something changed, for instance the connection, and
        // not that a line is there.
        while (response->lines.empty() && !response->ended && !response->readFailure && !response->cancelled) {
            co_await response->changes.wait();
        }
        if (!response->lines.empty()) {
            std::optional<QString> line(response->lines.front());
            response->lines.pop_front();
            co_return line;
        }
        if (response->cancelled) {
            throw CancelledError();
        }
        if (response->readFailure) {
            std::rethrow_exception(response->readFailure);
        }
        // An empty optional tells the reader that the body ended normally.
        co_return std::nullopt;
    }

private:
    std::shared_ptr<FakeResponse> m_response;
};

// Holds each request open until the test connects it, fails it or the client cancels. Responses
// are numbered from zero in the order of the requests.
class FakeCopilotTransport final : public CopilotTransport {
public:
    QCoro::Task<std::unique_ptr<CopilotLines>> lines(HttpRequest request, CancelToken cancel) override
    {
        auto response = std::make_shared<FakeResponse>();
        response->request = std::move(request);
        // Stored before the first wait, so the test can reach the response while this call is
        // still suspended.
        responses.push_back(response);
        // The callback shares ownership of the response, and it wakes the waiter, which would
        // otherwise sleep through the cancel.
        cancel.onCancel([response] {
            response->cancelled = true;
            response->changes.wakeAll();
        });
        while (!response->connected && !response->openFailure && !response->cancelled) {
            co_await response->changes.wait();
        }
        // Cancelling is checked first, so a response that was also connected or failed still ends
        // as cancelled.
        if (response->cancelled) {
            throw CancelledError();
        }
        if (response->openFailure) {
            std::rethrow_exception(response->openFailure);
        }
        co_return std::unique_ptr<CopilotLines>(std::make_unique<FakeLines>(response));
    }

    // An index with no request behind it throws std::out_of_range rather than reading past the
    // vector.
    FakeResponse &at(std::size_t index) { return *responses.at(index); }
    void connect(std::size_t index)
    {
        at(index).connected = true;
        at(index).changes.wakeAll();
    }
    // Queues all lines before waking, so the reader finds the whole batch and not just its first
    // line.
    void write(std::size_t index, const QStringList &lines)
    {
        for (const QString &line : lines) {
            at(index).lines.push_back(line);
        }
        at(index).changes.wakeAll();
    }
    void end(std::size_t index)
    {
        at(index).ended = true;
        at(index).changes.wakeAll();
    }
    void failReading(std::size_t index)
    {
        at(index).readFailure = std::make_exception_ptr(TransportError(TransportError::Kind::Offline, "reset"));
        at(index).changes.wakeAll();
    }

    std::vector<std::shared_ptr<FakeResponse>> responses;
};

const QStringList kAnswer{"event: answer", R"(data: {"text":"oi"})"};
const QStringList kDone{"event: done", "data: {}"};

struct TurnClientFixture : ::testing::Test {
    std::shared_ptr<FakeCopilotTransport> transport = std::make_shared<FakeCopilotTransport>();
    // Throws for an empty session id, which lets a test make the building of a request fail;
    // otherwise the id becomes the last part of the URL.
    CopilotTurnClient client{transport, [](const QString &sessionId, const CopilotTurn &) {
                                 if (sessionId.isEmpty()) {
                                     throw APIError::invalidResponse();
                                 }
                                 HttpRequest request;
                                 request.url = QUrl("https://api.test/" + sessionId);
                                 return request;
                             }};
    std::vector<QList<CopilotEvent>> events;

    // Sends a turn whose events are collected under the next index.
    void send(const QString &sessionId = "s1")
    {
        // The callback captures the index and not a reference, because a later send may grow the
        // vector and move its lists.
        const std::size_t index = events.size();
        events.emplace_back();
        client.send(CopilotTurn{}, sessionId, [this, index](const CopilotEvent &event) { events[index].append(event); });
    }
};

const CopilotEvent kError = CopilotEvent::makeError(std::nullopt);

} // namespace

TEST_F(TurnClientFixture, EventsArriveInOrderAndDoneClosesTheTurnUnread)
{
    send();
    transport->connect(0);
    transport->write(0, kAnswer);
    EXPECT_EQ(events[0], QList<CopilotEvent>{CopilotEvent::makeAnswer("oi")});
    EXPECT_TRUE(client.isRunning());

    // The two answers after done amount to four lines, and all four must still be in the queue
    // afterwards.
    transport->write(0, kDone + kAnswer + kAnswer);
    EXPECT_EQ(events[0], (QList<CopilotEvent>{CopilotEvent::makeAnswer("oi"), CopilotEvent::makeDone()}));
    EXPECT_FALSE(client.isRunning());
    // Lines after "done" stay unread.
    EXPECT_EQ(transport->at(0).lines.size(), 4u);
    EXPECT_EQ(transport->at(0).request.url, QUrl("https://api.test/s1"));
}

// An answer that goes on past the bound ends its turn with an error there;
// what came before the bound was delivered, nothing after it is read.
TEST_F(TurnClientFixture, AnAnswerPastItsBoundEndsTheTurnWithAnError)
{
    const qsizetype piece = 1000;
    // Whole pieces that fit under the bound, rounded down. Were the bound 4500, four would fit and
    // the fifth, reaching 5000, would end the turn.
    const int fitting = int(CopilotTurnClient::kMaxAnswerChars / piece);
    const QString text(piece, QLatin1Char('x'));
    const QStringList oneAnswer{"event: answer", QStringLiteral(R"(data: {"text":"%1"})").arg(text)};
    send();
    transport->connect(0);
    QStringList stream;
    // Writes more than fits, so the stream itself offers further answers and a done that must not
    // arrive.
    for (int i = 0; i < fitting + 3; ++i) {
        stream += oneAnswer;
    }
    transport->write(0, stream + kDone);
    // The pieces that fit plus one error; the piece that crosses the bound is not delivered.
    ASSERT_EQ(events[0].size(), fitting + 1);
    EXPECT_EQ(events[0].at(fitting - 1), CopilotEvent::makeAnswer(text));
    EXPECT_EQ(events[0].last(), kError);
    EXPECT_FALSE(client.isRunning());
    EXPECT_TRUE(transport->at(0).cancelled || !transport->at(0).lines.empty());
}

TEST_F(TurnClientFixture, ASupersededTurnDeliversNothingMoreAndNeverClearsItsSuccessor)
{
    LogCapture log;
    send();
    transport->connect(0);
    transport->write(0, kAnswer);
    send();
    transport->connect(1);

    // The first turn is superseded by now, so neither this answer nor the failure may reach
    // events[0], clear the second turn or leave a log line.
    transport->write(0, kAnswer);
    transport->failReading(0);
    EXPECT_EQ(events[0], QList<CopilotEvent>{CopilotEvent::makeAnswer("oi")});
    EXPECT_TRUE(client.isRunning());

    transport->write(1, kAnswer);
    // Ends without a done event, which gives the current turn an error but, as the log check
    // shows, no log entry.
    transport->end(1);
    EXPECT_EQ(events[1], (QList<CopilotEvent>{CopilotEvent::makeAnswer("oi"), kError}));
    EXPECT_FALSE(client.isRunning());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

TEST_F(TurnClientFixture, ACallbackThatStartsANewTurnSilencesTheRestOfItsOwn)
{
    send();
    // This turn is request 1 and replaces the one just sent, though both append to events[0]. Its
    // first answer sends s2, which becomes request 2 and collects under events[1].
    client.send(CopilotTurn{}, "s1", [this](const CopilotEvent &event) {
        events[0].append(event);
        if (event.kind == CopilotEvent::Kind::answer) {
            send("s2");
        }
    });
    transport->connect(1);
    transport->write(1, kAnswer + kAnswer + kDone);
    EXPECT_EQ(events[0], QList<CopilotEvent>{CopilotEvent::makeAnswer("oi")});
    ASSERT_EQ(transport->responses.size(), 3u);
    // The turn for s2 has not been connected, so it is still running; the old turn's end must not
    // have cleared it.
    EXPECT_TRUE(client.isRunning());
}

TEST_F(TurnClientFixture, CancelWhileConnectingDeliversAndLogsNothing)
{
    LogCapture log;
    send();
    client.cancel();
    EXPECT_FALSE(client.isRunning());
    EXPECT_TRUE(transport->at(0).cancelled);
    // Connecting and writing after the cancel shows that a late response is not delivered either.
    transport->connect(0);
    transport->write(0, kDone);
    EXPECT_TRUE(events[0].isEmpty());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

TEST_F(TurnClientFixture, EveryFailureOfACurrentTurnClosesItWithOneErrorWithoutMessage)
{
    struct Case {
        const char *name;
        std::function<void(FakeCopilotTransport &)> script;
        QList<CopilotEvent> events;
        bool logged;
    };
    // An error event ends every row. Only thrown failures are logged: a body that stops early and
    // an error sent by the stream itself are not. In the first row the done line has no data line,
    // so it does not count as done. In the last one the end that follows must not add a second
    // error.
    const Case cases[] = {
        {"body ends without done",
         [](FakeCopilotTransport &t) {
             t.connect(0);
             t.write(0, kAnswer + QStringList{"event: done"});
             t.end(0);
         },
         {CopilotEvent::makeAnswer("oi"), kError}, false},
        {"reading fails midway",
         [](FakeCopilotTransport &t) {
             t.connect(0);
             t.write(0, kAnswer);
             t.failReading(0);
         },
         {CopilotEvent::makeAnswer("oi"), kError}, true},
        {"the request fails",
         [](FakeCopilotTransport &t) {
             t.at(0).openFailure = std::make_exception_ptr(APIError::server(500, "", ""));
             t.at(0).changes.wakeAll();
         },
         {kError}, true},
        {"the stream's own error",
         [](FakeCopilotTransport &t) {
             t.connect(0);
             t.write(0, {"event: error", R"(data: {"message":"caiu"})"});
             t.end(0);
         },
         {CopilotEvent::makeError(QString("caiu"))}, false},
    };
    for (const Case &c : cases) {
        // A new transport for each row makes its request number 0, which the scripts rely on.
        auto fresh = std::make_shared<FakeCopilotTransport>();
        CopilotTurnClient turns(fresh, [](const QString &, const CopilotTurn &) { return HttpRequest{}; });
        QList<CopilotEvent> seen;
        LogCapture log;
        turns.send(CopilotTurn{}, "s1", [&seen](const CopilotEvent &event) { seen.append(event); });
        c.script(*fresh);
        EXPECT_EQ(seen, c.events) << c.name;
        EXPECT_FALSE(turns.isRunning()) << c.name;
        EXPECT_EQ(log.contains("Copilot turn failed: "), c.logged) << c.name;
    }
}

TEST_F(TurnClientFixture, ARequestThatCannotBeBuiltFailsInsideTheTurn)
{
    LogCapture log;
    // The empty id makes the request builder throw. That must not escape from send but arrive as
    // the turn's error event, before the transport is asked for anything.
    send("");
    EXPECT_EQ(events[0], QList<CopilotEvent>{kError});
    EXPECT_TRUE(transport->responses.empty());
    EXPECT_TRUE(log.contains("Copilot turn failed: "));
}
