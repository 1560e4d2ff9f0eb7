#include "live_hub.h"

#include "faults.h"
#include "service_state.h"

#include <QAbstractHttpServer>
#include <QSslSocket>
#include <QWebSocket>

namespace vxs {

namespace {

const QString kLivePath = QStringLiteral("/me/ws");

QString peerKey(const QHostAddress &address, quint16 port)
{
    return address.toString() + QLatin1Char('|') + QString::number(port);
}

} // namespace

LiveHub::LiveHub(ServiceState &state, FaultPlan &faults, QAbstractHttpServer &server, QObject *parent)
    : QObject(parent), m_state(state), m_faults(faults), m_server(server)
{
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this, &LiveHub::accept);
}

GateVerdict LiveHub::vet(const RequestHead &head, const QSslSocket &socket)
{
    GateVerdict verdict;
    const QString path = head.path();
    if (const auto fault = m_faults.take(path)) {
        verdict.delayMs = fault->delayMs;
        if (fault->drop) {
            verdict.action = GateVerdict::Action::Drop;
            return verdict;
        }
        if (fault->status) {
            verdict.action = GateVerdict::Action::Answer;
            verdict.reply = Reply::error(*fault->status, QStringLiteral("injected_fault"), QStringLiteral("injected fault"));
            return verdict;
        }
    }
    if (path != kLivePath) {
        verdict.action = GateVerdict::Action::Answer;
        verdict.reply = Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found"));
        return verdict;
    }
    const Account *account = m_state.accounts().authenticate(head.header("Authorization"));
    if (!account) {
        verdict.action = GateVerdict::Action::Answer;
        verdict.reply = Reply::error(401, QStringLiteral("unauthorized"), QStringLiteral("missing or invalid token"));
        verdict.reply.headers.emplaceBack(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
        return verdict;
    }
    m_admitted.insert(peerKey(socket.peerAddress(), socket.peerPort()), account->id);
    return verdict;
}

void LiveHub::accept()
{
    while (auto socket = m_server.nextPendingWebSocketConnection()) {
        QWebSocket *raw = socket.release();
        raw->setParent(this);
        // Only a handshake the gate admitted gets through; an upgrade that
        // came later on a kept-alive connection never met the gate.
        const QString userId = m_admitted.take(peerKey(raw->peerAddress(), raw->peerPort()));
        if (userId.isEmpty() || raw->requestUrl().path() != kLivePath) {
            raw->close(QWebSocketProtocol::CloseCodePolicyViolated);
            raw->deleteLater();
            continue;
        }
        connect(raw, &QWebSocket::textMessageReceived, this, [raw](const QString &text) {
            if (text == QLatin1String("ping")) {
                raw->sendTextMessage(QStringLiteral("pong"));
            }
        });
        connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
    }
}

} // namespace vxs

