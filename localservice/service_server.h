#pragma once

#include "collab_hub.h"
#include "router.h"

#include <QAbstractHttpServer>
#include <QJsonObject>

#include <functional>
#include <utility>

namespace vxs {

class FaultPlan;
class LiveHub;
class ServiceState;

// The HTTP side of the stand-in: every request outside "/__admin" and the
// sign-in pages needs a valid bearer token, goes through the injected faults
// and then to the route of its method and path. Every failure is answered as
// {"error": ..., "code": ...}. After a change, each user with a live
// connection is sent the events of what changed for them.
class ServiceServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    ServiceServer(ServiceState &state, FaultPlan &faults, bool adminEnabled, QObject *parent = nullptr);

    void setLiveHub(LiveHub *hub) { m_hub = hub; }
    // Content changes made through REST become edits of the notes' documents,
    // and a document's new text becomes its note's content.
    void setCollabHub(CollabHub *collab);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // A reply and the live events it causes, by user.
    struct Outcome {
        Reply reply;
        QList<std::pair<QString, QList<QJsonObject>>> events;
    };

    Outcome answer(const ServiceRequest &request);
    Outcome administer(const ServiceRequest &request);
    // Dispatches the request; a change that succeeded is stored and turned
    // into the events of the users listening.
    Outcome change(const Router &router, const ServiceRequest &request, const Account *account);
    // Applies one change: a change that succeeded is stored and turned into
    // the events of the users listening; a change made through REST reaches
    // the notes' documents (one that came from a document does not go back).
    Outcome commit(const std::function<Reply()> &apply, bool fromDocument);
    // A note's stored document now reads as `lines` tell: a new preview
    // changes the note's content as an edit in the editor changes it, and
    // the note remembers what its document read; the note's tasks take the
    // ids of their blocks in the document.
    void takeDocument(const QString &noteId, const CollabHub::DocumentLines &lines);
    void publish(const Outcome &outcome);

    ServiceState &m_state;
    FaultPlan &m_faults;
    bool m_adminEnabled;
    LiveHub *m_hub = nullptr;
    CollabHub *m_collab = nullptr;
    Router m_router;
    Router m_publicRouter;
    Router m_adminRouter;
};

} // namespace vxs
