#pragma once

#include "service_request.h"

#include <QSslServer>

#include <functional>

class QSslSocket;

namespace vxs {

// The first request of a connection as the gate reads it.
struct RequestHead {
    QByteArray method;
    QByteArray target;
    Headers headers;

    QByteArray header(const QByteArray &name) const { return headerValue(headers, name); }
    bool isWebSocketUpgrade() const;
    // The target's path, percent-decoded, without the query.
    QString path() const;
};

// What the gate does with a websocket upgrade.
struct GateVerdict {
    enum class Action { Pass, Answer, Drop };
    Action action = Action::Pass;
    // The answer for Action::Answer.
    Reply reply;
    // Waited before acting.
    int delayMs = 0;
};

// The TLS listener in front of the HTTP server. The HTTP server turns a
// websocket request over to its websocket side as soon as a handler accepts
// it and has no way to refuse the handshake with an HTTP status. The gate
// reads the first request of every connection (without consuming it), lets
// `vet` decide on websocket upgrades, answers refused ones itself, and hands
// every other connection on to the HTTP server bound to it.
class UpgradeGate final : public QSslServer {
    Q_OBJECT
public:
    using Vet = std::function<GateVerdict(const RequestHead &head, const QSslSocket &socket)>;

    explicit UpgradeGate(Vet vet, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void inspect(QSslSocket *socket);
    void act(QSslSocket *socket, const GateVerdict &verdict);
    void handOn(QSslSocket *socket);

    Vet m_vet;
};

// Parses a request head ending in an empty line; none when it is malformed.
std::optional<RequestHead> parseRequestHead(const QByteArray &head);

} // namespace vxs
