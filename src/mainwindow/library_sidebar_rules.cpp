/*
 * Works out what the sidebar's panes list and what a drop means, from values and a store passed
 * in, without keeping state. The files pane is built by LibraryTree either from everything or from
 * the one focused project. For search, remote decides whether the service's hits stand for the
 * current query; when it gives none, LibrarySidebarView lists local matches instead.
 */
#include "mainwindow/library_sidebar_rules.h"

#include "library/content_search.h"
#include "library/search_client.h"
#include "platform/characters.h"
#include "stores/notes_store.h"

#include <QStringDecoder>

namespace vx::LibrarySidebarRules {

Files files(const QList<Note> &notes, const QMap<QString, Folder> &folders, const std::optional<QString> &focusedProject,
            const std::optional<QString> &allFor, const LibraryOrder &order, const QSet<QString> &expanded,
            const QList<TabItem> &pins, const LibraryTree::Trees &trees)
{
    Files files;
    if (focusedProject) {
        const auto found = folders.constFind(*focusedProject);
        if (found != folders.constEnd()) {
            files.focused = *found;
        }
    }
    // An empty allFor never equals an id, so a focused project is scoped by default. With allFor
    // "p1" the pane lists everything while p1 is focused, and narrows again once p2 is.
    files.scoped = files.focused && allFor != files.focused->id;
    const QList<Folder> all = folders.values();
    if (!files.scoped) {
        files.pinned = LibraryTree::pinnedRows(pins, notes, all, order, expanded, true, trees);
        files.tree = LibraryTree::rows(notes, all, order, expanded, pins, trees);
        return files;
    }
    const Folder &scope = *files.focused;
    QList<Note> inside;
    for (const Note &note : notes) {
        if (note.folderId == scope.id) {
            inside.append(note);
        }
    }
    QSet<QString> open = expanded;
    // Opened in a copy of the set, so the user's own expanded keys stay as they were. The empty
    // pin list below keeps a pinned project in the tree.
    open.insert(scope.id);
    files.tree = LibraryTree::rows(inside, {scope}, order, open, {}, trees);
    return files;
}

QList<LibraryRow> pinnedPane(const QList<TabItem> &pins, const QList<Note> &notes, const QMap<QString, Folder> &folders)
{
    return LibraryTree::pinnedRows(pins, notes, folders.values(), LibraryOrder{}, {}, false, {});
}

LibraryAggregates::Signatures openProjects(const QSet<QString> &expanded, const std::optional<QString> &focusedProject,
                                           const NotesStore &store)
{
    QSet<QString> keys = expanded;
    if (focusedProject) {
        keys.insert(*focusedProject);
    }
    LibraryAggregates::Signatures result;
    for (const QString &key : keys) {
        const auto folder = store.folders().constFind(key);
        if (folder == store.folders().constEnd() || folder->aggregateNoteIds.isEmpty()) {
            continue;
        }
        // store.note returns a copy, while the signature's lookup hands out pointers. This hash
        // holds the copies for as long as the signature is being computed.
        QHash<QString, Note> known;
        QStringList ids;
        if (folder->motherNoteId) {
            ids.append(*folder->motherNoteId);
        }
        ids.append(folder->aggregateNoteIds);
        for (const QString &id : ids) {
            if (const std::optional<Note> note = store.note(id)) {
                known.insert(id, *note);
            }
        }
        result.insert(key, LibraryAggregates::signature(*folder, [&known](const QString &id) -> const Note * {
                          const auto note = known.constFind(id);
                          return note != known.constEnd() ? &*note : nullptr;
                      }));
    }
    return result;
}

std::optional<QList<SearchResult>> remote(const ContentSearch *search, const QString &query)
{
    if (!search || search->failed() || search->offline()) {
        return std::nullopt;
    }
    const QString q = query.trimmed();
    // Both sides are compared trimmed, so " ab " accepts an answer for "ab". While the user types
    // on to "abc", the answer for "ab" no longer counts.
    if (Characters::count(q) < ContentSearch::kMinimumLength || search->resultsQuery() != q) {
        return std::nullopt;
    }
    QList<SearchResult> hits;
    for (const SearchResult &hit : search->results()) {
        if (item(hit)) {
            hits.append(hit);
        }
    }
    return hits;
}

bool offlineNote(const ContentSearch *search, const QString &query)
{
    return search && search->offline() && !query.trimmed().isEmpty();
}

std::optional<QString> scopeName(const SearchScope &scope, const QString &query, const QList<Note> &notes,
                                 const QMap<QString, Folder> &folders)
{
    if (scope.kind == SearchScope::Kind::all || query.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (scope.kind == SearchScope::Kind::folder) {
        const auto folder = folders.constFind(scope.id);
        // A project the store does not hold still gets a title, made from its id alone.
        return folder != folders.cend() ? folder->name : LibraryTree::title(TabItem::project(scope.id));
    }
    for (const Note &note : notes) {
        if (note.id == scope.id) {
            return LibraryTree::title(note);
        }
    }
    return LibraryTree::title(TabItem::board(scope.id));
}

bool nothingFound(bool listEmpty, const QString &query, const ContentSearch *search)
{
    // While a search is running an empty list is not yet an answer, so the note waits.
    return listEmpty && !query.trimmed().isEmpty() && !(search && search->searching());
}

std::optional<Move> dropMove(const QByteArray &data, const std::optional<QString> &project, const NotesStore &store)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result is assigned to the QString, so hasError() means
    // something only after this line. Being stateless, it counts a sequence cut off at the end as
    // an error.
    const QString id = utf8.decode(data);
    if (utf8.hasError() || id.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<Note> note = store.note(id);
    if (!note || note->folderId == project) {
        return std::nullopt;
    }
    return Move{id, project};
}

} // namespace vx::LibrarySidebarRules
