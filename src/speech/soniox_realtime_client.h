#pragma once

#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "speech/response_stream.h"
#include "speech/soniox_config.h"

#include <QByteArray>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>

namespace vx {

// One recognition session with the speech-to-text service: opens the
// websocket, sends the session message, streams audio, hands every decoded
// response to its owner through stream(), runs the end-of-session handshake
// with its time limits and closes the socket with 1000. Never retries or
// reconnects. Main thread only; the owner ends every session with cancel()
// (destroying the client does too).
class SonioxRealtimeClient {
public:
    static constexpr Millis kFinTimeout = 2s;
    static constexpr Millis kFinishedTimeout = 3s;
    static constexpr int kNormalClosure = 1000;
    static inline const QString kFinalizeMessage = QStringLiteral(R"({"type":"finalize"})");

    // `endpoint` is the service's realtime address (AppConfig::speechURL()).
    SonioxRealtimeClient(std::shared_ptr<WebSocketTransport> transport, std::shared_ptr<Clock> clock, QUrl endpoint);
    ~SonioxRealtimeClient();
    SonioxRealtimeClient(const SonioxRealtimeClient &) = delete;
    SonioxRealtimeClient &operator=(const SonioxRealtimeClient &) = delete;

    // Opens the session. Throws SonioxError: unauthorized when the service
    // refuses the handshake for lack of authentication, network for any
    // other failure to send the session message.
    QCoro::Task<> start(SonioxConfig config);
    // The responses of the open session; none when no session is open. It
    // ends normally after the service finished or cancel(), with a
    // SonioxError when the socket failed or closed.
    std::shared_ptr<ResponseStream> stream() const { return m_stream; }
    // Sends one chunk of PCM. Empty chunks, and chunks while no session is
    // open, are dropped; a failed send is logged and the session goes on.
    QCoro::Task<> sendAudio(QByteArray chunk);
    // The end-of-session handshake ("finalize", "<fin>", the empty text,
    // finished), then cancel(). Throws SonioxError (timeout when a wait runs
    // out) or CancelledError when cancel() comes meanwhile; the caller then
    // cancels.
    QCoro::Task<> stopGracefully();
    // Ends the session at once.
    void cancel();

    // Called when the service finished the session without being asked to
    // (before the end of the audio was sent); the stream has ended normally.
    std::function<void()> onFinishedUnasked;

    bool isOpen() const { return static_cast<bool>(m_stream); }

private:
    struct Waiter;
    using Waiters = std::map<quint64, std::shared_ptr<Waiter>>;

    QCoro::Task<> receiveLoop(quint64 pump, std::shared_ptr<WebSocketConnection> connection);
    void handle(const QByteArray &bytes);
    void closeWith(std::exception_ptr error);
    QCoro::Task<> wait(Waiters &waiters, Millis timeout);
    void resumeAll(Waiters &waiters, std::exception_ptr error);
    QCoro::Task<> send(QString text);
    void closeTransport();

    std::shared_ptr<WebSocketTransport> m_transport;
    std::shared_ptr<Clock> m_clock;
    QUrl m_endpoint;
    std::shared_ptr<WebSocketConnection> m_connection;
    std::shared_ptr<ResponseStream> m_stream;
    // The running receive loop's number; 0 when none runs. A loop whose
    // number is no longer current ends quietly.
    quint64 m_pump = 0;
    quint64 m_nextPump = 0;
    Waiters m_finWaiters;
    Waiters m_finishedWaiters;
    quint64 m_nextWaiter = 0;
    bool m_sawFin = false;
    bool m_sawFinished = false;
    // stopGracefully() runs: a finished message now was asked for.
    bool m_stopping = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
