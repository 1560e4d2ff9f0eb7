#pragma once

#include "upgrade_gate.h"

#include <QHash>
#include <QObject>

class QAbstractHttpServer;

namespace vxs {

class FaultPlan;
class ServiceState;

// The live-events endpoint "/me/ws". The gate asks vet() about every
// websocket upgrade; the hub then keeps the connections the HTTP server
// upgraded, one per admitted handshake, and answers "pong" to "ping".
class LiveHub final : public QObject {
    Q_OBJECT
public:
    LiveHub(ServiceState &state, FaultPlan &faults, QAbstractHttpServer &server, QObject *parent = nullptr);

    GateVerdict vet(const RequestHead &head, const QSslSocket &socket);

private:
    void accept();

    ServiceState &m_state;
    FaultPlan &m_faults;
    QAbstractHttpServer &m_server;
    // Admitted handshakes, by peer address and port, to their user's id.
    QHash<QString, QString> m_admitted;
};

} // namespace vxs
