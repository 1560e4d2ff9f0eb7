#pragma once

#include "platform/wait_list.h"
#include "platform/websocket_transport.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx::test {

// The server's side of one connection opened through FakeWebSocketTransport,
// driven by the test. Client operations waiting on the connection (a send
// before the handshake, a receive) resume before the acting call returns.
class FakeWebSocketPeer {
public:
    enum class State { Connecting, Open, Ended };

    explicit FakeWebSocketPeer(WebSocketRequest request) : m_request(std::move(request)) {}
    FakeWebSocketPeer(const FakeWebSocketPeer &) = delete;
    FakeWebSocketPeer &operator=(const FakeWebSocketPeer &) = delete;

    const WebSocketRequest &request() const { return m_request; }
    QByteArray header(const QByteArray &name) const { return headerValue(m_request.headers, name); }
    State state() const { return m_state; }

    // The opening handshake succeeds.
    void acceptHandshake();
    // The server answers the handshake with an HTTP status: 401 fails the
    // connection as Kind::Unauthorized, any other as Kind::Failed; the
    // connection's handshakeStatus() reads `status` afterwards.
    void refuseHandshake(int status);
    void pushText(const QString &text);
    void pushBinary(const QByteArray &data);
    // The connection breaks (Kind::Failed).
    void fail(const QString &message = QStringLiteral("connection lost"));
    // The server closes the connection (Kind::Closed).
    void closeFromServer(int code = 1000, const QString &reason = {});

    // Frames the client sent, in order; sentTexts() holds the text ones.
    const std::vector<WebSocketFrame> &sent() const { return m_sent; }
    QStringList sentTexts() const;
    // The client's close(), when it called it.
    std::optional<int> clientCloseCode() const { return m_clientCloseCode; }
    QString clientCloseReason() const { return m_clientCloseReason; }
    // The client destroyed its connection object.
    bool released() const { return m_released; }
    // Client operations suspended on this connection right now.
    std::size_t waitingCount() const { return m_changes.size(); }

private:
    friend class FakeWebSocketConnection;

    void end(WebSocketError error);
    bool requireOpen(const char *what) const;

    WebSocketRequest m_request;
    State m_state = State::Connecting;
    std::optional<WebSocketError> m_error;
    std::deque<WebSocketFrame> m_incoming;
    std::vector<WebSocketFrame> m_sent;
    std::optional<int> m_clientCloseCode;
    QString m_clientCloseReason;
    int m_handshakeStatus = 0;
    bool m_released = false;
    WaitList m_changes;
};

// An in-memory WebSocketTransport: records every connection opened and lets
// the test act as the server on each.
class FakeWebSocketTransport final : public WebSocketTransport {
public:
    std::unique_ptr<WebSocketConnection> open(const WebSocketRequest &request) override;

    std::size_t openCount() const { return m_peers.size(); }
    FakeWebSocketPeer &connection(std::size_t index) { return *m_peers.at(index); }
    FakeWebSocketPeer &last() { return *m_peers.back(); }

    // Runs on every open before open() returns, for instance to accept or
    // refuse every handshake at once.
    void setOnOpen(std::function<void(FakeWebSocketPeer &)> onOpen) { m_onOpen = std::move(onOpen); }

private:
    std::vector<std::shared_ptr<FakeWebSocketPeer>> m_peers;
    std::function<void(FakeWebSocketPeer &)> m_onOpen;
};

} // namespace vx::test
