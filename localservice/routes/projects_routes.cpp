/*
 * Serves the project endpoints: creating a project, listing its stickies and suggestions, reading
 * and deleting its aggregates, filing a note into a project, and seeding test data. One shared
 * ProjectsRoutes object answers them all and works directly on the records in ServiceState.
 * Handlers check first and change afterwards, so a refused request leaves the state as it was. A
 * note belongs to a project through its folderId, while the folder record marks which notes are
 * the project's own sticky or its aggregates; the card list is what remains.
 */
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

// A project that does not exist and one the user cannot see both end here, so the answer does not
// tell them apart.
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
    // Starts at 1 to skip the title. The lines "Plan", "Goals", an indented "Budget" and a task
    // "Call" give Goals at depth 0 and Budget at depth 1; a note with only a title gives an empty
    // array.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).task) {
            outline.append(QJsonObject{{QStringLiteral("label"), lines.at(i).text},
                {QStringLiteral("depth"), lines.at(i).indented ? 1 : 0}});
        }
    }
    return outline;
}

// Holds no data of its own beyond the reference to the state. Handlers read path parameters by
// position, so the order of the placeholders in addProjectsRoutes is part of their contract.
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
        // The required check accepts a string of blanks, so that case is refused here. The name is
        // stored as sent, untrimmed; suggestions() trims it when it matches.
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
        // Has to run before the answer is built, because motherNoteId is dereferenced below and
        // must be set by then.
        m_state.createProjectSticky(folder, now);
        // Built while the folder is still intact: the insert below moves it into the store, after
        // which its fields may no longer be read.
        const QJsonObject project{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name},
            {QStringLiteral("noteId"), *folder.motherNoteId},
            {QStringLiteral("members"), QJsonArray::fromStringList(folder.people())}};
        m_state.folders().insert(std::move(folder));
        return Reply::json(201, project);
    }

    // Lists the project's plain cards, newest content first, together with the suggestions for the
    // requesting user. Only notes visible to that user are considered, so two members can get
    // different lists.
    Reply stickies(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        const QString &userId = context.user().id;
        std::vector<const StoredNote *> cards;
        for (const StoredNote *note : m_state.notesVisibleTo(userId)) {
            // folderId and motherNoteId are optional: an unfiled note never equals the project's
            // id, and a project without its own sticky excludes nothing by that test.
            if (note->folderId == folder->id && note->id != folder->motherNoteId
                && !folder->aggregateNoteIds.contains(note->id)) {
                cards.push_back(note);
            }
        }
        // Sorts by content time alone, while the row reports the later of both times. A note with
        // content time 40 and update time 90 is listed after one with content time 60, yet shows
        // 90. Equal content times keep the order of notesVisibleTo.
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

    // Remembers the dismissal per user and note, not per project, so the note disappears from that
    // user's suggestions in every project. Other users are unaffected.
    Reply dismiss(const RouteContext &context)
    {
        if (!m_state.visibleNote(context.param(0), context.user().id)) {
            return notFound(QStringLiteral("note not found"));
        }
        QStringList &dismissed = m_state.features().dismissedSuggestions[context.user().id];
        // Dismissing the same note twice succeeds both times and stores one entry.
        if (!dismissed.contains(context.param(0))) {
            dismissed.append(context.param(0));
        }
        return Reply::empty();
    }

    // Records a run with a fixed summary and answers its id; no note is moved or changed here.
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

    // Lists the aggregates in the folder's stored order, with their nesting, and adds the outline
    // of the project's own sticky when that note exists.
    Reply aggregates(const RouteContext &context)
    {
        const StoredFolder *folder = visible(context);
        if (!folder) {
            return projectNotFound();
        }
        QJsonArray rows;
        qint64 position = 0;
        for (const QString &noteId : folder->aggregateNoteIds) {
            // Ids whose note is gone are skipped without using up a position: for A, B, C with B
            // missing, A gets 0 and C gets 1.
            if (const StoredNote *note = m_state.notes().find(noteId)) {
                QJsonObject row{{QStringLiteral("noteId"), note->id}, {QStringLiteral("position"), position++},
                    {QStringLiteral("title"), titleOf(note->preview)}, {QStringLiteral("outline"), outlineOf(*note)}};
                // Deleting an aggregate leaves its children's parent entries in place. This check
                // drops a parent that is no longer an aggregate, so such children appear at the
                // top level. An aggregate with no parent entry yields an empty string and gets no
                // parentId either.
                if (const QString parent = folder->aggregateParents.value(noteId);
                    folder->aggregateNoteIds.contains(parent)) {
                    row.insert(QStringLiteral("parentId"), parent);
                }
                if (const QString description = folder->aggregateDescriptions.value(noteId); !description.isEmpty()) {
                    row.insert(QStringLiteral("description"), description);
                }
                rows.append(row);
            }
        }
        QJsonObject answer{{QStringLiteral("aggregates"), rows}};
        if (const StoredNote *mother = folder->motherNoteId ? m_state.notes().find(*folder->motherNoteId) : nullptr) {
            answer.insert(QStringLiteral("project"),
                QJsonObject{{QStringLiteral("noteId"), mother->id}, {QStringLiteral("outline"), outlineOf(*mother)}});
        }
        return Reply::json(answer);
    }

    // Removes the aggregate from the project and deletes its note as well. Seeing the project is
    // not enough: the user must own the project or the note.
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
        // May be null when the list still holds the id of a note that is gone. Then only the
        // project's owner can clear the entry.
        const StoredNote *note = m_state.notes().find(noteId);
        const QString &userId = context.user().id;
        if (folder->ownerId != userId && (!note || note->ownerId != userId)) {
            return forbidden(QStringLiteral("only the project's owner or the sticky's owner deletes an aggregate"));
        }
        const qint64 now = nowMillis();
        // The folder's three records of the aggregate are cleared together, before the note itself
        // is removed, so none of them keeps this id as its own entry.
        folder->aggregateNoteIds.removeAll(noteId);
        folder->aggregateParents.remove(noteId);
        folder->aggregateDescriptions.remove(noteId);
        folder->touch(now);
        if (note) {
            m_state.removeNote(noteId, now);
        }
        return Reply::empty();
    }

    // Files a note in a project, moves it to another, or takes it out when projectId is null. The
    // user must see both the note and the target project.
    Reply putNoteProject(const RouteContext &context)
    {
        StoredNote *note = m_state.visibleNote(context.param(0), context.user().id);
        if (!note) {
            return notFound(QStringLiteral("note not found"));
        }
        BodyReader reader(context.request.body);
        // A missing field and an explicit null would both read as no project below, so absence is
        // caught here; otherwise an empty object would unfile the note. The ok() test keeps an
        // earlier error from being replaced.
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
        // Only an actual change is refused: naming the project the sticky is already in passes.
        if (isProjectSticky(note->id) && note->folderId != projectId) {
            return conflict(QStringLiteral("a project's own sticky stays in its project"));
        }
        // Copied before moveNote, which changes the note in place; without the copy the old
        // project could be neither compared nor logged.
        const std::optional<QString> from = note->folderId;
        const qint64 now = nowMillis();
        const QStringList sharedWith = m_state.moveNote(*note, projectId, now);
        // A move that changes nothing is not logged. From A to B, the detail names both and
        // folders holds A, because the note itself now carries only B. From no project to B, only
        // toFolder is set and folders stays empty.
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

    // Test control: fills a project from a fixture with cards, aggregates
    // (nested through "parent") and suggestions, as new notes of one user.
    Reply seed(const RouteContext &context)
    {
        // Found by id alone, without asking what the requester can see. The new notes belong to
        // the body's userId, or to the project's owner when none is given.
        StoredFolder *folder = m_state.folders().find(context.param(0));
        if (!folder) {
            return projectNotFound();
        }
        BodyReader reader(context.request.body);
        const QString ownerId = reader.text("userId", false).value_or(folder->ownerId);
        const QJsonArray cards = reader.list("cards", false).value_or(QJsonArray());
        const QJsonArray aggregates = reader.list("aggregates", false).value_or(QJsonArray());
        const QJsonArray suggestions = reader.list("suggestions", false).value_or(QJsonArray());
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (!folder->isVisibleTo(ownerId)) {
            return invalidBody(QStringLiteral("\"userId\" must see the project"));
        }
        // Every entry is read before anything is made.
        struct Entry {
            QString preview;
            QString color;
            QString key;
            QString parent;
            QString description;
            QString reason;
        };
        // Keeps the first problem found across all three lists; later ones do not overwrite it.
        QString error;
        const auto read = [&error](const QJsonArray &list, bool aggregate, bool suggestion) {
            std::vector<Entry> entries;
            for (const QJsonValue &value : list) {
                // toObject() turns a non-object into an empty object, so the wrong type has to be
                // reported explicitly.
                BodyReader entry(value.toObject());
                if (!value.isObject()) {
                    entry.fail(QStringLiteral("every entry must be an object"));
                }
                Entry read;
                read.preview = entry.text("preview", true).value_or(QString());
                read.color = entry.text("color", false).value_or(QStringLiteral("yellow"));
                if (aggregate) {
                    read.key = entry.text("key", false).value_or(QString());
                    read.parent = entry.text("parent", false).value_or(QString());
                    read.description = entry.text("description", false).value_or(QString());
                }
                if (suggestion) {
                    read.reason = entry.text("reason", true).value_or(QString());
                }
                if (!entry.ok() && error.isEmpty()) {
                    error = entry.error();
                }
                entries.push_back(read);
            }
            return entries;
        };
        const std::vector<Entry> cardEntries = read(cards, false, false);
        const std::vector<Entry> aggregateEntries = read(aggregates, true, false);
        const std::vector<Entry> suggestionEntries = read(suggestions, false, true);
        QStringList keys;
        // All keys are gathered before any parent is checked, so an entry may name a parent that
        // comes later in the list.
        for (const Entry &entry : aggregateEntries) {
            keys.append(entry.key);
        }
        for (const Entry &entry : aggregateEntries) {
            if (!entry.parent.isEmpty() && !keys.contains(entry.parent) && error.isEmpty()) {
                error = QStringLiteral("no aggregate has the key \"%1\"").arg(entry.parent);
            }
        }
        if (!error.isEmpty()) {
            return invalidBody(error);
        }

        qint64 now = nowMillis();
        // Stores one note and returns its id. The id is copied out first because the insert moves
        // the note away. Starting at 1000, three calls use 1000, 1001 and 1002.
        const auto make = [&](const Entry &entry, bool inFolder) {
            StoredNote note = m_state.newNote(ownerId, entry.preview, now);
            note.color = entry.color;
            if (inFolder) {
                note.folderId = folder->id;
            }
            const QString id = note.id;
            m_state.notes().insert(std::move(note));
            // Each a little newer than the one before, so the order is the fixture's.
            ++now;
            return id;
        };
        QJsonArray cardIds;
        for (const Entry &entry : cardEntries) {
            cardIds.append(make(entry, true));
        }
        QJsonArray aggregateIds;
        QMap<QString, QString> idOfKey;
        for (const Entry &entry : aggregateEntries) {
            const QString id = make(entry, true);
            folder->aggregateNoteIds.append(id);
            if (!entry.description.isEmpty()) {
                folder->aggregateDescriptions.insert(id, entry.description);
            }
            if (!entry.key.isEmpty()) {
                idOfKey.insert(entry.key, id);
            }
            aggregateIds.append(id);
        }
        // A second pass, since a parent's id is known only once every aggregate has been made.
        // aggregateIds has one id per entry in the same order, so the index links the two. If a
        // key is repeated, the last entry with it becomes the parent.
        for (qsizetype i = 0; i < qsizetype(aggregateEntries.size()); ++i) {
            if (!aggregateEntries[i].parent.isEmpty()) {
                folder->aggregateParents.insert(aggregateIds.at(i).toString(), idOfKey.value(aggregateEntries[i].parent));
            }
        }
        QJsonArray suggestionIds;
        for (const Entry &entry : suggestionEntries) {
            // Made outside the project, because suggestions() only offers notes that have no
            // folder.
            const QString id = make(entry, false);
            folder->suggestions.append({id, entry.reason});
            suggestionIds.append(id);
        }
        folder->touch(now);
        return Reply::json(201, QJsonObject{{QStringLiteral("cards"), cardIds},
            {QStringLiteral("aggregates"), aggregateIds}, {QStringLiteral("suggestions"), suggestionIds}});
    }

private:
    // Fits only routes whose first placeholder is the project's id; dismiss and putNoteProject
    // have a note's id there.
    StoredFolder *visible(const RouteContext &context)
    {
        return m_state.visibleFolder(context.param(0), context.user().id);
    }

    // Scans every folder, since a note carries no mark of being a project's own sticky here.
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
        QStringList listed;
        const QStringList dismissed = m_state.features().dismissedSuggestions.value(userId);
        // Accepts null, so lookups can be passed in directly. The scan over all folders comes last
        // and runs only for notes that passed the cheaper tests. It sees listed by reference, so a
        // note added once is rejected from then on.
        const auto suggestible = [&](const StoredNote *note) {
            return note && note->ownerId == userId && !note->folderId && !note->isBoard()
                && !dismissed.contains(note->id) && !listed.contains(note->id) && !isProjectSticky(note->id);
        };
        const auto add = [&](const StoredNote &note, const QString &reason) {
            listed.append(note.id);
            rows.append(QJsonObject{{QStringLiteral("noteId"), note.id},
                {QStringLiteral("title"), titleOf(note.preview)}, {QStringLiteral("color"), note.color},
                {QStringLiteral("projectId"), folder.id}, {QStringLiteral("projectName"), folder.name},
                {QStringLiteral("reason"), reason}});
        };
        // The seeded ones first, with their own reasons.
        for (const auto &[noteId, reason] : folder.suggestions) {
            if (const StoredNote *note = m_state.visibleNote(noteId, userId); suggestible(note)) {
                add(*note, reason);
            }
        }
        // With the name " Atlas ", a note reading "atlas roadmap" matches. A blank name would
        // match every note, which create rules out for the projects it makes. Notes already listed
        // with a seeded reason are not repeated.
        const QString name = folder.name.trimmed();
        for (const StoredNote *note : m_state.notesVisibleTo(userId)) {
            if (suggestible(note) && note->preview.contains(name, Qt::CaseInsensitive)) {
                add(*note, QStringLiteral("Menciona \u201c%1\u201d").arg(name));
            }
        }
        return rows;
    }

    // Not owned: the state must outlive the routers that hold these handlers.
    ServiceState &m_state;
};

} // namespace

// Every route holds the same shared object, which therefore lives as long as a route needs it.
// Only seeding goes on the admin router.
void addProjectsRoutes(Router &router, Router &adminRouter, ServiceState &state)
{
    auto routes = std::make_shared<ProjectsRoutes>(state);
    router.add("POST", QStringLiteral("projects"), routes, &ProjectsRoutes::create);
    router.add("GET", QStringLiteral("projects/{id}/stickies"), routes, &ProjectsRoutes::stickies);
    router.add("POST", QStringLiteral("projects/suggestions/{noteId}/dismiss"), routes, &ProjectsRoutes::dismiss);
    router.add("POST", QStringLiteral("projects/{id}/refresh"), routes, &ProjectsRoutes::refresh);
    router.add("GET", QStringLiteral("projects/{id}/aggregates"), routes, &ProjectsRoutes::aggregates);
    router.add("DELETE", QStringLiteral("projects/{id}/aggregates/{noteId}"), routes, &ProjectsRoutes::deleteAggregate);
    router.add("PUT", QStringLiteral("notes/{id}/project"), routes, &ProjectsRoutes::putNoteProject);
    adminRouter.add("POST", QStringLiteral("__admin/projects/{id}/seed"), routes, &ProjectsRoutes::seed);
}

} // namespace vxs
