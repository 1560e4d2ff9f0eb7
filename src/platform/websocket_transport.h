#pragma once

#include "platform/error.h"
#include "platform/http_transport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

struct WebSocketRequest {
    QUrl url;
    HttpHeaders headers;
    std::chrono::milliseconds timeout{60000};
};

struct WebSocketFrame {
    bool isText = true;
    QString text;
    QByteArray data;
};

class WebSocketError : public Error {
public:
    enum class Kind { Failed, Unauthorized, Closed };

    WebSocketError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
    Kind kind() const { return m_kind; }
    QString describe() const override { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// One websocket connection. Opening starts at once; sends wait for the
// opening handshake. A handshake the server refuses with HTTP 401 fails every
// pending and later operation with WebSocketError::Kind::Unauthorized, and
// handshakeStatus() then reads 401.
class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    virtual QCoro::Task<> sendText(QString text) = 0;
    virtual QCoro::Task<> sendBinary(QByteArray data) = 0;
    // The next frame; throws when the connection fails or closes.
    virtual QCoro::Task<WebSocketFrame> receive() = 0;
    // Closes with `code`; pending operations fail with Kind::Closed.
    virtual void close(int code = 1001, const QString &reason = {}) = 0;
    // The HTTP status of the handshake when the server refused it, else 0.
    virtual int handshakeStatus() const = 0;
};

class WebSocketTransport {
public:
    virtual ~WebSocketTransport() = default;

    virtual std::unique_ptr<WebSocketConnection> open(const WebSocketRequest &request) = 0;

    // Over QWebSocket, trusting the system's CAs plus `extraCAs`.
    static std::unique_ptr<WebSocketTransport> live(const QList<QSslCertificate> &extraCAs = {});
};

} // namespace vx
