/*
 * Admits websocket connections and sends events to those on kLivePath. vet judges the handshake
 * first and notes an admitted peer in m_admitted; once the server has upgraded the socket, accept
 * takes that note and moves it to m_connections, which listeners and deliver read. Note and speech
 * sockets go to their own hubs instead. closeRevoked searches both tables, so a revoked token
 * loses its open sockets and its pending handshakes.
 */
#include "live_hub.h"

#include "collab_hub.h"
#include "faults.h"
#include "service_state.h"
#include "speech_hub.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QWebSocket>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcLive, "dev.tarno.vellumix.localservice.live")

const QString kLivePath = QStringLiteral("/me/ws");

// Links the two steps of a connection: vet and accept see different socket objects but the same
// peer address and port. The port is needed because several clients can share one address.
QString peerKey(const QHostAddress &address, quint16 port)
{
    return address.toString() + QLatin1Char('|') + QString::number(port);
}

} // namespace

LiveHub::LiveHub(ServiceState &state, FaultPlan &faults, QAbstractHttpServer &server, QObject *parent)
    : QObject(parent), m_state(state), m_faults(faults), m_server(server)
{
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this, &LiveHub::accept);
    // The callback captures `this`, so it may run only while the hub exists.
    m_state.tokens().onRevoked = [this](const QByteArray &tokenDigest) { closeRevoked(tokenDigest); };
}

GateVerdict LiveHub::vet(const RequestHead &head, const QSslSocket &socket)
{
    GateVerdict verdict;
    const QString path = head.path();
    // Faults come before the other checks, so they can hit any path, and a websocket handshake is
    // a GET. A drop wins over a status. With neither, the delay stays in the verdict: a fault with
    // only delayMs 200 goes on to the ordinary checks and keeps those 200 ms.
    if (const auto fault = m_faults.take(path, QStringLiteral("GET"))) {
        verdict.delayMs = fault->delayMs;
        if (fault->drop) {
            verdict.action = GateVerdict::Action::Drop;
            return verdict;
        }
        if (fault->status) {
            verdict.action = GateVerdict::Action::Answer;
            verdict.reply = Reply::error(*fault->status, fault->code, QStringLiteral("injected fault"));
            return verdict;
        }
    }
    // Note and speech paths return without an entry in m_admitted; accept hands them over before
    // it looks for one.
    if (m_collab && CollabHub::isNotePath(path)) {
        // A refused ticket is told by a close code the page understands, so
        // the ticket is checked once the connection is a websocket.
        if (!m_collab->available()) {
            qCWarning(lcLive) << "a note socket was refused: the document process is not running";
            verdict.action = GateVerdict::Action::Answer;
            verdict.reply = Reply::error(
                503, QStringLiteral("documents_unavailable"), QStringLiteral("collaboration is unavailable"));
        }
        return verdict;
    }
    // A speech session's key travels in its first frame.
    if (m_speech && SpeechHub::isSpeechPath(path)) {
        return verdict;
    }
    if (path != kLivePath) {
        verdict.action = GateVerdict::Action::Answer;
        verdict.reply = Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found"));
        return verdict;
    }
    // Checked before the upgrade, while a plain HTTP answer with a status can still be given.
    const auto bearer = m_state.tokens().authenticate(head.header("Authorization"));
    if (!bearer) {
        verdict.action = GateVerdict::Action::Answer;
        verdict.reply = Reply::error(401, QStringLiteral("unauthorized"), QStringLiteral("missing or invalid token"));
        verdict.reply.headers.emplaceBack(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
        return verdict;
    }
    // The digest is kept beside the user so that closeRevoked can find what this one token opened
    // and leave the user's other tokens alone.
    m_admitted.insert(peerKey(socket.peerAddress(), socket.peerPort()), Listener{bearer->account->id, bearer->digest});
    return verdict;
}

QSet<QString> LiveHub::listeners() const
{
    // A set, so a user with several open sockets is listed once.
    QSet<QString> users;
    for (const Listener &listener : m_connections) {
        users.insert(listener.userId);
    }
    return users;
}

void LiveHub::deliver(const QString &userId, const QList<QJsonObject> &events)
{
    // The table is keyed by socket, so it is searched whole; each socket of the user gets all the
    // events in order.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it.value().userId != userId) {
            continue;
        }
        for (const QJsonObject &event : events) {
            it.key()->sendTextMessage(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
        }
    }
}

void LiveHub::closeRevoked(const QByteArray &tokenDigest)
{
    if (m_collab) {
        m_collab->closeRevoked(tokenDigest);
    }
    // A handshake admitted with the token but not upgraded yet is refused
    // when it arrives.
    m_admitted.removeIf([&tokenDigest](const auto &admitted) { return admitted.value().tokenDigest == tokenDigest; });
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it.value().tokenDigest != tokenDigest) {
            ++it;
            continue;
        }
        // The entry is erased before the close, because close() can lead to the disconnected
        // handler, which removes from m_connections and would upset the iteration.
        QWebSocket *socket = it.key();
        it = m_connections.erase(it);
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("token revoked"));
    }
}

void LiveHub::accept()
{
    // Takes all pending sockets, as more than one may be waiting when the signal is handled.
    while (auto socket = m_server.nextPendingWebSocketConnection()) {
        // Ownership leaves the smart pointer here; a socket that stays with this hub gets it as
        // parent below.
        QWebSocket *raw = socket.release();
        if (m_collab && CollabHub::isNotePath(raw->requestUrl().path())) {
            m_collab->adopt(raw);
            continue;
        }
        if (m_speech && SpeechHub::isSpeechPath(raw->requestUrl().path())) {
            m_speech->adopt(raw);
            continue;
        }
        raw->setParent(this);
        // Only a handshake the gate admitted gets through; an upgrade that
        // came later on a kept-alive connection never met the gate.
        const Listener admitted = m_admitted.take(peerKey(raw->peerAddress(), raw->peerPort()));
        // take() removes the entry, so one admission serves one socket. Without an entry it gives
        // a default Listener, whose empty userId leads to the refusal.
        if (admitted.userId.isEmpty() || raw->requestUrl().path() != kLivePath) {
            raw->close(QWebSocketProtocol::CloseCodePolicyViolated);
            raw->deleteLater();
            continue;
        }
        m_connections.insert(raw, admitted);
        connect(raw, &QWebSocket::textMessageReceived, this, [raw](const QString &text) {
            if (text == QLatin1String("ping")) {
                raw->sendTextMessage(QStringLiteral("pong"));
            }
        });
        // After closeRevoked the entry is already gone and remove() does nothing. The socket is
        // deleted later because it is still emitting this signal.
        connect(raw, &QWebSocket::disconnected, this, [this, raw] {
            m_connections.remove(raw);
            raw->deleteLater();
        });
    }
}

} // namespace vxs
