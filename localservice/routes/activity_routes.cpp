// The activity of a note or project, and the full-text search.
#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

constexpr int kDefaultActivityLimit = 50;
constexpr int kDefaultSearchLimit = 30;
constexpr int kMaxLimit = 200;

// The "limit" query item: absent gives the default; anything but a whole
// number from 1 to kMaxLimit is refused.
std::optional<int> limitOf(const ServiceRequest &request, int fallback)
{
    // Presence is tested first because the value alone reads as an empty string both for an absent
    // item and for "limit=". The first gives the fallback, the second fails the conversion below
    // and is refused.
    if (!request.query.hasQueryItem(QStringLiteral("limit"))) {
        return fallback;
    }
    bool ok = false;
    const int limit = request.query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt(&ok);
    // The callers' error messages spell out the range "from 1 to 200" by hand, so they have to
    // change together with kMaxLimit.
    if (!ok || limit < 1 || limit > kMaxLimit) {
        return std::nullopt;
    }
    return limit;
}

Reply invalidQuery(const QString &message)
{
    return Reply::error(400, QStringLiteral("invalid_query"), message);
}

// Keeps an absent item (no value) apart from one that is present but empty, so "?noteId=" counts
// as naming a note.
std::optional<QString> queryValue(const ServiceRequest &request, const QString &name)
{
    if (!request.query.hasQueryItem(name)) {
        return std::nullopt;
    }
    return request.query.queryItemValue(name, QUrl::FullyDecoded);
}

// Every non-overlapping place of `needle` in `text`, ignoring letter case,
// as [start, end) in UTF-16 code units.
QJsonArray matchesIn(const QString &text, const QString &needle)
{
    QJsonArray matches;
    qsizetype from = 0;
    while (true) {
        // The needle must not be empty: it would be found at `from` itself, `from` would not
        // advance and the loop would not end. The search handler refuses an empty query before it
        // gets here.
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0) {
            break;
        }
        matches.append(QJsonArray{at, at + needle.size()});
        // Going on behind the match keeps the places from overlapping: "aa" in "aaaa" gives [0,2)
        // and [2,4), not [1,3).
        from = at + needle.size();
    }
    return matches;
}

// Handlers for both routes on one shared object. It holds only a reference to the state, which
// therefore has to outlive the router that keeps the object.
class ActivityRoutes {
public:
    explicit ActivityRoutes(ServiceState &state) : m_state(state) {}

    Reply activity(const RouteContext &context)
    {
        const ServiceRequest &request = context.request;
        const auto noteId = queryValue(request, QStringLiteral("noteId"));
        const auto folderId = queryValue(request, QStringLiteral("folderId"));
        // Equal presence means both or neither were given, and either case is refused, so exactly
        // one of the two optionals holds a value from here on.
        if (noteId.has_value() == folderId.has_value()) {
            return invalidQuery(QStringLiteral("name exactly one of noteId and folderId"));
        }
        const auto limit = limitOf(request, kDefaultActivityLimit);
        if (!limit) {
            return invalidQuery(QStringLiteral("limit must be a whole number from 1 to 200"));
        }
        QString target;
        if (noteId) {
            if (!m_state.visibleNote(*noteId, context.user().id)) {
                return notFound(QStringLiteral("note not found"));
            }
            // The prefix keeps a note and a folder apart in the activity log even if their ids
            // were equal.
            target = QStringLiteral("note:") + *noteId;
        } else {
            if (!m_state.visibleFolder(*folderId, context.user().id)) {
                return notFound(QStringLiteral("folder not found"));
            }
            target = QStringLiteral("folder:") + *folderId;
        }
        // Without "before" the log gets an empty optional. No page in return is reported as a bad
        // cursor, which is a different case from a page without entries.
        const auto page = m_state.activity().page(target, queryValue(request, QStringLiteral("before")), *limit);
        if (!page) {
            return invalidQuery(QStringLiteral("unknown cursor"));
        }
        QJsonArray items;
        for (const ActivityEntry &entry : page->entries) {
            items.append(itemJson(entry, context.user()));
        }
        QJsonObject body{{QStringLiteral("items"), items}};
        // "next" is left out, not sent as null, when the page names no further cursor.
        if (page->next) {
            body.insert(QStringLiteral("next"), *page->next);
        }
        return Reply::json(body);
    }

    Reply search(const RouteContext &context)
    {
        const ServiceRequest &request = context.request;
        // An absent, empty or all-blank query ends up as the same empty string and is refused.
        // This also gives matchesIn the non-empty needle it relies on.
        const QString q = queryValue(request, QStringLiteral("q")).value_or(QString()).trimmed();
        if (q.isEmpty()) {
            return invalidQuery(QStringLiteral("q must not be empty"));
        }
        const auto limit = limitOf(request, kDefaultSearchLimit);
        if (!limit) {
            return invalidQuery(QStringLiteral("limit must be a whole number from 1 to 200"));
        }
        const auto boardId = queryValue(request, QStringLiteral("boardId"));
        const auto folderId = queryValue(request, QStringLiteral("folderId"));
        if (boardId && folderId) {
            return invalidQuery(QStringLiteral("name at most one of boardId and folderId"));
        }
        const QString &userId = context.user().id;
        QJsonArray results;
        // One limit covers projects and notes together, and it is tested before each candidate.
        // Projects are collected first, so with a limit of 30 and 30 matching projects no note is
        // returned.
        const auto full = [&results, &limit] { return results.size() >= *limit; };

        // A search within one board skips the projects altogether, as only the note with that id
        // can be a hit.
        if (!boardId) {
            for (const StoredFolder *folder : m_state.foldersVisibleTo(userId)) {
                if (full()) {
                    break;
                }
                // With "folderId" the folder itself can still be a hit, but only if its own name
                // holds the query.
                if ((folderId && folder->id != *folderId) || !folder->name.contains(q, Qt::CaseInsensitive)) {
                    continue;
                }
                results.append(QJsonObject{
                    {QStringLiteral("kind"), QStringLiteral("project")},
                    {QStringLiteral("title"), folder->name},
                    {QStringLiteral("folder"), folderRef(*folder)},
                });
            }
        }
        // Most recently changed content first, so the limit cuts off the oldest notes. Notes with
        // equal times keep the order in which the state lists them.
        std::vector<const StoredNote *> notes = m_state.notesVisibleTo(userId);
        std::stable_sort(notes.begin(), notes.end(), [](const StoredNote *a, const StoredNote *b) {
            return a->contentUpdatedAt > b->contentUpdatedAt;
        });
        for (const StoredNote *note : notes) {
            if (full()) {
                break;
            }
            // A note without a folder compares unequal to any given folder id, so a folder search
            // leaves it out.
            if ((boardId && note->id != *boardId) || (folderId && note->folderId != *folderId)) {
                continue;
            }
            if (auto hit = noteHit(*note, q)) {
                results.append(*hit);
            }
        }
        return Reply::json(QJsonObject{{QStringLiteral("results"), results}});
    }

private:
    QJsonObject itemJson(const ActivityEntry &entry, const Account &viewer) const
    {
        QJsonObject actor{{QStringLiteral("id"), entry.actorId}};
        const Account *account = m_state.accounts().byId(entry.actorId);
        // An actor whose account cannot be found still appears with its id, and with an empty
        // name.
        actor.insert(QStringLiteral("name"), account ? account->name : QString());
        if (entry.actorId == viewer.id) {
            // "self" is present only for the viewer's own entries and is never sent as false.
            actor.insert(QStringLiteral("self"), true);
        }
        QJsonObject item{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("kind"), entry.kind},
            {QStringLiteral("actor"), actor},
            {QStringLiteral("at"), entry.at},
        };
        if (entry.note) {
            item.insert(QStringLiteral("note"), *entry.note);
        }
        if (entry.folder) {
            item.insert(QStringLiteral("folder"), *entry.folder);
        }
        if (!entry.detail.isEmpty()) {
            item.insert(QStringLiteral("detail"), entry.detail);
        }
        return item;
    }

    static QJsonObject folderRef(const StoredFolder &folder)
    {
        return {{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name}};
    }

    // The note's hit: its first line holding the query is the snippet, with
    // every place of the query marked; a task line names its block.
    std::optional<QJsonObject> noteHit(const StoredNote &note, const QString &q) const
    {
        // Lines are searched one by one, so a query that spans a line feed finds nothing. Their
        // text lacks the task marker, so the "[x] " of a done task is not searchable either.
        const QList<PreviewLine> lines = previewLines(note.preview);
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&q](const PreviewLine &candidate) {
            return candidate.text.contains(q, Qt::CaseInsensitive);
        });
        if (line == lines.cend()) {
            return std::nullopt;
        }
        QJsonObject hit{
            {QStringLiteral("noteId"), note.id},
            {QStringLiteral("kind"), note.kind},
            {QStringLiteral("title"), titleOf(note.preview)},
            {QStringLiteral("snippet"), line->text},
            {QStringLiteral("matches"), matchesIn(line->text, q)},
        };
        if (!note.isBoard()) {
            hit.insert(QStringLiteral("color"), note.color);
        }
        if (note.folderId) {
            // A folder id that no longer resolves costs the hit its "folder" entry, not its place
            // in the results.
            if (const StoredFolder *folder = m_state.folders().find(*note.folderId)) {
                hit.insert(QStringLiteral("folder"), folderRef(*folder));
            }
        }
        for (const TaskBlock &task : note.tasks) {
            // Both numbers must count blank lines too, as PreviewLine::index does, or a hit would
            // name the wrong block. A line without a task block simply gets no "blockId".
            if (task.line == line->index) {
                hit.insert(QStringLiteral("blockId"), task.blockId);
                break;
            }
        }
        return hit;
    }

    ServiceState &m_state;
};

} // namespace

void addActivityRoutes(Router &router, ServiceState &state)
{
    // Both routes hold a shared pointer to this one object, which keeps it alive after this
    // function returns.
    auto routes = std::make_shared<ActivityRoutes>(state);
    router.add("GET", QStringLiteral("activity"), routes, &ActivityRoutes::activity);
    router.add("GET", QStringLiteral("search"), routes, &ActivityRoutes::search);
}

} // namespace vxs
