/*
 * Lists, renames, deletes and shares folders. Handlers for a single folder start at visible(),
 * which looks the id up on behalf of the caller, so an unknown folder and a hidden one give the
 * same 404. They then change the StoredFolder in place inside ServiceState, and except for a
 * delete they reply with the folder's JSON as built for the caller. Sharing is worked out by
 * inviteToShare() and removeFromShare(), whose results both pass through answer().
 */
#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "routes/sharing.h"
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

    // Whoever can see the folder may rename it; remove() is stricter and asks for the owner.
    Reply rename(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        BodyReader reader(context.request.body);
        const auto name = reader.text("name", true);
        // `name` may be dereferenced only after this check, since a missing or wrong field leaves
        // it empty.
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Trimming serves the check alone: "   " is refused, while " Trip " is stored with its
        // spaces.
        if (name->trimmed().isEmpty()) {
            return invalidBody(QStringLiteral("\"name\" must not be empty"));
        }
        // One time is taken for both changes, so the folder and its project sticky carry the same
        // moment.
        const qint64 now = nowMillis();
        folder->name = *name;
        folder->touch(now);
        // The project sticky carries the project's name as its title.
        if (StoredNote *mother = folder->motherNoteId ? m_state.notes().find(*folder->motherNoteId) : nullptr) {
            // Runs just when the folder has a sticky id and that note still exists; otherwise the
            // folder is renamed alone.
            mother->setContent(renamedPreview(mother->preview, mother->isBoard(), *name), now);
        }
        return Reply::json(m_state.folderJson(*folder, context.user()));
    }

    Reply remove(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        // The caller already sees the folder at this point, so a 403 gives away nothing that the
        // list does not show.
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
        // An id that points to a note since deleted counts as having no sticky. When the sticky
        // exists nothing is created, so the request can be repeated without making a second one.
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
        // The callback lets the shared helper ask whether a given user can already see this
        // folder.
        const SharingChange change = inviteToShare(context, m_state.accounts(), sharing(*folder),
            [folder](const QString &userId) { return folder->isVisibleTo(userId); });
        return answer(*folder, change, context);
    }

    Reply removeMember(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return folderNotFound();
        }
        return answer(*folder, removeFromShare(context, sharing(*folder)), context);
    }

private:
    // {id} is parameter 0 in each route that comes here. The result is null when the caller may
    // not see the folder, and must be tested before use.
    StoredFolder *visible(const RouteContext &context)
    {
        return m_state.visibleFolder(context.param(0), context.user().id);
    }

    static Sharing sharing(StoredFolder &folder) { return Sharing{folder.ownerId, folder.memberIds, folder.invites}; }

    // A change to who shares the folder counts as a change of the folder.
    Reply answer(StoredFolder &folder, const SharingChange &change, const RouteContext &context)
    {
        // A refused change returns before touch(), so it does not make the folder look changed.
        if (change.error) {
            return *change.error;
        }
        // Without a `changedAt` the folder keeps its old time, and the reply is still its current
        // JSON.
        if (change.changedAt) {
            folder.touch(*change.changedAt);
        }
        return Reply::json(m_state.folderJson(folder, context.user()));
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
