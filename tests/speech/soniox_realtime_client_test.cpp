/*
 * Drives SonioxRealtimeClient through whole sessions against a fake WebSocket peer and a clock
 * moved by hand, so handshakes, replies, timeouts and closings happen at exact points of a test.
 * The fixture's open() starts a session and leaves a reader coroutine filling a shared Reading.
 * The test then pushes service messages into the peer and looks at what the client sent, how the
 * stream ended and how the stop came out. Waiting coroutines resume from inside a push, a close or
 * a clock advance, so results can be checked on the very next line.
 */
#include "speech/soniox_realtime_client.h"

#include "platform/cancel.h"
#include "speech/soniox_error.h"
#include "service_messages.h"
#include "support/fake_websocket_transport.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>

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
const QString kFinAndFinished = QStringLiteral(R"({"tokens":[{"text":"<fin>","is_final":true}],"finished":true})");

// Everything the owner read from a session's stream.
struct Reading {
    // In order of arrival. Messages that carry nothing but a "<fin>" token are in here as well.
    QList<ServerResponse> responses;
    // Set after a normal end and after a failure alike; error tells the two apart.
    bool ended = false;
    std::exception_ptr error;

    // Gives nullopt both when nothing was thrown and when something other than a SonioxError was,
    // so a test that expects a normal end has to look at error itself too.
    std::optional<SonioxError> sonioxError() const
    {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const SonioxError &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

// Both pointers come by value, so the coroutine frame owns them across its suspensions. Taken by
// reference they would dangle once the caller's temporaries were gone.
QCoro::Task<> readAll(std::shared_ptr<ResponseStream> stream, std::shared_ptr<Reading> out)
{
    try {
        // An empty optional from next() is the normal end of the stream; a failure arrives as an
        // exception instead.
        while (auto response = co_await stream->next()) {
            out->responses.append(*response);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->ended = true;
}

enum class Outcome { pending, ok, timeout, closedEarly, cancelled, other };

template <typename T>
Outcome outcomeOf(const std::shared_ptr<vx::test::Started<T>> &task)
{
    // Asked before value(), so a stop that is still waiting shows up as pending and not as a
    // result.
    if (!task->done()) {
        return Outcome::pending;
    }
    try {
        task->value();
        return Outcome::ok;
    } catch (const SonioxError &error) {
        // Kinds other than these two fall out of the handler and reach the last return as other.
        if (error.kind() == SonioxError::Kind::timeout) {
            return Outcome::timeout;
        }
        if (error.kind() == SonioxError::Kind::closedEarly) {
            return Outcome::closedEarly;
        }
    } catch (const CancelledError &) {
        return Outcome::cancelled;
    } catch (...) {
    }
    return Outcome::other;
}

// Holds one transport and one clock for a whole test, while the client may be replaced within it.
// Two of the tables do that to give each case a fresh session.
class RealtimeClientTest : public testing::Test {
protected:
    RealtimeClientTest()
    {
        // Accepting inside the open handler lets start() finish without a clock step, which open()
        // relies on.
        transport->setOnOpen([](FakeWebSocketPeer &peer) { peer.acceptHandshake(); });
    }

    // Opens a session and starts reading its stream.
    FakeWebSocketPeer &open()
    {
        auto started = start(client->start(SonioxConfig::standard("key-123", {}, false)));
        EXPECT_TRUE(started->done());
        // Rethrows if the start failed, so a broken session stops the test here.
        started->value();
        // A new object for each session. The reader of an earlier one goes on holding its own
        // Reading, and a test that still wants it must copy the pointer before it calls open()
        // again.
        reading = std::make_shared<Reading>();
        start(readAll(client->stream(), reading));
        return transport->last();
    }

    std::shared_ptr<FakeWebSocketTransport> transport = std::make_shared<FakeWebSocketTransport>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Declared after the transport and the clock because its initialiser uses both.
    std::unique_ptr<SonioxRealtimeClient> client = std::make_unique<SonioxRealtimeClient>(transport, clock, kEndpoint);
    std::shared_ptr<Reading> reading;
};

} // namespace

TEST_F(RealtimeClientTest, StartSendsTheSessionMessageFirstAndLogsNoKey)
{
    // Capturing begins before the session opens, so lines logged during the start are in it.
    LogCapture log;
    FakeWebSocketPeer &peer = open();
    EXPECT_EQ(peer.request().url, kEndpoint);
    // The key travels in the first text message and not in a header.
    EXPECT_TRUE(peer.request().headers.isEmpty());
    ASSERT_EQ(peer.sentTexts().size(), 1);
    EXPECT_EQ(peer.sentTexts().first().toUtf8(), SonioxConfig::standard("key-123", {}, false).makeSessionMessage());
    // The time is 0 ms because nothing moved the clock during the start.
    EXPECT_TRUE(log.contains("Session ready in 0ms"));
    EXPECT_FALSE(log.lines().join('\n').contains("key-123"));
    EXPECT_TRUE(client->isOpen());
}

TEST_F(RealtimeClientTest, StartFailuresTable)
{
    struct Case {
        const char *name;
        int status;
        SonioxError::Kind kind;
    };
    const Case cases[] = {
        {"a 401 handshake", 401, SonioxError::Kind::unauthorized},
        {"another refusal", 503, SonioxError::Kind::network},
    };
    for (const Case &c : cases) {
        // Replaces the fixture's accepting handler. Both cases use the same client, so a refused
        // start must leave it able to start again.
        transport->setOnOpen([&c](FakeWebSocketPeer &peer) { peer.refuseHandshake(c.status); });
        auto started = start(client->start(SonioxConfig::standard("k", {}, false)));
        ASSERT_TRUE(started->done()) << c.name;
        try {
            started->value();
            ADD_FAILURE() << c.name << ": started";
        } catch (const SonioxError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
        }
        // A refused session leaves no stream behind to read from.
        EXPECT_FALSE(client->stream()) << c.name;
    }
}

TEST_F(RealtimeClientTest, StopGracefullyTable)
{
    struct Case {
        const char *name;
        // What the service sent before the stop.
        QStringList before;
        // What the service does once the stop runs.
        std::function<void(FakeWebSocketPeer &, ManualClock &, SonioxRealtimeClient &)> serve;
        Outcome outcome;
        // The sum of the clock steps made by serve. The wait for "<fin>" lasts 2 s, and the wait
        // for finished 3 s counted from the "<fin>": if that comes at 300 ms, the second wait runs
        // out at 3300 ms and not at 3000.
        Millis elapsed;
        // The empty text marks the end of the audio. It goes out once a final "<fin>" has come, so
        // cases that fail while waiting for one list the finalize message alone.
        QStringList sentAfterSessionMessage;
        // The client closed the socket with this code; none: it is still open.
        std::optional<int> closeCode;
    };
    const Case cases[] = {
        {"\"<fin>\" already seen: no wait for it", {kFin},
         [](FakeWebSocketPeer &peer, ManualClock &, SonioxRealtimeClient &) { peer.pushText(kFinished); }, Outcome::ok, 0ms,
         {SonioxRealtimeClient::kFinalizeMessage, ""}, 1000},
        {"\"<fin>\" then finished", {},
         [](FakeWebSocketPeer &peer, ManualClock &clock, SonioxRealtimeClient &) {
             // Both waits end by a message, the first after 500 ms and the second after 700 more,
             // which gives the 1200 ms expected below.
             clock.advance(500ms);
             peer.pushText(kFin);
             clock.advance(700ms);
             peer.pushText(kFinished);
         },
         Outcome::ok, 1200ms, {SonioxRealtimeClient::kFinalizeMessage, ""}, 1000},
        {"\"<fin>\" with finished in one message: nothing more to send", {},
         [](FakeWebSocketPeer &peer, ManualClock &, SonioxRealtimeClient &) { peer.pushText(kFinAndFinished); }, Outcome::ok,
         0ms, {SonioxRealtimeClient::kFinalizeMessage}, 1000},
        {"no \"<fin>\": timeout at 2 s, the socket stays open", {},
         [](FakeWebSocketPeer &, ManualClock &clock, SonioxRealtimeClient &) {
             clock.advance(1999ms);
             // Brings the clock to exactly 2000 ms: the wait is over when the limit is reached,
             // not just once it is passed.
             clock.advance(1ms);
         },
         Outcome::timeout, 2000ms, {SonioxRealtimeClient::kFinalizeMessage}, std::nullopt},
        {"a non-final \"<fin>\" releases nothing", {},
         [](FakeWebSocketPeer &peer, ManualClock &clock, SonioxRealtimeClient &) {
             // The is_final flag decides and not the text alone, so an interim "<fin>" leaves the
             // wait running to its limit.
             peer.pushText(R"({"tokens":[{"text":"<fin>","is_final":false}]})");
             clock.advance(2000ms);
         },
         Outcome::timeout, 2000ms, {SonioxRealtimeClient::kFinalizeMessage}, std::nullopt},
        {"no finished: timeout 3 s after the end of the audio", {},
         [](FakeWebSocketPeer &peer, ManualClock &clock, SonioxRealtimeClient &) {
             clock.advance(300ms);
             peer.pushText(kFin);
             clock.advance(2999ms);
             clock.advance(1ms);
         },
         Outcome::timeout, 3300ms, {SonioxRealtimeClient::kFinalizeMessage, ""}, std::nullopt},
        {"after finished: returns at once and sends nothing", {kFinished},
         [](FakeWebSocketPeer &, ManualClock &, SonioxRealtimeClient &) {}, Outcome::ok, 0ms, {}, 1000},
        {"cancel() while waiting", {},
         [](FakeWebSocketPeer &, ManualClock &clock, SonioxRealtimeClient &client) {
             clock.advance(1000ms);
             client.cancel();
         },
         Outcome::cancelled, 1000ms, {SonioxRealtimeClient::kFinalizeMessage}, 1000},
        {"the socket closes while waiting: closedEarly", {},
         [](FakeWebSocketPeer &peer, ManualClock &clock, SonioxRealtimeClient &) {
             clock.advance(100ms);
             // The service hangs up during the wait. The client sends no close code of its own,
             // hence the nullopt.
             peer.closeFromServer(1011);
         },
         Outcome::closedEarly, 100ms, {SonioxRealtimeClient::kFinalizeMessage}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_unique<SonioxRealtimeClient>(transport, clock, kEndpoint);
        FakeWebSocketPeer &peer = open();
        for (const QString &message : c.before) {
            peer.pushText(message);
        }
        // Earlier cases have already moved the shared clock, so the time is taken as a difference.
        const Millis began = clock->now();
        // The stop must be running before serve acts. In a live session it sends the finalize
        // message first and then waits for the replies that serve pushes.
        auto stop = start(client->stopGracefully());
        c.serve(peer, *clock, *client);
        // Read without another clock step, so a stop that needed longer than serve allowed would
        // come out as pending.
        EXPECT_EQ(outcomeOf(stop), c.outcome);
        EXPECT_EQ(clock->now() - began, c.elapsed);
        // mid(1) leaves out the session message, the first text of a session.
        EXPECT_EQ(peer.sentTexts().mid(1), c.sentAfterSessionMessage);
        EXPECT_EQ(peer.clientCloseCode(), c.closeCode);
        // Timers left behind find nothing to do.
        clock->advance(10s);
        EXPECT_EQ(peer.sentTexts().mid(1), c.sentAfterSessionMessage);
        // A stop that timed out leaves the socket open, and closing it falls to the owner. This
        // ends such a session before the next case replaces the client.
        client->cancel();
    }
}

TEST_F(RealtimeClientTest, FinAndFinishedTogetherReleaseBothWaitsAndReachTheStream)
{
    FakeWebSocketPeer &peer = open();
    auto stop = start(client->stopGracefully());
    // Ends the first wait and makes the stop send the end of the audio.
    peer.pushText(kFin);
    // Waiting for finished now; a second "<fin>" with finished releases it.
    peer.pushText(kFinAndFinished);
    EXPECT_EQ(outcomeOf(stop), Outcome::ok);
    // Messages that release the stop are still handed to the reader, the one with just "<fin>"
    // included.
    ASSERT_EQ(reading->responses.size(), 2);
    EXPECT_TRUE(reading->responses.last().finished);
    EXPECT_TRUE(reading->ended);
    EXPECT_FALSE(reading->error);
}

TEST_F(RealtimeClientTest, StreamEndsTable)
{
    struct Case {
        const char *name;
        std::function<void(FakeWebSocketPeer &, SonioxRealtimeClient &)> act;
        std::optional<SonioxError> error;
        bool unasked;
    };
    // Code 1000 from the service does not make the end a normal one: without a finished message
    // the reader still gets closedEarly. The cases that end without an error are cancel() and
    // finished.
    const Case cases[] = {
        {"the socket closed: closedEarly", [](FakeWebSocketPeer &peer, SonioxRealtimeClient &) { peer.closeFromServer(1000); },
         SonioxError::closedEarly(), false},
        {"the socket broke: network", [](FakeWebSocketPeer &peer, SonioxRealtimeClient &) { peer.fail("reset by peer"); },
         SonioxError::network("reset by peer"), false},
        {"cancel(): a normal end", [](FakeWebSocketPeer &, SonioxRealtimeClient &client) { client.cancel(); }, std::nullopt,
         false},
        {"finished unasked: a normal end the owner is told of",
         [](FakeWebSocketPeer &peer, SonioxRealtimeClient &) { peer.pushText(kFinished); }, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_unique<SonioxRealtimeClient>(transport, clock, kEndpoint);
        int unasked = 0;
        // Set before the session opens, so a finish cannot come ahead of it. No stop is requested
        // in this test, which is what makes the finish unasked.
        client->onFinishedUnasked = [&unasked] { ++unasked; };
        FakeWebSocketPeer &peer = open();
        peer.pushText(R"({"tokens":[{"text":"oi","is_final":true}]})");
        c.act(peer, *client);
        EXPECT_TRUE(reading->ended);
        EXPECT_EQ(reading->responses.first().tokens.first().text, "oi");
        EXPECT_EQ(reading->sonioxError(), c.error);
        // Catches an exception of another type, which sonioxError() would turn into nullopt and so
        // pass off as a normal end.
        EXPECT_EQ(static_cast<bool>(reading->error), c.error.has_value());
        EXPECT_EQ(unasked, c.unasked ? 1 : 0);
        EXPECT_FALSE(client->stream());
        EXPECT_EQ(peer.state(), FakeWebSocketPeer::State::Ended);
        // Nothing is sent any more.
        start(client->sendAudio(QByteArray(3200, '\1')));
        // Audio goes out as binary frames, so finding nothing but text frames shows that the chunk
        // was dropped.
        EXPECT_TRUE(std::none_of(peer.sent().begin(), peer.sent().end(), [](const WebSocketFrame &f) { return !f.isText; }));
        // A second cancel changes nothing.
        client->cancel();
        client->cancel();
    }
}

TEST_F(RealtimeClientTest, UndecodableResponsesAreLoggedAndDropped)
{
    LogCapture log;
    FakeWebSocketPeer &peer = open();
    peer.pushText("not json");
    peer.pushText("[1]");
    peer.pushText(R"({"error":"slow down"})");
    peer.pushText(R"({"tokens":[{"text":"a"}]})");
    // The one good message comes as a binary frame, which is decoded like a text one.
    peer.pushBinary(R"({"tokens":[{"text":"ok","is_final":false}]})");
    ASSERT_EQ(reading->responses.size(), 1);
    EXPECT_EQ(reading->responses.first().tokens.first().text, "ok");
    // A bad message costs just itself; the session goes on.
    EXPECT_FALSE(reading->ended);
    EXPECT_TRUE(log.contains("Dropping undecodable response: protocol error: Response is not a JSON object"));
    EXPECT_TRUE(log.contains("Dropping undecodable response: protocol error: slow down"));
    EXPECT_TRUE(log.contains("Dropping undecodable response: protocol error: Token is missing text/is_final"));
    // The first two messages log the same line, so contains() cannot tell whether both were
    // reported. The count can.
    EXPECT_EQ(log.lines().filter("Dropping undecodable response").size(), 4);
}

TEST_F(RealtimeClientTest, AudioEmptyEarlyOrLateIsNeverSent)
{
    // Before any session.
    start(client->sendAudio(QByteArray(3200, '\1')));
    FakeWebSocketPeer &peer = open();
    start(client->sendAudio(QByteArray()));
    start(client->sendAudio(QByteArray(3200, '\2')));
    // A chunk filled with zero bytes is still audio: its size decides whether it is sent, not its
    // content.
    start(client->sendAudio(QByteArray(6400, '\0')));
    client->cancel();
    start(client->sendAudio(QByteArray(3200, '\3')));

    QList<qsizetype> binary;
    for (const WebSocketFrame &frame : peer.sent()) {
        if (!frame.isText) {
            binary.append(frame.data.size());
        }
    }
    // Sizes in order of sending. The chunk before the session, the empty one and the one after
    // cancel() are missing.
    EXPECT_EQ(binary, (QList<qsizetype>{3200, 6400}));
    // The session message comes ahead of the audio; its first 11 characters are enough to
    // recognise it.
    EXPECT_EQ(peer.sent().front().text.left(11), R"({"api_key":)");
}

TEST_F(RealtimeClientTest, StartingAgainEndsTheEarlierSession)
{
    FakeWebSocketPeer &first = open();
    // The next open() replaces the member, so the first session's reading is kept here.
    auto firstReading = reading;
    FakeWebSocketPeer &second = open();
    EXPECT_EQ(first.clientCloseCode(), 1000);
    EXPECT_TRUE(firstReading->ended);
    // Being replaced by a new session is a normal end for the old reader, as cancel() is.
    EXPECT_FALSE(firstReading->error);
    second.pushText(R"({"tokens":[{"text":"b","is_final":true}]})");
    EXPECT_EQ(reading->responses.size(), 1);
}

TEST_F(RealtimeClientTest, ReleasingTheClientClosesItsSocket)
{
    FakeWebSocketPeer &peer = open();
    auto stop = start(client->stopGracefully());
    // Destroyed while a stop is waiting in it. The stop has to end as cancelled instead of staying
    // suspended on a client that is gone.
    client.reset();
    EXPECT_EQ(outcomeOf(stop), Outcome::cancelled);
    EXPECT_EQ(peer.clientCloseCode(), 1000);
    EXPECT_TRUE(reading->ended);
    // Runs past the 2 s limit of the abandoned wait, whose timer must not reach into the destroyed
    // client.
    clock->advance(5s);
}
