/*
 * Tests the fake HTTP and WebSocket transports that stand in for the network, so that tests built
 * on them can rely on their order of events. An operation is started as a task, and the test then
 * looks at whether it is done before and after it acts on the fake. HTTP answers come from a
 * queue, then from a handler, and can be held back until released. The WebSocket side is played
 * through a peer object that accepts or refuses the handshake, pushes frames and closes. Failures
 * surface as exceptions when a finished task's value is read.
 */
#include "platform/cancel.h"
#include "support/fake_http_transport.h"
#include "support/fake_websocket_transport.h"
#include "support/run_task.h"

#include <QJsonObject>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

HttpRequest get(const char *url)
{
    HttpRequest request;
    request.url = QUrl(QString::fromLatin1(url));
    return request;
}

// Reading value() rethrows what the task failed with, and the kind is taken from the exception. If
// nothing is thrown, the test is marked as failed, and the returned kind merely satisfies the
// signature.
template <typename T>
TransportError::Kind transportFailure(const Started<T> &started)
{
    try {
        started.value();
    } catch (const TransportError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no TransportError";
    return TransportError::Kind::Offline;
}

template <typename T>
WebSocketError::Kind socketFailure(const Started<T> &started)
{
    try {
        started.value();
    } catch (const WebSocketError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no WebSocketError";
    return WebSocketError::Kind::Failed;
}

TEST(FakeHttpTransport, AnswersScriptThenHandlerAndRecordsEveryRequest)
{
    FakeHttpTransport transport;
    transport.enqueue(FakeHttpTransport::response(204));
    transport.enqueue(FakeHttpTransport::failure(TransportError::Kind::TimedOut));
    // The handler answers only once the queue is empty: /a takes the 204, /b the time-out, and /c
    // reaches the handler, which echoes its path.
    transport.setHandler([](const HttpRequest &request) {
        return FakeHttpTransport::Outcome(FakeHttpTransport::response(200, request.url.path().toUtf8()));
    });

    const auto first = start(transport.send(get("https://api.test/a")));
    const auto second = start(transport.send(get("https://api.test/b")));
    const auto third = start(transport.send(get("https://api.test/c")));

    ASSERT_TRUE(first->done() && second->done() && third->done());
    EXPECT_EQ(first->value().status, 204);
    EXPECT_EQ(transportFailure(*second), TransportError::Kind::TimedOut);
    EXPECT_EQ(third->value().body, "/c");
    // The request that timed out is counted too, so index 1 is /b.
    ASSERT_EQ(transport.requestCount(), 3u);
    EXPECT_EQ(transport.requests()[1].url.path(), QStringLiteral("/b"));
}

TEST(FakeHttpTransport, HeldRequestStaysInFlightUntilReleased)
{
    FakeHttpTransport transport;
    transport.setHolding(true);
    // The scripted answer is not delivered at once while holding is on; release() without an
    // argument hands it over.
    transport.enqueue(FakeHttpTransport::json(200, QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}}));

    const auto started = start(transport.send(get("https://api.test/notes")));
    EXPECT_FALSE(started->done());
    ASSERT_EQ(transport.heldCount(), 1u);
    EXPECT_EQ(transport.heldRequest().url.path(), QStringLiteral("/notes"));

    transport.release();
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().body, R"({"id":"n1"})");
    EXPECT_EQ(transport.heldCount(), 0u);
}

TEST(FakeHttpTransport, CancellingAHeldRequestFailsItAtOnceAndLeavesTheOthers)
{
    FakeHttpTransport transport;
    transport.setHolding(true);
    CancelSource source;

    const auto cancelled = start(transport.send(get("https://api.test/a"), source.token()));
    const auto other = start(transport.send(get("https://api.test/b")));
    source.cancel();

    // No release and no event loop turn lies between cancel() and this check: the cancelled task
    // ends within the call itself.
    ASSERT_TRUE(cancelled->done());
    EXPECT_EQ(transportFailure(*cancelled), TransportError::Kind::Cancelled);
    EXPECT_FALSE(other->done());
    ASSERT_EQ(transport.heldCount(), 1u);
    // Nothing was queued in this test, so the answer is passed to release() directly.
    transport.release(FakeHttpTransport::response(200));
    EXPECT_EQ(other->value().status, 200);
}

TEST(FakeHttpTransport, StreamedBodyIsReadWhenSentAndAnUnreadableFileFails)
{
    FakeHttpTransport transport;
    transport.setHandler([](const HttpRequest &) { return FakeHttpTransport::Outcome(FakeHttpTransport::response(200)); });
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("file bytes");
    // Writes the buffered bytes out to the file; the transport opens it by name and would
    // otherwise find it empty.
    file.flush();

    HttpRequest upload = get("https://api.test/images");
    upload.method = "PUT";
    upload.bodyFile = file.fileName();
    EXPECT_TRUE(start(transport.send(upload))->done());
    EXPECT_EQ(transport.sentBody(0), "file bytes");

    upload.bodyFile = file.fileName() + QStringLiteral(".missing");
    EXPECT_EQ(transportFailure(*start(transport.send(upload))), TransportError::Kind::UnreadableBody);
    // Still 1: an upload whose file cannot be read fails before it is recorded as sent.
    EXPECT_EQ(transport.requestCount(), 1u);
}

TEST(FakeWebSocketTransport, SendWaitsForTheHandshake)
{
    FakeWebSocketTransport transport;
    auto connection = transport.open({QUrl(QStringLiteral("wss://api.test/me/ws")), {{"Authorization", "Bearer t"}}});
    auto &peer = transport.last();
    // Set as "Authorization" and found as "authorization", so header lookup ignores case.
    EXPECT_EQ(peer.header("authorization"), "Bearer t");

    const auto sent = start(connection->sendText(QStringLiteral("ping")));
    // The text is neither sent nor lost before the handshake: the task stays pending and the peer
    // has seen nothing yet.
    EXPECT_FALSE(sent->done());
    EXPECT_TRUE(peer.sent().empty());

    peer.acceptHandshake();
    ASSERT_TRUE(sent->done());
    // Throws if the send failed; done() alone would also be true for a failure.
    sent->value();
    EXPECT_EQ(peer.sentTexts(), QStringList{QStringLiteral("ping")});
}

TEST(FakeWebSocketTransport, RefusedHandshakeFailsPendingAndLaterOperations)
{
    struct Case {
        int status;
        WebSocketError::Kind kind;
    };
    // A 401 is told apart from other refusals, here a 503, so that a caller can react to a
    // rejected sign-in differently from a server that is down.
    for (const auto c : {Case{401, WebSocketError::Kind::Unauthorized}, Case{503, WebSocketError::Kind::Failed}}) {
        FakeWebSocketTransport transport;
        auto connection = transport.open({QUrl(QStringLiteral("wss://api.test/me/ws")), {}});
        const auto sent = start(connection->sendText(QStringLiteral("ping")));
        const auto received = start(connection->receive());

        transport.last().refuseHandshake(c.status);

        ASSERT_TRUE(sent->done() && received->done());
        EXPECT_EQ(socketFailure(*sent), c.kind);
        EXPECT_EQ(socketFailure(*received), c.kind);
        // The refusal is remembered: an operation started after it fails with the same kind
        // instead of waiting for a handshake.
        EXPECT_EQ(socketFailure(*start(connection->sendText(QStringLiteral("again")))), c.kind);
        EXPECT_EQ(connection->handshakeStatus(), c.status);
    }
}

TEST(FakeWebSocketTransport, FramesArriveInOrderThenTheCloseEndsReceiving)
{
    FakeWebSocketTransport transport;
    // Accepts the handshake while the connection is being opened, so the test can start with
    // receiving.
    transport.setOnOpen([](FakeWebSocketPeer &peer) { peer.acceptHandshake(); });
    auto connection = transport.open({QUrl(QStringLiteral("wss://api.test/me/ws")), {}});
    auto &peer = transport.last();

    const auto waiting = start(connection->receive());
    EXPECT_FALSE(waiting->done());
    peer.pushText(QStringLiteral("one"));
    ASSERT_TRUE(waiting->done());
    EXPECT_EQ(waiting->value().text, QStringLiteral("one"));

    // The frame is queued ahead of the close, and nobody is receiving yet. The next receive must
    // still get "two", and only the one after it reports Closed.
    peer.pushBinary("two");
    peer.closeFromServer(1000);
    const auto second = start(connection->receive());
    EXPECT_FALSE(second->value().isText);
    EXPECT_EQ(second->value().data, "two");
    EXPECT_EQ(socketFailure(*start(connection->receive())), WebSocketError::Kind::Closed);
}

TEST(FakeWebSocketTransport, ClientCloseAndReleaseEndPendingReceives)
{
    FakeWebSocketTransport transport;
    transport.setOnOpen([](FakeWebSocketPeer &peer) { peer.acceptHandshake(); });

    auto closing = transport.open({QUrl(QStringLiteral("wss://api.test/me/ws")), {}});
    const auto pending = start(closing->receive());
    closing->close(1001);
    EXPECT_EQ(socketFailure(*pending), WebSocketError::Kind::Closed);
    EXPECT_EQ(transport.connection(0).clientCloseCode(), 1001);

    // Connections are numbered in the order they were opened, so this one is index 1.
    auto released = transport.open({QUrl(QStringLiteral("wss://api.test/me/ws")), {}});
    const auto orphan = start(released->receive());
    EXPECT_EQ(transport.connection(1).waitingCount(), 1u);
    // Dropping the last handle must end the waiting receive; otherwise its task would stay
    // suspended for good. The peer remains readable afterwards through the transport.
    released.reset();
    ASSERT_TRUE(orphan->done());
    EXPECT_EQ(socketFailure(*orphan), WebSocketError::Kind::Closed);
    EXPECT_TRUE(transport.connection(1).released());
}

} // namespace
} // namespace vx::test
