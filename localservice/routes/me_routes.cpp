/*
 * Answers questions about the caller: their account, whether their assistant executor is
 * connected, and its status; it also issues executor keys. connections() and agentStatus() both
 * ask agentStatusOf() first and fall back to an offline answer when it has nothing. agentKey()
 * writes a digest into the features of ServiceState, and connections() later reads it there.
 */
#include "accounts.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"
#include "tokens.h"

#include <QJsonArray>

#include <memory>

namespace vxs {

namespace {

// The user's assistant executor. The stand-in runs none, so an executor is
// never online; a user who asked for an executor key has one, offline.
class AccountRoutes {
public:
    explicit AccountRoutes(ServiceState &state) : m_state(state) {}

    Reply me(const RouteContext &context) { return Reply::json(context.user().userJson()); }

    Reply connections(const RouteContext &context)
    {
        QJsonObject answer;
        // There are three outcomes. A known status gives "online" and a "lastSeenAt" set to the
        // time of this request; a key without a status gives just "online": false; with neither,
        // the object has no "agent" at all.
        if (const auto agent = agentStatusOf(m_state, context.user().id)) {
            answer.insert(QStringLiteral("agent"),
                QJsonObject{{QStringLiteral("online"), agent->value(QStringLiteral("online"))},
                    {QStringLiteral("lastSeenAt"), nowMillis()}});
        } else if (m_state.features().agentKeyDigests.contains(context.user().id)) {
            answer.insert(QStringLiteral("agent"), QJsonObject{{QStringLiteral("online"), false}});
        }
        return Reply::json(answer);
    }

    Reply agentStatus(const RouteContext &context)
    {
        if (const auto agent = agentStatusOf(m_state, context.user().id)) {
            return Reply::json(*agent);
        }
        // With no status, the lists are sent empty rather than left out, so a client can go
        // through them without testing for each one.
        return Reply::json(QJsonObject{{QStringLiteral("online"), false}, {QStringLiteral("projects"), QJsonArray()},
            {QStringLiteral("sessions"), QJsonArray()}, {QStringLiteral("mcp"), QJsonArray()}});
    }

    // A new key replaces the user's earlier one; only its digest is kept.
    Reply agentKey(const RouteContext &context)
    {
        const QString key = QStringLiteral("vxa_") + randomToken();
        // The digests are kept by user id, so inserting overwrites the earlier one. The key itself
        // appears just in this reply; a user who loses it has to ask for a new one.
        m_state.features().agentKeyDigests.insert(context.user().id, TokenBook::digest(key));
        return Reply::json(QJsonObject{{QStringLiteral("key"), key}});
    }

private:
    ServiceState &m_state;
};

} // namespace

void addMeRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<AccountRoutes>(state);
    router.add("GET", QStringLiteral("me"), routes, &AccountRoutes::me);
    router.add("GET", QStringLiteral("me/connections"), routes, &AccountRoutes::connections);
    router.add("GET", QStringLiteral("agent/status"), routes, &AccountRoutes::agentStatus);
    router.add("POST", QStringLiteral("agent/key"), routes, &AccountRoutes::agentKey);
}

} // namespace vxs
