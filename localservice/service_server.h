#pragma once

#include "router.h"

#include <QAbstractHttpServer>

namespace vxs {

class FaultPlan;
class ServiceState;

// The HTTP side of the stand-in: every request outside "/__admin" needs a
// valid bearer token, goes through the injected faults and then to the
// route of its method and path. Every failure is answered as
// {"error": ..., "code": ...}.
class ServiceServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    ServiceServer(ServiceState &state, FaultPlan &faults, bool adminEnabled, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Reply answer(const ServiceRequest &request);
    Reply administer(const ServiceRequest &request);

    ServiceState &m_state;
    FaultPlan &m_faults;
    bool m_adminEnabled;
    Router m_router;
    Router m_adminRouter;
};

} // namespace vxs
