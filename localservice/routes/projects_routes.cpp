#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "scribe_runs.h"
#include "service_state.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

Reply projectNotFound()
{
    return notFound(QStringLiteral("project not found"));
}

// The headings of a note as the project page outlines it: every line with
// text after the title that is no task, one level deeper when indented.
QJsonArray outlineOf(const StoredNote &note)
{
    QJsonArray outline;
    const QList<PreviewLine> lines = previewLines(note.preview);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).task) {
            outline.append(QJsonObject{{QStringLiteral("label"), lines.at(i).text},
                {QStringLiteral("depth"), lines.at(i).indented ? 1 : 0}});
        }
    }
    return outline;
}

class ProjectsRoutes {
public:
    explicit ProjectsRoutes(ServiceState &state) : m_state(state) {}

    Reply create(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto name = reader.text("name", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (name->trimmed().isEmpty()) {
            return invalidBody(QStringLiteral("\"name\" must not be empty"));
        }
        const qint64 now = nowMillis();
        StoredFolder folder;
        folder.id = newId();
        folder.name = *name;
        folder.ownerId = context.user().id;
        folder.createdAt = now;
        folder.updatedAt = now;
        m_state.createProjectSticky(folder, now);
        const QJsonObject project{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name},
            {QStringLiteral("noteId"), *folder.motherNoteId},
            {QStringLiteral("members"), QJsonArray::fromStringList(folder.people())}};
        m_state.folders().insert(std::move(folder));
        return Reply::json(201, project);
    }

    Reply stickies(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        const QString &userId = context.user().id;
        std::vector<const StoredNote *> cards;
        for (const StoredNote *note : m_state.notesVisibleTo(userId)) {
            if (note->folderId == folder->id && note->id != folder->motherNoteId
                && !folder->aggregateNoteIds.contains(note->id)) {
                cards.push_back(note);
            }
        }
        std::stable_sort(cards.begin(), cards.end(),
            [](const StoredNote *a, const StoredNote *b) { return a->contentUpdatedAt > b->contentUpdatedAt; });
        QJsonArray cardRows;
        for (const StoredNote *note : cards) {
            cardRows.append(QJsonObject{{QStringLiteral("noteId"), note->id},
                {QStringLiteral("title"), titleOf(note->preview)}, {QStringLiteral("preview"), note->preview},
                {QStringLiteral("color"), note->color},
                {QStringLiteral("updatedAt"), std::max(note->updatedAt, note->contentUpdatedAt)}});
        }
        return Reply::json(QJsonObject{{QStringLiteral("cards"), cardRows},
            {QStringLiteral("suggestions"), suggestions(*folder, userId)}});
    }

    Reply dismiss(const RouteContext &context)
    {
        if (!m_state.visibleNote(context.param(0), context.user().id)) {
            return notFound(QStringLiteral("note not found"));
        }
        QStringList &dismissed = m_state.features().dismissedSuggestions[context.user().id];
        if (!dismissed.contains(context.param(0))) {
            dismissed.append(context.param(0));
        }
        return Reply::empty();
    }

    Reply refresh(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        RunRecord run;
        run.ownerId = context.user().id;
        run.trigger = QStringLiteral("refresh");
        run.projectId = folder->id;
        run.projectName = folder->name;
        run.summary = QStringLiteral("Nada novo para arquivar.");
        return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)}});
    }

    Reply aggregates(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        QJsonArray rows;
        qint64 position = 0;
        for (const QString &noteId : folder->aggregateNoteIds) {
            if (const StoredNote *note = m_state.notes().find(noteId)) {
                rows.append(QJsonObject{{QStringLiteral("noteId"), note->id}, {QStringLiteral("position"), position++},
                    {QStringLiteral("title"), titleOf(note->preview)}, {QStringLiteral("outline"), outlineOf(*note)}});
            }
        }
        QJsonObject answer{{QStringLiteral("aggregates"), rows}};
        if (const StoredNote *mother = folder->motherNoteId ? m_state.notes().find(*folder->motherNoteId) : nullptr) {
            answer.insert(QStringLiteral("project"),
                QJsonObject{{QStringLiteral("noteId"), mother->id}, {QStringLiteral("outline"), outlineOf(*mother)}});
        }
        return Reply::json(answer);
    }

    Reply deleteAggregate(const RouteContext &context)
    {
        StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        const QString &noteId = context.param(1);
        if (!folder->aggregateNoteIds.contains(noteId)) {
            return notFound(QStringLiteral("no such aggregate"));
        }
        const StoredNote *note = m_state.notes().find(noteId);
        const QString &userId = context.user().id;
        if (folder->ownerId != userId && (!note || note->ownerId != userId)) {
            return forbidden(QStringLiteral("only the project's owner or the sticky's owner deletes an aggregate"));
        }
        const qint64 now = nowMillis();
        folder->aggregateNoteIds.removeAll(noteId);
        folder->touch(now);
        if (note) {
            m_state.removeNote(noteId, now);
        }
        return Reply::empty();
    }

    Reply putNoteProject(const RouteContext &context)
    {
        StoredNote *note = m_state.visibleNote(context.param(0), context.user().id);
        if (!note) {
            return notFound(QStringLiteral("note not found"));
        }
        BodyReader reader(context.request.body);
        if (reader.ok() && !reader.has("projectId")) {
            reader.fail(QStringLiteral("\"projectId\" is required (null for no project)"));
        }
        const auto projectId = reader.text("projectId", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (projectId && !m_state.visibleFolder(*projectId, context.user().id)) {
            return projectNotFound();
        }
        if (isProjectSticky(note->id) && note->folderId != projectId) {
            return conflict(QStringLiteral("a project's own sticky stays in its project"));
        }
        const std::optional<QString> from = note->folderId;
        const qint64 now = nowMillis();
        const QStringList sharedWith = m_state.moveNote(*note, projectId, now);
        if (from != note->folderId) {
            QJsonObject detail;
            QStringList folders;
            if (from) {
                detail.insert(QStringLiteral("fromFolder"), *from);
                folders.append(*from);
            }
            if (note->folderId) {
                detail.insert(QStringLiteral("toFolder"), *note->folderId);
            }
            m_state.logNoteActivity(QStringLiteral("filed"), context.user().id, *note, now, detail, folders);
        }
        QJsonObject answer{{QStringLiteral("sharedWith"), QJsonArray::fromStringList(sharedWith)}};
        answer.insert(
            QStringLiteral("projectId"), note->folderId ? QJsonValue(*note->folderId) : QJsonValue(QJsonValue::Null));
        return Reply::json(answer);
    }

private:
    StoredFolder *visible(const RouteContext &context)
    {
        return m_state.visibleFolder(context.param(0), context.user().id);
    }

    bool isProjectSticky(const QString &noteId) const
    {
        const auto folders = m_state.folders().all();
        return std::any_of(folders.begin(), folders.end(),
            [&noteId](const StoredFolder *folder) { return folder->motherNoteId == noteId; });
    }

    // The user's own stickies in no project whose text names the project,
    // unless the user dismissed them.
    QJsonArray suggestions(const StoredFolder &folder, const QString &userId) const
    {
        QJsonArray rows;
        const QStringList dismissed = m_state.features().dismissedSuggestions.value(userId);
        const QString name = folder.name.trimmed();
        for (const StoredNote *note : m_state.notesVisibleTo(userId)) {
            if (note->ownerId != userId || note->folderId || note->isBoard() || dismissed.contains(note->id)
                || isProjectSticky(note->id) || !note->preview.contains(name, Qt::CaseInsensitive)) {
                continue;
            }
            rows.append(QJsonObject{{QStringLiteral("noteId"), note->id},
                {QStringLiteral("title"), titleOf(note->preview)}, {QStringLiteral("color"), note->color},
                {QStringLiteral("projectId"), folder.id}, {QStringLiteral("projectName"), folder.name},
                {QStringLiteral("reason"), QStringLiteral("Menciona \u201c%1\u201d").arg(name)}});
        }
        return rows;
    }

    ServiceState &m_state;
};

} // namespace

void addProjectsRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<ProjectsRoutes>(state);
    router.add("POST", QStringLiteral("projects"), routes, &ProjectsRoutes::create);
    router.add("GET", QStringLiteral("projects/{id}/stickies"), routes, &ProjectsRoutes::stickies);
    router.add("POST", QStringLiteral("projects/suggestions/{noteId}/dismiss"), routes, &ProjectsRoutes::dismiss);
    router.add("POST", QStringLiteral("projects/{id}/refresh"), routes, &ProjectsRoutes::refresh);
    router.add("GET", QStringLiteral("projects/{id}/aggregates"), routes, &ProjectsRoutes::aggregates);
    router.add("DELETE", QStringLiteral("projects/{id}/aggregates/{noteId}"), routes, &ProjectsRoutes::deleteAggregate);
    router.add("PUT", QStringLiteral("notes/{id}/project"), routes, &ProjectsRoutes::putNoteProject);
}

} // namespace vxs
