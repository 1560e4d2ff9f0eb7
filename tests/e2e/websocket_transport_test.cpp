/*
 * Opens WebSocket connections to a real local service and checks how success, refusal, time-out,
 * an unknown certificate and closing reach the caller. Each test gets a fresh service and a
 * transport that accepts its certificate authority. Opening a connection reports nothing by
 * itself: the outcome shows in the send or receive that follows, and handshakeStatus() then tells
 * an HTTP refusal from other failures.
 */
#include "local_service.h"
#include "wait.h"

#include "platform/websocket_transport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Only a WebSocketError is turned into its kind; another exception passes through and fails the
// test. Success is recorded as a failure, and the Closed returned then merely completes the
// function.
template <typename T>
WebSocketError::Kind failureOf(const vx::test::Started<T> &started)
{
    try {
        started.value();
    } catch (const WebSocketError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "the operation did not fail";
    return WebSocketError::Kind::Closed;
}

class LiveWebSocketTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        ASSERT_TRUE(service);
        transport = WebSocketTransport::live({service->ca()});
    }

    WebSocketRequest liveEvents(const char *token) const
    {
        WebSocketRequest request{service->webSocketUrl(QStringLiteral("/me/ws")), {}};
        // A null token leaves the header out altogether, which is a different case from a wrong
        // token.
        if (token) {
            request.headers.append({"Authorization", QByteArray("Bearer ") + token});
        }
        return request;
    }

    std::unique_ptr<LocalService> service;
    std::unique_ptr<WebSocketTransport> transport;
};

TEST_F(LiveWebSocketTransport, HandshakeRefusedWith401IsUnauthorized)
{
    for (const char *token : {static_cast<const char *>(nullptr), "not-a-token"}) {
        auto connection = transport->open(liveEvents(token));
        // Started before the send, so that one refused handshake has to fail both operations. Only
        // the send is waited for; the receive must have ended by then.
        auto received = vx::test::start(connection->receive());
        const auto sent = finish(connection->sendText(QStringLiteral("ping")));
        EXPECT_EQ(failureOf(*sent), WebSocketError::Kind::Unauthorized) << (token ? token : "no token");
        ASSERT_TRUE(received->done());
        EXPECT_EQ(failureOf(*received), WebSocketError::Kind::Unauthorized);
        EXPECT_EQ(connection->handshakeStatus(), 401);
    }
}

TEST_F(LiveWebSocketTransport, PingGetsPongWithAValidToken)
{
    auto connection = transport->open(liveEvents(kAnaToken));
    finish(connection->sendText(QStringLiteral("ping")))->value();
    const auto frame = finish(connection->receive())->value();
    EXPECT_TRUE(frame.isText);
    EXPECT_EQ(frame.text, QStringLiteral("pong"));
    // 0 means that no refusal was received; it stays so after a successful handshake.
    EXPECT_EQ(connection->handshakeStatus(), 0);
}

TEST_F(LiveWebSocketTransport, OtherRefusalsFailWithTheirStatus)
{
    service->injectFault(R"({"status":503,"pathPrefix":"/me/ws"})");
    auto connection = transport->open(liveEvents(kAnaToken));
    EXPECT_EQ(failureOf(*finish(connection->sendText(QStringLiteral("ping")))), WebSocketError::Kind::Failed);
    EXPECT_EQ(connection->handshakeStatus(), 503);
}

TEST_F(LiveWebSocketTransport, HandshakeWithoutAnswerFailsAtItsTimeOut)
{
    service->injectFault(R"({"delayMs":8000,"pathPrefix":"/me/ws"})");
    WebSocketRequest request = liveEvents(kAnaToken);
    request.timeout = std::chrono::milliseconds(300);
    auto connection = transport->open(request);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failureOf(*finish(connection->sendText(QStringLiteral("ping")))), WebSocketError::Kind::Failed);
    // The answer is held back for 8000 ms and the request allows 300, so ending under 5000 shows
    // that the time-out ended it, with slack for a slow machine.
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST_F(LiveWebSocketTransport, UntrustedCertificateFails)
{
    // Built without the service's certificate authority, so TLS fails before any HTTP answer and
    // the status below stays 0.
    auto systemOnly = WebSocketTransport::live();
    auto connection = systemOnly->open(liveEvents(kAnaToken));
    EXPECT_EQ(failureOf(*finish(connection->sendText(QStringLiteral("ping")))), WebSocketError::Kind::Failed);
    EXPECT_EQ(connection->handshakeStatus(), 0);
}

TEST_F(LiveWebSocketTransport, ClosingEndsAPendingReceive)
{
    auto connection = transport->open(liveEvents(kAnaToken));
    // A completed ping and pong prove the connection open, so the close below does not meet a
    // pending handshake.
    finish(connection->sendText(QStringLiteral("ping")))->value();
    EXPECT_EQ(finish(connection->receive())->value().text, QStringLiteral("pong"));

    auto pending = vx::test::start(connection->receive());
    EXPECT_FALSE(pending->done());
    connection->close(1001);
    // No event loop runs between close() and this check: the close itself must end the receive.
    ASSERT_TRUE(pending->done());
    EXPECT_EQ(failureOf(*pending), WebSocketError::Kind::Closed);
}

} // namespace
} // namespace vx::e2e
