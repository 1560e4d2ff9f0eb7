/*
 * Carries websocket connections over QWebSocket, turning its signals into state that coroutines
 * wait on. A connection goes from Connecting to Open to Ended, or straight to Ended; the signal
 * handlers first change the state, the frame queue or the error, then wake the waiters in
 * m_changes, which look again and go on, wait or throw. end() is the one way into Ended. Nothing
 * here takes a lock, so a connection is used from its socket's thread alone.
 */
#include "platform/tls_trust.h"
#include "platform/wait_list.h"
#include "platform/websocket_transport.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <optional>

namespace vx {

namespace {

// QWebSocket tells a handshake that the server refused with an HTTP status
// only through the text of a ConnectionRefusedError ("Unhandled http status
// code: 401 (Unauthorized)"). This is the one place that reads it: the
// refusing status, or 0 when the error is not such a refusal.
int refusedHandshakeStatus(QAbstractSocket::SocketError error, const QString &text)
{
    if (error != QAbstractSocket::ConnectionRefusedError) {
        return 0;
    }
    static const QRegularExpression pattern(QStringLiteral("http status code: (\\d{3})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

class LiveWebSocketConnection final : public WebSocketConnection {
public:
    LiveWebSocketConnection(const WebSocketRequest &request, const QSslConfiguration &ssl)
        : m_socket(new QWebSocket)
    {
        m_socket->setSslConfiguration(ssl);
        QObject::connect(m_socket, &QWebSocket::connected, m_socket, [this] {
            if (m_state == State::Connecting) {
                m_state = State::Open;
                m_handshakeTimer->stop();
                m_changes.wakeAll();
            }
        });
        QObject::connect(m_socket, &QWebSocket::textMessageReceived, m_socket, [this](const QString &text) {
            m_frames.push_back(WebSocketFrame{true, text, {}});
            // One frame may wake several waiters; the first receive() takes it and the others find
            // the queue empty and wait again.
            m_changes.wakeAll();
        });
        QObject::connect(m_socket, &QWebSocket::binaryMessageReceived, m_socket, [this](const QByteArray &data) {
            m_frames.push_back(WebSocketFrame{false, {}, data});
            m_changes.wakeAll();
        });
        QObject::connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), m_socket, [this](QAbstractSocket::SocketError error) {
            const int status = refusedHandshakeStatus(error, m_socket->errorString());
            if (status != 0 && m_state == State::Connecting) {
                // Set before end(), which resumes waiters at once: they may read handshakeStatus()
                // right after catching the error.
                m_handshakeStatus = status;
            }
            // A 401 gives Unauthorized; a 503 is kept as the handshake status too but gives
            // Failed, as do errors with no status.
            const auto kind = status == 401 ? WebSocketError::Kind::Unauthorized : WebSocketError::Kind::Failed;
            end(WebSocketError(kind, m_socket->errorString()));
        });
        QObject::connect(m_socket, &QWebSocket::disconnected, m_socket, [this] {
            end(WebSocketError(WebSocketError::Kind::Closed,
                QStringLiteral("closed by the server (code %1)").arg(static_cast<int>(m_socket->closeCode()))));
        });

        m_handshakeTimer = new QTimer(m_socket);
        m_handshakeTimer->setSingleShot(true);
        QObject::connect(m_handshakeTimer, &QTimer::timeout, m_socket, [this] {
            if (m_state == State::Connecting) {
                // Ends first, so that a disconnection reported during abort() cannot replace the
                // timeout as the error.
                end(WebSocketError(WebSocketError::Kind::Failed, QStringLiteral("opening handshake timed out")));
                m_socket->abort();
            }
        });
        // A timeout of zero or less leaves the handshake without a limit of its own.
        if (request.timeout.count() > 0) {
            m_handshakeTimer->start(request.timeout);
        }

        QNetworkRequest networkRequest(request.url);
        for (const auto &[name, value] : request.headers) {
            networkRequest.setRawHeader(name, value);
        }
        m_socket->open(networkRequest);
    }

    ~LiveWebSocketConnection() override
    {
        // The socket may be inside one of its own signals right now, so it
        // goes away later, silenced.
        QObject::disconnect(m_socket, nullptr, nullptr, nullptr);
        m_socket->abort();
        m_socket->deleteLater();
        // end() may still stop the timer, a child of the socket; it exists here because
        // deleteLater() only schedules the deletion.
        end(WebSocketError(WebSocketError::Kind::Closed, QStringLiteral("connection released")));
    }

    QCoro::Task<> sendText(QString text) override
    {
        co_await untilOpen();
        m_socket->sendTextMessage(text);
    }

    QCoro::Task<> sendBinary(QByteArray data) override
    {
        co_await untilOpen();
        m_socket->sendBinaryMessage(data);
    }

    QCoro::Task<WebSocketFrame> receive() override
    {
        // Frames that arrived before the server closed are still handed out.
        while (m_frames.empty() && !m_error) {
            co_await m_changes.wait();
        }
        if (!m_frames.empty()) {
            WebSocketFrame frame = std::move(m_frames.front());
            m_frames.pop_front();
            co_return frame;
        }
        throw *m_error;
    }

    void close(int code, const QString &reason) override
    {
        if (m_error) {
            return;
        }
        // Read before end(), which sets the state to Ended.
        const bool open = m_state == State::Open;
        // Unlike an ending from the server's side, a local close drops the frames not yet
        // received, so receive() throws at once.
        m_frames.clear();
        end(WebSocketError(WebSocketError::Kind::Closed, QStringLiteral("closed by the client (code %1)").arg(code)));
        if (open) {
            m_socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
        } else {
            // Before the handshake is done there is no open websocket to send a close frame on.
            m_socket->abort();
        }
    }

    int handshakeStatus() const override { return m_handshakeStatus; }

private:
    enum class State { Connecting, Open, Ended };

    // Returns only once the connection is open; a send waiting here throws if the connection ends
    // first or had already ended. Frames still queued make no difference to it, unlike in
    // receive().
    QCoro::Task<> untilOpen()
    {
        while (m_state == State::Connecting) {
            co_await m_changes.wait();
        }
        if (m_error) {
            throw *m_error;
        }
    }

    // The first ending wins: a refused handshake stays unauthorised even
    // though the socket reports its disconnection afterwards.
    void end(WebSocketError error)
    {
        if (m_error) {
            return;
        }
        m_state = State::Ended;
        m_error = std::move(error);
        m_handshakeTimer->stop();
        // Comes last: waiters run inside this call and need the new state and error, and one of
        // them may destroy this connection.
        m_changes.wakeAll();
    }

    // Has no parent; the destructor hands it to deleteLater().
    QWebSocket *m_socket;
    QTimer *m_handshakeTimer = nullptr;
    State m_state = State::Connecting;
    // Has a value exactly when m_state is Ended.
    std::optional<WebSocketError> m_error;
    std::deque<WebSocketFrame> m_frames;
    int m_handshakeStatus = 0;
    WaitList m_changes;
};

// Builds the TLS settings once and hands them to each connection it opens.
class LiveWebSocketTransport final : public WebSocketTransport {
public:
    explicit LiveWebSocketTransport(const QList<QSslCertificate> &extraCAs)
        : m_ssl(trustedSslConfiguration(extraCAs))
    {
    }

    std::unique_ptr<WebSocketConnection> open(const WebSocketRequest &request) override
    {
        return std::make_unique<LiveWebSocketConnection>(request, m_ssl);
    }

private:
    QSslConfiguration m_ssl;
};

} // namespace

std::unique_ptr<WebSocketTransport> WebSocketTransport::live(const QList<QSslCertificate> &extraCAs)
{
    return std::make_unique<LiveWebSocketTransport>(extraCAs);
}

} // namespace vx
