#include "service_server.h"

#include "faults.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcService, "dev.tarno.vellumix.localservice")

const QString kAdminSegment = QStringLiteral("__admin");

void write(QHttpServerResponder &responder, const Reply &reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers) {
        responder.writeHeader(name, value);
    }
    if (reply.status != 204) {
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    }
    responder.writeBody(reply.body);
}

bool changesState(const QByteArray &method)
{
    return method != "GET" && method != "HEAD";
}

} // namespace

ServiceServer::ServiceServer(ServiceState &state, FaultPlan &faults, bool adminEnabled, QObject *parent)
    : QAbstractHttpServer(parent), m_state(state), m_faults(faults), m_adminEnabled(adminEnabled)
{
    addMeRoutes(m_router, m_state);
    addNotesRoutes(m_router, m_state);
    addAdminRoutes(m_adminRouter, m_faults);
}

bool ServiceServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    const ServiceRequest request = ServiceRequest::from(httpRequest);
    // A websocket upgrade that reaches this point has passed the gate; the
    // server upgrades the connection when nothing was written to it.
    if (request.header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return true;
    }
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(httpRequest, socket));

    if (!request.segments.isEmpty() && request.segments.first() == kAdminSegment) {
        write(*responder, administer(request));
        return true;
    }

    const auto fault = m_faults.take(request.path);
    const QPointer<QTcpSocket> connection(socket);
    const auto respond = [this, request, responder, connection, fault] {
        if (!connection) {
            return;
        }
        if (fault && fault->drop) {
            connection->abort();
            return;
        }
        if (fault && fault->status) {
            write(*responder,
                Reply::error(*fault->status, QStringLiteral("injected_fault"), QStringLiteral("injected fault")));
            return;
        }
        write(*responder, answer(request));
    };
    if (fault && fault->delayMs > 0) {
        QTimer::singleShot(fault->delayMs, this, respond);
    } else {
        respond();
    }
    return true;
}

void ServiceServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    write(*std::make_unique<QHttpServerResponder>(makeResponder(request, socket)),
        Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found")));
}

Reply ServiceServer::answer(const ServiceRequest &request)
{
    const Account *account = m_state.accounts().authenticate(request.header("Authorization"));
    if (!account) {
        Reply reply = Reply::error(401, QStringLiteral("unauthorized"), QStringLiteral("missing or invalid token"));
        reply.headers.emplaceBack(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
        return reply;
    }
    Reply reply = m_router.dispatch(request, account);
    if (changesState(request.method) && reply.status / 100 == 2) {
        QString error;
        if (!m_state.save(&error)) {
            qCWarning(lcService) << "cannot write the data file:" << error;
            return Reply::error(500, QStringLiteral("storage_failed"), QStringLiteral("cannot store the change"));
        }
    }
    return reply;
}

Reply ServiceServer::administer(const ServiceRequest &request)
{
    if (!m_adminEnabled) {
        return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found"));
    }
    if (!request.remoteAddress.isLoopback()) {
        return Reply::error(403, QStringLiteral("forbidden"), QStringLiteral("administration is local only"));
    }
    return m_adminRouter.dispatch(request, nullptr);
}

} // namespace vxs
