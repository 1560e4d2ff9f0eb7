#pragma once

#include "library/library_aggregates.h"
#include "library/library_order.h"
#include "library/library_row.h"
#include "library/library_tree.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/search_records.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace vx {

class ContentSearch;
class NotesStore;

// What the library sidebar's panes show and do, apart from any view.
namespace LibrarySidebarRules {

// The files pane's rows as they stand.
struct Files {
    // The project of the active tab, when the store holds it.
    std::optional<Folder> focused;
    // The pane shows only the focused project.
    bool scoped = false;
    QList<LibraryRow> pinned;
    QList<LibraryRow> tree;
};

// What the files pane lists: everything with the pinned section above, or,
// scoped to the focused project (unless `allFor` names it), that project
// alone, always open and listed even when pinned, without a pinned section.
Files files(const QList<Note> &notes, const QMap<QString, Folder> &folders, const std::optional<QString> &focusedProject,
            const std::optional<QString> &allFor, const LibraryOrder &order, const QSet<QString> &expanded,
            const QList<TabItem> &pins, const LibraryTree::Trees &trees);

// The pinned pane: one row per pin whose item still exists, never open.
QList<LibraryRow> pinnedPane(const QList<TabItem> &pins, const QList<Note> &notes,
                             const QMap<QString, Folder> &folders);

// The signatures of the open projects that have aggregate stickies: those
// expanded and the focused one.
LibraryAggregates::Signatures openProjects(const QSet<QString> &expanded, const std::optional<QString> &focusedProject,
                                           const NotesStore &store);

// The service's hits for the query, when they answer it exactly; none when
// the local matches are to be listed instead (no service search, a query
// under 2 characters, an answer still awaited, or a failed search of any
// kind). Hits without an item are left out.
std::optional<QList<SearchResult>> remote(const ContentSearch *search, const QString &query);
// "Sem conexão: buscando só nos títulos" shows.
bool offlineNote(const ContentSearch *search, const QString &query);
// What a search of the service is limited to, by name, for the note that
// says so under the field; none when it searches everything or nothing is
// asked yet.
std::optional<QString> scopeName(const SearchScope &scope, const QString &query, const QList<Note> &notes,
                                 const QMap<QString, Folder> &folders);
// "Nada encontrado." shows under the list.
bool nothingFound(bool listEmpty, const QString &query, const ContentSearch *search);

// The move a drop of `data` (the dragged note's id as UTF-8) onto a project
// (none: the loose zone) stands for: the note id and where it goes; none when
// the data does not name a note of the store or the note is there already.
struct Move {
    QString noteId;
    std::optional<QString> folderId;
    bool operator==(const Move &) const = default;
};
std::optional<Move> dropMove(const QByteArray &data, const std::optional<QString> &project, const NotesStore &store);

} // namespace LibrarySidebarRules

} // namespace vx
