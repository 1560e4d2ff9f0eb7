/*
 * Joins two ends of an in-memory WebSocket: the connection that the client owns and the peer that
 * the test drives, both working on the peer's state. The test's pushes fill a queue that receive()
 * empties, and the client's sends land in a list the test reads. Whatever changes that state wakes
 * the suspended operations, which then check it again. However the connection finishes, it goes
 * through end(), which keeps the first error.
 */
#include "support/fake_websocket_transport.h"

#include <gtest/gtest.h>

namespace vx::test {

// The client's side: the connection object handed out by open().
class FakeWebSocketConnection final : public WebSocketConnection {
public:
    explicit FakeWebSocketConnection(std::shared_ptr<FakeWebSocketPeer> peer) : m_peer(std::move(peer)) {}

    ~FakeWebSocketConnection() override
    {
        // Marked before end(), which does nothing if the connection is already over; the release
        // is recorded either way.
        m_peer->m_released = true;
        m_peer->end(WebSocketError(WebSocketError::Kind::Closed, QStringLiteral("connection released")));
    }

    QCoro::Task<> sendText(QString text) override
    {
        co_await untilOpen();
        m_peer->m_sent.push_back(WebSocketFrame{true, text, {}});
    }

    QCoro::Task<> sendBinary(QByteArray data) override
    {
        co_await untilOpen();
        m_peer->m_sent.push_back(WebSocketFrame{false, {}, data});
    }

    QCoro::Task<WebSocketFrame> receive() override
    {
        auto &peer = *m_peer;
        // A loop, because one wake reaches all waiters: another receive() may have taken the
        // frame, or the wake may only mean that the handshake succeeded.
        while (peer.m_incoming.empty() && !peer.m_error) {
            co_await peer.m_changes.wait();
        }
        // Queued frames come before the error, so a frame pushed just before closeFromServer() is
        // still delivered and the next receive() throws.
        if (!peer.m_incoming.empty()) {
            WebSocketFrame frame = std::move(peer.m_incoming.front());
            peer.m_incoming.pop_front();
            co_return frame;
        }
        throw *peer.m_error;
    }

    void close(int code, const QString &reason) override
    {
        // After the connection has ended, by either side, a close leaves no code or reason behind.
        if (m_peer->m_error) {
            return;
        }
        m_peer->m_clientCloseCode = code;
        m_peer->m_clientCloseReason = reason;
        // Unread frames are dropped so that a receive() after the client's own close throws at
        // once instead of returning them.
        m_peer->m_incoming.clear();
        m_peer->end(
            WebSocketError(WebSocketError::Kind::Closed, QStringLiteral("closed by the client (code %1)").arg(code)));
    }

    int handshakeStatus() const override { return m_peer->m_handshakeStatus; }

private:
    QCoro::Task<> untilOpen()
    {
        auto &peer = *m_peer;
        while (peer.m_state == FakeWebSocketPeer::State::Connecting) {
            co_await peer.m_changes.wait();
        }
        // Leaving Connecting may mean open or ended; a refused handshake throws its error here,
        // and nothing is added to the sent frames.
        if (peer.m_error) {
            throw *peer.m_error;
        }
    }

    std::shared_ptr<FakeWebSocketPeer> m_peer;
};

void FakeWebSocketPeer::acceptHandshake()
{
    if (m_state != State::Connecting) {
        ADD_FAILURE() << "the handshake is over already";
        return;
    }
    m_state = State::Open;
    m_changes.wakeAll();
}

void FakeWebSocketPeer::refuseHandshake(int status)
{
    if (m_state != State::Connecting) {
        ADD_FAILURE() << "the handshake is over already";
        return;
    }
    // Stored before end() wakes the waiters, so they can already read the status through
    // handshakeStatus().
    m_handshakeStatus = status;
    const auto kind = status == 401 ? WebSocketError::Kind::Unauthorized : WebSocketError::Kind::Failed;
    end(WebSocketError(kind, QStringLiteral("Unhandled http status code: %1").arg(status)));
}

void FakeWebSocketPeer::pushText(const QString &text)
{
    if (requireOpen("pushText")) {
        m_incoming.push_back(WebSocketFrame{true, text, {}});
        m_changes.wakeAll();
    }
}

void FakeWebSocketPeer::pushBinary(const QByteArray &data)
{
    if (requireOpen("pushBinary")) {
        m_incoming.push_back(WebSocketFrame{false, {}, data});
        m_changes.wakeAll();
    }
}

void FakeWebSocketPeer::fail(const QString &message)
{
    // Works in any state: it also breaks a pending handshake, and does nothing once the connection
    // has ended.
    end(WebSocketError(WebSocketError::Kind::Failed, message));
}

void FakeWebSocketPeer::closeFromServer(int code, const QString &reason)
{
    QString message = QStringLiteral("closed by the server (code %1)").arg(code);
    if (!reason.isEmpty()) {
        message += QStringLiteral(": ") + reason;
    }
    end(WebSocketError(WebSocketError::Kind::Closed, message));
}

QStringList FakeWebSocketPeer::sentTexts() const
{
    QStringList texts;
    for (const auto &frame : m_sent) {
        if (frame.isText) {
            texts.append(frame.text);
        }
    }
    return texts;
}

void FakeWebSocketPeer::end(WebSocketError error)
{
    if (m_error) {
        return;
    }
    // State and error are set together, and before the wake, so a resumed operation that finds
    // Ended also finds an error to throw.
    m_state = State::Ended;
    m_error = std::move(error);
    m_changes.wakeAll();
}

bool FakeWebSocketPeer::requireOpen(const char *what) const
{
    if (m_state != State::Open) {
        ADD_FAILURE() << what << " on a connection that is not open";
        return false;
    }
    return true;
}

std::unique_ptr<WebSocketConnection> FakeWebSocketTransport::open(const WebSocketRequest &request)
{
    // Shared by the transport and the connection, so the test can still inspect the peer after the
    // client has destroyed its side.
    auto peer = std::make_shared<FakeWebSocketPeer>(request);
    m_peers.push_back(peer);
    if (m_onOpen) {
        m_onOpen(*peer);
    }
    return std::make_unique<FakeWebSocketConnection>(std::move(peer));
}

} // namespace vx::test
