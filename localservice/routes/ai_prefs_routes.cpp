/*
 * Keeps two records per user in the feature state: the AI preferences and the status of a
 * simulated executor. Preferences pass through the client's own type on their way in, so get
 * returns them in the same form that put stored. The executor's status is stored with the time it
 * was set, and agentStatusOf works out from both, at each call, whether it counts as online.
 */
#include "accounts.h"
#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include "platform/json.h"
#include "service/ai_prefs.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace vxs {

namespace {

// The user's AI preferences, and the test control that plays the user's
// executor.
class AIPrefsRoutes {
public:
    explicit AIPrefsRoutes(ServiceState &state) : m_state(state) {}

    Reply get(const RouteContext &context)
    {
        // A user who has stored nothing gets the defaults, built for this reply and not saved.
        return Reply::json(m_state.features().aiPrefs.value(context.user().id, vx::AIPrefs().toJson()));
    }

    // Read by the client's own rules: what it leaves out takes its default,
    // and the stored record holds all ten keys.
    Reply put(const RouteContext &context)
    {
        const QJsonDocument document = QJsonDocument::fromJson(context.request.body);
        if (!document.isObject()) {
            return invalidBody(QStringLiteral("the body must be a JSON object"));
        }
        vx::AIPrefs prefs;
        // A decoding error becomes an invalid-body reply before anything is stored, so the earlier
        // preferences stay in force.
        try {
            prefs = vx::AIPrefs::fromJson(document.object());
        } catch (const vx::json::DecodeError &error) {
            return invalidBody(error.describe());
        }
        const QJsonObject stored = prefs.toJson();
        m_state.features().aiPrefs.insert(context.user().id, stored);
        return Reply::json(stored);
    }

    // {"userId", "online", "projects", "sessions", "mcp", "version"?,
    // "onlineAfterMs"?}: the executor the service hears from, online only
    // once onlineAfterMs have passed.
    Reply setAgent(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto userId = reader.text("userId", true);
        const auto online = reader.flag("online", true);
        const auto projects = reader.list("projects", true);
        const auto sessions = reader.list("sessions", true);
        const auto mcp = reader.list("mcp", true);
        const auto version = reader.text("version", false);
        const auto after = reader.integer("onlineAfterMs", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Checked before the insert, so no status is kept for an unknown user.
        if (!m_state.accounts().byId(*userId)) {
            return notFound(QStringLiteral("no such user"));
        }
        QJsonObject status{{QStringLiteral("online"), *online}, {QStringLiteral("projects"), *projects},
            {QStringLiteral("sessions"), *sessions}, {QStringLiteral("mcp"), *mcp}};
        if (version) {
            status.insert(QStringLiteral("version"), *version);
        }
        // Replaces the user's earlier status and restarts the wait from now. Without
        // "onlineAfterMs" the wait is 0 and the flag counts at once.
        m_state.features().agents.insert(*userId, {status, nowMillis(), after.value_or(0)});
        return Reply::empty();
    }

private:
    ServiceState &m_state;
};

} // namespace

// No value means that no executor was ever set for the user, which differs from a status whose
// "online" is false.
std::optional<QJsonObject> agentStatusOf(ServiceState &state, const QString &userId)
{
    const auto found = state.features().agents.constFind(userId);
    if (found == state.features().agents.constEnd()) {
        return std::nullopt;
    }
    // Works on a copy, so the stored flag keeps the requested value for later calls.
    QJsonObject status = found->status;
    // Set at 1000 with a wait of 500, the executor is offline at 1499 and online from 1500. A
    // status stored with "online" false stays offline however much time passes.
    const bool online = status.value(QStringLiteral("online")).toBool() && nowMillis() - found->setAt >= found->onlineAfterMs;
    status.insert(QStringLiteral("online"), online);
    return status;
}

void addAIPrefsRoutes(Router &router, Router &adminRouter, ServiceState &state)
{
    auto routes = std::make_shared<AIPrefsRoutes>(state);
    router.add("GET", QStringLiteral("me/ai-prefs"), routes, &AIPrefsRoutes::get);
    router.add("PUT", QStringLiteral("me/ai-prefs"), routes, &AIPrefsRoutes::put);
    // Goes to the administration router, where there is no signed-in account; that is why setAgent
    // takes the user from the body and not from context.user().
    adminRouter.add("PUT", QStringLiteral("__admin/agent"), routes, &AIPrefsRoutes::setAgent);
}

} // namespace vxs
