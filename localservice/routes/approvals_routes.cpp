/*
 * Holds the assistant's requests in one JSON array per user until that user decides on them. A
 * test adds a request with seed, the user sees it through list, and decide takes it out and notes
 * the outcome in a single list shared by all users, which decisions returns. The two test controls
 * sit on the administration router and so cannot use the signed-in account.
 */
#include "accounts.h"
#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>

#include <memory>

namespace vxs {

namespace {

class ApprovalsRoutes {
public:
    explicit ApprovalsRoutes(ServiceState &state) : m_state(state) {}

    Reply list(const RouteContext &context)
    {
        // A user without requests gets an empty array.
        return Reply::json(
            QJsonObject{{QStringLiteral("approvals"), m_state.features().approvals.value(context.user().id)}});
    }

    // A decision ends the request: it leaves the pending list and is kept
    // with the decisions.
    Reply decide(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto decision = reader.text("decision", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Checked before the lookup, so a wrong word leaves the request pending and can be
        // followed by a proper decision.
        if (*decision != QLatin1String("approve") && *decision != QLatin1String("deny")) {
            return invalidBody(QStringLiteral("\"decision\" must be \"approve\" or \"deny\""));
        }
        const QString &id = context.param(0);
        // A reference, so that the removal below changes the stored list. Only the caller's own
        // requests are searched: the id of another user's request gives the same "no such request"
        // as an unknown one.
        QJsonArray &pending = m_state.features().approvals[context.user().id];
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                // Removing shifts the later elements down, which does no harm as the loop ends
                // here. A second decision on the same id no longer finds it and gets the not-found
                // reply.
                pending.removeAt(i);
                m_state.features().approvalDecisions.append(
                    QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("decision"), *decision}});
                return Reply::empty();
            }
        }
        return notFound(QStringLiteral("no such request"));
    }

    // The test control: a request of the assistant for a user.
    Reply seed(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto userId = reader.text("userId", true);
        const auto kind = reader.text("kind", true);
        const auto noteId = reader.text("noteId", true);
        const auto blockId = reader.text("blockId", false);
        const auto text = reader.text("text", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Without this check the append below would start a list for a user who does not exist.
        if (!m_state.accounts().byId(*userId)) {
            return notFound(QStringLiteral("no such user"));
        }
        // The service sets id and time itself and returns both, so that a test can recognise the
        // request in the list and decide on it by id.
        const QString id = newId();
        const qint64 createdAt = nowMillis();
        QJsonObject request{{QStringLiteral("id"), id}, {QStringLiteral("kind"), *kind},
            {QStringLiteral("noteId"), *noteId}, {QStringLiteral("text"), *text},
            {QStringLiteral("createdAt"), createdAt}};
        // "blockId" is left out of the request when not given, not stored as empty.
        if (blockId) {
            request.insert(QStringLiteral("blockId"), *blockId);
        }
        // Appending keeps the list in the order of arrival, and the first use for a user creates
        // the list.
        m_state.features().approvals[*userId].append(request);
        return Reply::json(201, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("createdAt"), createdAt}});
    }

    Reply decisions(const RouteContext &) { return Reply::json(m_state.features().approvalDecisions); }

private:
    ServiceState &m_state;
};

} // namespace

void addApprovalsRoutes(Router &router, Router &adminRouter, ServiceState &state)
{
    auto routes = std::make_shared<ApprovalsRoutes>(state);
    router.add("GET", QStringLiteral("agent/approvals"), routes, &ApprovalsRoutes::list);
    router.add("POST", QStringLiteral("agent/approvals/{id}"), routes, &ApprovalsRoutes::decide);
    adminRouter.add("POST", QStringLiteral("__admin/approvals"), routes, &ApprovalsRoutes::seed);
    adminRouter.add("GET", QStringLiteral("__admin/approvals/decisions"), routes, &ApprovalsRoutes::decisions);
}

} // namespace vxs
