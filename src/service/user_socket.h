#pragma once

#include "platform/cancel.h"
#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "service/note_event.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The signed-in user's live-events connection ("/me/ws"): authenticated with
// the session's token, kept alive with "ping" every 25 s, reconnected with a
// back-off of min(2^n, 30) s, every text frame read as a NoteEvent.
class UserSocket {
public:
    enum class State { disconnected, connecting, connected };

    static constexpr Millis kPingInterval = 25s;
    static constexpr Millis kMaxBackOff = 30s;
    static constexpr std::chrono::milliseconds kHandshakeTimeout{60000};
    static constexpr int kGoingAway = 1001;

    UserSocket(std::shared_ptr<WebSocketTransport> transport, std::shared_ptr<Clock> clock,
               std::function<std::optional<QString>()> token, std::function<QUrl()> endpoint = liveEndpoint());
    ~UserSocket();
    UserSocket(const UserSocket &) = delete;
    UserSocket &operator=(const UserSocket &) = delete;

    State state() const { return m_state; }
    qint64 generation() const { return m_generation; }

    std::function<void(const NoteEvent &)> onEvent;
    std::function<void()> onConnected;
    std::function<void()> onUnauthorized;

    // Begins the connection loop unless one was begun since the last stop().
    void start();
    // Ends everything at once and forgets the callbacks.
    void stop();
    // Ends a pending back-off wait so the next attempt starts now.
    void retryNow();

    // Hands one text frame of the connection of `generation` to onEvent.
    void deliver(const QString &text, qint64 generation);

    static std::function<QUrl()> liveEndpoint();

private:
    enum class Outcome { failed, dropped };

    QCoro::Task<> run(qint64 generation, CancelToken cancel);
    QCoro::Task<Outcome> converse(qint64 generation, std::shared_ptr<WebSocketConnection> connection);
    bool superseded(qint64 generation, const CancelToken &cancel) const;

    std::shared_ptr<WebSocketTransport> m_transport;
    std::shared_ptr<Clock> m_clock;
    std::function<std::optional<QString>()> m_token;
    std::function<QUrl()> m_endpoint;
    State m_state = State::disconnected;
    qint64 m_generation = 0;
    std::optional<CancelSource> m_runner;
    std::shared_ptr<WebSocketConnection> m_socket;
    Waker m_waker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
