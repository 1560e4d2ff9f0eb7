#pragma once

#include "upgrade_gate.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>

class QAbstractHttpServer;
class QWebSocket;

namespace vxs {

class CollabHub;
class FaultPlan;
class SpeechHub;
class ServiceState;

// The live-events endpoint "/me/ws". The gate asks vet() about every
// websocket upgrade (those to a note's socket pass on to the collaboration
// hub, which checks their tickets once upgraded); the hub then keeps the connections the HTTP server
// upgraded, one per admitted handshake, answers "pong" to "ping", sends each
// user's connections their events, and closes the connections of a token as
// soon as it is revoked.
class LiveHub final : public QObject {
    Q_OBJECT
public:
    LiveHub(ServiceState &state, FaultPlan &faults, QAbstractHttpServer &server, QObject *parent = nullptr);

    // Upgrades to a note's socket go to `collab`.
    void setCollabHub(CollabHub *collab) { m_collab = collab; }
    // Upgrades to the speech path go to `speech`.
    void setSpeechHub(SpeechHub *speech) { m_speech = speech; }

    GateVerdict vet(const RequestHead &head, const QSslSocket &socket);

    // The users with at least one open connection.
    QSet<QString> listeners() const;
    // Sends the events, in order, to every open connection of the user.
    void deliver(const QString &userId, const QList<QJsonObject> &events);

private:
    // Who an admitted handshake signed in: the user and the token's digest.
    struct Listener {
        QString userId;
        QByteArray tokenDigest;
    };

    void accept();
    void closeRevoked(const QByteArray &tokenDigest);

    ServiceState &m_state;
    FaultPlan &m_faults;
    QAbstractHttpServer &m_server;
    CollabHub *m_collab = nullptr;
    SpeechHub *m_speech = nullptr;
    // Admitted handshakes, by peer address and port.
    QHash<QString, Listener> m_admitted;
    QHash<QWebSocket *, Listener> m_connections;
};

} // namespace vxs
