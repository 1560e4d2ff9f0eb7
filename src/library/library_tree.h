#pragma once

#include "library/library_order.h"
#include "library/library_row.h"
#include "library/tab_item.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/project_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace vx {

// The library's rows, built from scratch on every call from what the notes
// store holds, the order, the expanded keys, the pins and the projects'
// aggregate outlines: pure functions without state.
namespace LibraryTree {

// Aggregate outlines by project id.
using Trees = QHash<QString, ProjectAggregates>;

// The files pane: projects in the order (pinned projects left out), each
// open one followed by its outline, then the loose notes that are not
// pinned.
QList<LibraryRow> rows(const QList<Note> &notes, const QList<Folder> &folders, const LibraryOrder &order,
                       const QSet<QString> &expanded, const QList<TabItem> &pinned, const Trees &trees);

// The rows of the pins, in the user's order; pins whose note or project is
// gone give none, and a pin repeated gives one row. With `nested` a pinned
// project opens like one in the files pane.
QList<LibraryRow> pinnedRows(const QList<TabItem> &pins, const QList<Note> &notes, const QList<Folder> &folders,
                             const LibraryOrder &order, const QSet<QString> &expanded, bool nested,
                             const Trees &trees);

// The local search: projects whose name holds the query (by name), then
// notes whose text or image text holds it, in the order given; case and
// diacritics do not count. A project's own sticky stands for its project;
// map notes are never found; every item is listed once.
QList<LibraryRow> search(const QString &query, const QList<Note> &notes, const QList<Folder> &folders);

// A note's display title: its first preview line, trimmed of spaces and
// tabs; else "Board sem título" or "Sticky vazio".
QString title(const Note &note);
// The placeholder title of an item's kind, where its note or project is not
// at hand.
QString title(const TabItem &item);

// Notes never listed as ordinary stickies: every project's own sticky, map
// note and aggregate stickies.
QSet<QString> hiddenNotes(const QList<Folder> &folders);

// 1 to 3999 in upper-case Roman numerals; larger numbers in decimal digits.
QString roman(qint64 number);

} // namespace LibraryTree

} // namespace vx
