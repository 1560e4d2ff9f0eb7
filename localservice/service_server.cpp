/*
 * Answers HTTP requests from three route tables: public paths, paths that need a token, and
 * administration. Outside administration, a request first meets any planned fault, then
 * authentication, then its handler. Handlers that may change state run inside commit, which
 * compares the state before and after, saves it and collects the events for each listening user.
 * Changes from a collaborative document take the same way through takeDocument. Events are
 * published only after the reply was written.
 */
#include "service_server.h"

#include "collab_hub.h"
#include "faults.h"
#include "live_hub.h"
#include "live_view.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcService, "dev.tarno.vellumix.localservice")

const QString kAdminSegment = QStringLiteral("__admin");

// Whether both lists hold the same blocks in the same order under the same
// parents.
bool sameIdentity(const QList<TaskBlock> &a, const QList<TaskBlock> &b)
{
    // Passing both ends makes lists of different length unequal; text or state of the tasks plays
    // no part.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const TaskBlock &x, const TaskBlock &y) {
        return x.blockId == y.blockId && x.parentId == y.parentId;
    });
}

void write(QHttpServerResponder &responder, const Reply &reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers) {
        responder.writeHeader(name, value);
    }
    // A 204 has no body, and HTTP forbids a Content-Length on it.
    if (reply.status != 204) {
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    }
    responder.writeBody(reply.body);
}

// Writes the status line and headers at once and the body's pieces as their
// time comes, then closes the connection, which ends the body.
void writeStream(const QPointer<QTcpSocket> &connection, const Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    connection->write(head);
    // A copy, because the timers run after the caller's reply is gone.
    const StreamedBody stream = *reply.stream;
    auto next = std::make_shared<std::function<void(qsizetype)>>();
    *next = [connection, stream, next](qsizetype index) {
        if (!connection) {
            return;
        }
        // With no pieces this is reached right after the stall, and the connection closes with an
        // empty body.
        if (index == stream.pieces.size()) {
            connection->disconnectFromHost();
            return;
        }
        connection->write(stream.pieces.at(index));
        connection->flush();
        // The connection is the timer's context, so its destruction cancels the step. The delay
        // also runs after the last piece: a stall of 100 and a delay of 50 write three pieces at
        // 100, 150 and 200 ms and close at 250.
        QTimer::singleShot(stream.delayMs, connection, [next, index] { (*next)(index + 1); });
    };
    QTimer::singleShot(stream.stallMs, connection, [next] { (*next)(0); });
}

// Any method but these two is treated as a change, and so pays for the snapshots and the save in
// commit.
bool changesState(const QByteArray &method)
{
    return method != "GET" && method != "HEAD";
}

} // namespace

// Which router a route is added to decides who may call it: m_router needs a token, m_publicRouter
// does not, and m_adminRouter is reached only below "__admin". State and faults are kept by
// reference and must outlive the server.
ServiceServer::ServiceServer(ServiceState &state, FaultPlan &faults, bool adminEnabled, QObject *parent)
    : QAbstractHttpServer(parent), m_state(state), m_faults(faults), m_adminEnabled(adminEnabled)
{
    addMeRoutes(m_router, m_state);
    addAuthRoutes(m_router, m_publicRouter, m_state);
    addMeetRoutes(m_router, m_publicRouter);
    addNotesRoutes(m_router, m_state);
    addFoldersRoutes(m_router, m_state);
    addProjectsRoutes(m_router, m_adminRouter, m_state);
    addInvitesRoutes(m_router, m_state);
    addTasksRoutes(m_router, m_state);
    addActivityRoutes(m_router, m_state);
    addApprovalsRoutes(m_router, m_adminRouter, m_state);
    addFeaturesRoutes(m_router, m_adminRouter, m_state);
    addFilesRoutes(m_router, m_state);
    addAdminRoutes(m_adminRouter, m_faults, m_state);
    addUpdatesRoutes(m_publicRouter, m_adminRouter);
    addSpeechRoutes(m_adminRouter, m_state);
    addCopilotRoutes(m_router, m_adminRouter, m_state);
    addAIPrefsRoutes(m_router, m_adminRouter, m_state);
}

bool ServiceServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    const ServiceRequest request = ServiceRequest::from(httpRequest);
    // A websocket upgrade that reaches this point has passed the gate; the
    // server upgrades the connection when nothing was written to it.
    if (request.header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Shared because the responder cannot be copied, while the closure that writes to it is copied
    // into a timer when the answer is delayed.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(httpRequest, socket));

    // Handled before the fault plan is asked, so administration requests neither suffer a fault
    // nor use one up.
    if (!request.segments.isEmpty() && request.segments.first() == kAdminSegment) {
        const Outcome outcome = administer(request);
        write(*responder, outcome.reply);
        publish(outcome);
        return true;
    }

    const auto fault = m_faults.take(request.path, QString::fromLatin1(request.method).toUpper());
    const QPointer<QTcpSocket> connection(socket);
    // Captures the request by value, since the server's own object may be gone when a delay ends.
    // If the client has left by then, the request is not carried out at all.
    const auto respond = [this, request, responder, connection, fault] {
        if (!connection) {
            return;
        }
        // A drop outranks a status, and both return before the handler runs, so a faulted request
        // changes nothing.
        if (fault && fault->drop) {
            connection->abort();
            return;
        }
        if (fault && fault->status) {
            write(*responder,
                Reply::error(*fault->status, fault->code, QStringLiteral("injected fault")));
            return;
        }
        const Outcome outcome = answer(request);
        if (outcome.reply.stream) {
            writeStream(connection, outcome.reply);
        } else {
            write(*responder, outcome.reply);
        }
        publish(outcome);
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

ServiceServer::Outcome ServiceServer::answer(const ServiceRequest &request)
{
    // Looks at the path alone, so a public path skips authentication whatever its method.
    if (m_publicRouter.knows(request.segments)) {
        return change(m_publicRouter, request, nullptr);
    }
    const auto bearer = m_state.tokens().authenticate(request.header("Authorization"));
    if (!bearer) {
        Reply reply = Reply::error(401, QStringLiteral("unauthorized"), QStringLiteral("missing or invalid token"));
        reply.headers.emplaceBack(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
        return {reply, {}};
    }
    return change(m_router, request, bearer->account);
}

ServiceServer::Outcome ServiceServer::administer(const ServiceRequest &request)
{
    // Checked before the address: while administration is off, local and remote callers alike get
    // the 404 of an unknown path.
    if (!m_adminEnabled) {
        return {Reply::error(404, QStringLiteral("not_found"), QStringLiteral("not found")), {}};
    }
    if (!request.remoteAddress.isLoopback()) {
        return {Reply::error(403, QStringLiteral("forbidden"), QStringLiteral("administration is local only")), {}};
    }
    return change(m_adminRouter, request, nullptr);
}

// Reads go straight to the router, without snapshots, events or a save.
ServiceServer::Outcome ServiceServer::change(const Router &router, const ServiceRequest &request, const Account *account)
{
    if (!changesState(request.method)) {
        return {router.dispatch(request, account), {}};
    }
    return commit([&] { return router.dispatch(request, account); }, false);
}

// Runs `apply` between two views of the state and derives the events from their difference, so
// handlers need not announce what they changed. `fromDocument` tells the collaboration hub where
// the change came from and selects the later save.
ServiceServer::Outcome ServiceServer::commit(const std::function<Reply()> &apply, bool fromDocument)
{
    // Taken once, so that both views cover the same users even if someone connects meanwhile.
    const QSet<QString> listeners = m_hub ? m_hub->listeners() : QSet<QString>();
    const LiveView before = takeView(m_state, listeners);
    const ContentSnapshot contentBefore = m_collab ? takeContent(m_state) : ContentSnapshot();
    Outcome outcome{apply(), {}};
    // A refusal is neither saved nor published, so `apply` must refuse before it changes anything.
    // The division keeps the first digit: 204 gives 2, 404 gives 4.
    if (outcome.reply.status / 100 != 2) {
        return outcome;
    }
    const LiveView after = takeView(m_state, listeners);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QList<QJsonObject> events = eventsBetween(before.value(it.key()), it.value());
        if (!events.isEmpty()) {
            outcome.events.append({it.key(), events});
        }
    }
    if (m_collab) {
        m_collab->afterChange(contentBefore, !fromDocument);
    }
    // What a page's document changed has no one waiting for its answer: its
    // write may follow, in order. A request's change is on disk before its
    // answer.
    if (fromDocument) {
        m_state.saveSoon();
        return outcome;
    }
    // The reply is replaced when the write fails, so a client is not told of success for a change
    // that is not on disk.
    QString error;
    if (!m_state.save(&error)) {
        qCWarning(lcService) << "cannot write the data file:" << error;
        outcome.reply = Reply::error(500, QStringLiteral("storage_failed"), QStringLiteral("cannot store the change"));
    }
    return outcome;
}

// The callback holds this server, so the hub must not call it after the server is gone. Passing
// null makes commit skip the content snapshot.
void ServiceServer::setCollabHub(CollabHub *collab)
{
    m_collab = collab;
    if (m_collab) {
        m_collab->onDocument = [this](const QString &noteId, const CollabHub::DocumentLines &lines) {
            takeDocument(noteId, lines);
        };
    }
}

// Brings a note in line with its document. Equal previews leave at most block ids to settle; a
// different one replaces the note's content, but only if the document was told the preview.
void ServiceServer::takeDocument(const QString &noteId, const CollabHub::DocumentLines &lines)
{
    StoredNote *stored = m_state.notes().find(noteId);
    if (!stored) {
        return;
    }
    const QString &preview = lines.preview;
    if (lines.blockIds) {
        // Stored with the preview they belong to, so they can be matched to it later.
        stored->documentBlockIds = StoredNote::DocumentBlockIds{preview, *lines.blockIds};
    }
    if (stored->preview == preview) {
        // A change made through REST reached the document.
        if (lines.previewTold && stored->documentPreview != preview) {
            stored->documentPreview = preview;
            m_state.saveSoon();
        }
        // The tasks take the ids the document gives their blocks.
        const qint64 now = nowMillis();
        // A trial run on the current tasks: if no block or parent id would change, the commit and
        // its snapshots are spared.
        if (!lines.blockIds || sameIdentity(stored->tasks, reconcileTasks(preview, stored->tasks, now, *lines.blockIds))) {
            return;
        }
        publish(commit(
            [&] {
                m_state.notes().find(noteId)->setPreview(preview, now);
                return Reply::empty();
            },
            true));
        return;
    }
    // Ids of a document whose preview the note does not show (a change made
    // through REST is on its way there) wait for that preview.
    if (!lines.previewTold) {
        return;
    }
    const Outcome outcome = commit(
        [&] {
            // Looked up again inside the commit; the 404 makes commit return without saving or
            // sending events.
            StoredNote *note = m_state.notes().find(noteId);
            if (!note) {
                return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("note not found"));
            }
            note->setContent(preview, nowMillis());
            note->documentPreview = preview;
            return Reply::empty();
        },
        true);
    publish(outcome);
}

void ServiceServer::publish(const Outcome &outcome)
{
    if (!m_hub) {
        return;
    }
    for (const auto &[userId, events] : outcome.events) {
        m_hub->deliver(userId, events);
    }
}

} // namespace vxs
