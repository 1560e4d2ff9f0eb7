#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>

#include <memory>

namespace vxs {

namespace {

Reply folderNotFound()
{
    return notFound(QStringLiteral("folder not found"));
}

class FoldersRoutes {
public:
    explicit FoldersRoutes(ServiceState &state) : m_state(state) {}

    Reply list(const RouteContext &context)
    {
        QJsonArray folders;
        for (const StoredFolder *folder : m_state.foldersVisibleTo(context.user().id)) {
            folders.append(m_state.folderJson(*folder, context.user()));
        }
        return Reply::json(QJsonObject{{QStringLiteral("folders"), folders}});
    }

    Reply rename(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        BodyReader reader(context.request.body);
        const auto name = reader.text("name", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (name->trimmed().isEmpty()) {
            return invalidBody(QStringLiteral("\"name\" must not be empty"));
        }
        const qint64 now = nowMillis();
        folder->name = *name;
        folder->touch(now);
        // The project sticky carries the project's name as its title.
        if (StoredNote *mother = folder->motherNoteId ? m_state.notes().find(*folder->motherNoteId) : nullptr) {
            mother->setPreview(renamedPreview(mother->preview, mother->isBoard(), *name), now);
            mother->contentUpdatedAt = now;
        }
        return Reply::json(m_state.folderJson(*folder, context.user()));
    }

    Reply remove(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        if (folder->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner deletes a folder"));
        }
        m_state.removeFolder(folder->id);
        return Reply::empty();
    }

    Reply ensureProjectSticky(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        if (!folder->motherNoteId || !m_state.notes().find(*folder->motherNoteId)) {
            m_state.createProjectSticky(*folder, nowMillis());
        }
        return Reply::json(m_state.folderJson(*folder, context.user()));
    }

    Reply invite(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        if (folder->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner invites"));
        }
        BodyReader reader(context.request.body);
        const auto email = reader.text("email", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        const QString address = email->trimmed();
        if (!address.contains(QLatin1Char('@'))) {
            return Reply::error(400, QStringLiteral("invalid_email"), QStringLiteral("not an e-mail address"));
        }
        const Account *invitee = m_state.accounts().byEmail(address);
        const bool member = invitee && folder->isVisibleTo(invitee->id);
        if (!member && !findInvitation(folder->invites, address)) {
            const qint64 now = nowMillis();
            folder->invites.append(Invitation{address, context.user().id, now});
            folder->touch(now);
        }
        return Reply::json(m_state.folderJson(*folder, context.user()));
    }

    Reply removeMember(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        if (folder->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner removes members"));
        }
        const QString &who = context.param(1);
        if (folder->memberIds.removeAll(who) == 0 && !removeInvitation(folder->invites, who)) {
            return notFound(QStringLiteral("no such member or invitation"));
        }
        folder->touch(nowMillis());
        return Reply::json(m_state.folderJson(*folder, context.user()));
    }

private:
    StoredFolder *visible(const RouteContext &context)
    {
        return m_state.visibleFolder(context.param(0), context.user().id);
    }

    ServiceState &m_state;
};

} // namespace

void addFoldersRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<FoldersRoutes>(state);
    router.add("GET", QStringLiteral("folders"), routes, &FoldersRoutes::list);
    router.add("PATCH", QStringLiteral("folders/{id}"), routes, &FoldersRoutes::rename);
    router.add("DELETE", QStringLiteral("folders/{id}"), routes, &FoldersRoutes::remove);
    router.add("POST", QStringLiteral("folders/{id}/project-sticky"), routes, &FoldersRoutes::ensureProjectSticky);
    router.add("POST", QStringLiteral("folders/{id}/members"), routes, &FoldersRoutes::invite);
    router.add("DELETE", QStringLiteral("folders/{id}/members/{member}"), routes, &FoldersRoutes::removeMember);
}

} // namespace vxs
