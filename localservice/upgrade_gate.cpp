/*
 * Accepts TLS connections and peeks at the first request head of each before anything else reads
 * it. incomingConnection sets up the socket with a deadline, and inspect runs on each readyRead
 * until the head is complete or too long. Websocket upgrades go to m_vet, whose verdict act
 * carries out, at once or after a delay. Other requests go straight to handOn, which queues the
 * socket as a pending connection with its bytes still unread.
 */
#include "upgrade_gate.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace vxs {

namespace {

using namespace std::chrono_literals;

// A connection that has not sent a whole request head by then is closed.
constexpr auto kHeadTimeout = 10s;
// Longest request head the gate reads; a longer one is handed on as it is.
constexpr qint64 kMaxHead = 64 * 1024;

} // namespace

bool RequestHead::isWebSocketUpgrade() const
{
    return header("Upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0;
}

QString RequestHead::path() const
{
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c" gives "/a?b".
    const qsizetype query = target.indexOf('?');
    return QUrl::fromPercentEncoding(query < 0 ? target : target.left(query));
}

std::optional<RequestHead> parseRequestHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // The split is at every single space, so a doubled space yields an extra empty part and the
    // head is rejected.
    if (requestLine.size() != 3) {
        return std::nullopt;
    }
    RequestHead result{requestLine.at(0), requestLine.at(1), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty()) {
            break;
        }
        // A colon at position 0 means an empty header name, which is rejected like a line without
        // a colon.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return std::nullopt;
        }
        result.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return result;
}

UpgradeGate::UpgradeGate(Vet vet, QObject *parent) : QSslServer(parent), m_vet(std::move(vet)) {}

void UpgradeGate::incomingConnection(qintptr handle)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(sslConfiguration());

    // The timer is a child of the socket and goes with it. It starts before the encryption does,
    // so the TLS handshake counts against the same ten seconds.
    auto *deadline = new QTimer(socket);
    deadline->setObjectName(QStringLiteral("gateDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [socket] { socket->abort(); });
    deadline->start(kHeadTimeout);

    connect(socket, &QSslSocket::readyRead, this, [this, socket] { inspect(socket); });
    connect(socket, &QSslSocket::disconnected, this, [socket] { socket->deleteLater(); });
    socket->startServerEncryption();
}

void UpgradeGate::inspect(QSslSocket *socket)
{
    const QByteArray seen = socket->peek(kMaxHead);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0 && seen.size() < kMaxHead) {
        return;
    }
    // Stop looking; what follows is the HTTP server's business or ours alone.
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    if (auto *deadline = socket->findChild<QTimer *>(QStringLiteral("gateDeadline"))) {
        deadline->deleteLater();
    }

    // Keeping two bytes past `end` retains the line break of the last header line, so the split
    // ends in an empty line. A head that reached kMaxHead without its end yields no head and is
    // handed on unvetted.
    const auto head = end < 0 ? std::nullopt : parseRequestHead(seen.left(end + 2));
    if (!head || !head->isWebSocketUpgrade()) {
        handOn(socket);
        return;
    }
    const GateVerdict verdict = m_vet(*head, *socket);
    if (verdict.delayMs > 0) {
        // The socket is the timer's context, so a connection deleted during the delay is not acted
        // on.
        QTimer::singleShot(verdict.delayMs, socket, [this, socket, verdict] { act(socket, verdict); });
    } else {
        act(socket, verdict);
    }
}

void UpgradeGate::act(QSslSocket *socket, const GateVerdict &verdict)
{
    switch (verdict.action) {
    case GateVerdict::Action::Pass:
        handOn(socket);
        break;
    case GateVerdict::Action::Answer:
        socket->write(closingResponse(verdict.reply));
        // The close waits until the written answer has gone out, whereas abort below discards
        // whatever is pending.
        socket->disconnectFromHost();
        break;
    case GateVerdict::Action::Drop:
        socket->abort();
        break;
    }
}

void UpgradeGate::handOn(QSslSocket *socket)
{
    // This also removes the handler that deletes the socket on disconnect, so the gate no longer
    // ends its life after handing it on.
    disconnect(socket, nullptr, this, nullptr);
    addPendingConnection(socket);
    // The request is still unread in the socket, and its readyRead has been
    // emitted already; the HTTP server only listens from now on.
    QMetaObject::invokeMethod(
        socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

} // namespace vxs
