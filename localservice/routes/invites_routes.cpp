/*
 * Lists the invitations waiting for the caller and takes the answer to one of them. The path gives
 * the kind, the id and the answer; from these, answer() picks the invitation list and member list
 * of one note or folder in ServiceState. The invitation is removed first, and only an accepted one
 * then adds the caller to the members.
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

class InvitesRoutes {
public:
    explicit InvitesRoutes(ServiceState &state) : m_state(state) {}

    Reply list(const RouteContext &context)
    {
        QJsonArray invites;
        for (const QJsonObject &invite : m_state.pendingInvites(context.user())) {
            invites.append(invite);
        }
        return Reply::json(QJsonObject{{QStringLiteral("invites"), invites}});
    }

    // Accepting makes the user a member; declining only drops the invitation.
    Reply answer(const RouteContext &context)
    {
        const QString &kind = context.param(0);
        const QString &id = context.param(1);
        const QString &answer = context.param(2);
        const bool accept = answer == QLatin1String("accept");
        // Other words are turned away before any invitation is touched.
        if (!accept && answer != QLatin1String("decline")) {
            return notFound(QStringLiteral("not found"));
        }
        const Account &user = context.user();
        QList<Invitation> *invitations = nullptr;
        QStringList *members = nullptr;
        // Stays null for a note, which is how the steps below that concern folders alone are
        // skipped.
        StoredFolder *folder = nullptr;
        if (kind == QLatin1String("note")) {
            if (StoredNote *note = m_state.notes().find(id)) {
                invitations = &note->invites;
                members = &note->memberIds;
            }
        } else if (kind == QLatin1String("folder")) {
            if ((folder = m_state.folders().find(id))) {
                invitations = &folder->invites;
                members = &folder->memberIds;
            }
        }
        // removeInvitation() is both the test and the change: it fails when nothing is waiting for
        // this e-mail address, so answering twice gives 404 the second time. An unknown kind or id
        // leaves the pointer null and ends here too.
        if (!invitations || !removeInvitation(*invitations, user.email)) {
            return notFound(QStringLiteral("no such invitation"));
        }
        // `members` was set together with `invitations`, so it is not null here. The test keeps a
        // user who is already a member from being listed, and logged as joined, twice.
        if (accept && !members->contains(user.id)) {
            members->append(user.id);
            if (folder) {
                m_state.logFolderActivity(QStringLiteral("joined"), user.id, *folder, nowMillis());
            }
        }
        // Declining counts as a change as well, since the folder's invitation list became shorter.
        if (folder) {
            folder->touch(nowMillis());
        }
        return Reply::empty();
    }

private:
    ServiceState &m_state;
};

} // namespace

void addInvitesRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<InvitesRoutes>(state);
    router.add("GET", QStringLiteral("invites"), routes, &InvitesRoutes::list);
    router.add("POST", QStringLiteral("invites/{kind}/{id}/{answer}"), routes, &InvitesRoutes::answer);
}

} // namespace vxs
