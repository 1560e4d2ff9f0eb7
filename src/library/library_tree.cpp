/*
 * Turns notes, projects and fetched outlines into the flat, indented list of rows that the library
 * shows. rows() lists what is not pinned, pinnedRows() the pins and search() the matches of a
 * query. The first two hand each open project to an Outline, which appends the rows beneath it to
 * the same list. The set of expanded keys decides what is open, and LibraryOrder sorts projects
 * and plain notes, while aggregates go by their own positions. The helpers pass around pointers
 * into the caller's lists, which must therefore stay unchanged during a call.
 */
#include "library/library_tree.h"

#include "platform/text_order.h"
#include "service/preview_line.h"
#include "service/unicode_text.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <limits>

namespace vx::LibraryTree {

namespace {

// The prefixes let three sorts of keys share one expanded set: a project uses its bare id, an
// aggregate "n1" uses "agg:n1", and the group of all stickies in project "p1" uses "all:p1", so it
// opens independently of the project itself.
const QString kAggregatePrefix = QStringLiteral("agg:");
const QString kAllPrefix = QStringLiteral("all:");

TabItem noteItem(const Note &note)
{
    return note.kind == NoteKind::board ? TabItem::board(note.id) : TabItem::sticky(note.id);
}

// Lookups by id: the first record with an id wins.
template <typename Record>
QHash<QString, const Record *> byId(const QList<Record> &records)
{
    QHash<QString, const Record *> found;
    found.reserve(records.size());
    for (const Record &record : records) {
        // QHash::insert replaces an existing value, so this check is what keeps the first record.
        if (!found.contains(record.id)) {
            found.insert(record.id, &record);
        }
    }
    return found;
}

// The notes listed under each project, and the loose ones, in input order;
// hidden notes are left out and an unknown project counts as none.
struct Grouped {
    QHash<QString, QList<const Note *>> byFolder;
    QList<const Note *> loose;
};

// Sorts the visible notes into their projects in one pass. The result points into `notes` and must
// not outlive that list.
Grouped itemsByFolder(const QList<Note> &notes, const QList<Folder> &folders)
{
    QSet<QString> folderIds;
    folderIds.reserve(folders.size());
    for (const Folder &folder : folders) {
        folderIds.insert(folder.id);
    }
    // These notes are represented by their project's own row or by aggregate rows, and would
    // otherwise be listed a second time.
    const QSet<QString> hidden = hiddenNotes(folders);
    Grouped grouped;
    for (const Note &note : notes) {
        if (hidden.contains(note.id)) {
            continue;
        }
        // A folder id that matches no listed project sends the note to the loose ones, so it stays
        // visible instead of being filed where nothing would show it.
        if (note.folderId && folderIds.contains(*note.folderId)) {
            grouped.byFolder[*note.folderId].append(&note);
        } else {
            grouped.loose.append(&note);
        }
    }
    return grouped;
}

// A note with its title, read once per call.
struct Listed {
    const Note *note;
    QString title;
};

// Sorts the notes and hands back their titles with them, so that callers building rows need not
// parse the previews again.
QList<Listed> sortedNotes(const QList<const Note *> &notes, const LibraryOrder &order)
{
    QList<LibraryOrder::Entry> entries;
    entries.reserve(notes.size());
    for (const Note *note : notes) {
        LibraryOrder::Entry entry = order.entry(*note);
        // For the time keys, entry() leaves the text empty. It is filled in here for the caller's
        // benefit only, since sorting by time ignores it.
        if (order.key != LibraryOrder::Key::name) {
            entry.text = title(*note);
        }
        entries.append(std::move(entry));
    }
    QList<Listed> sorted;
    sorted.reserve(notes.size());
    for (const qsizetype index : order.permutation(entries)) {
        sorted.append({notes[index], entries[index].text});
    }
    return sorted;
}

QList<const Folder *> sortedFolders(const QList<Folder> &folders, const LibraryOrder &order)
{
    QList<LibraryOrder::Entry> entries;
    entries.reserve(folders.size());
    for (const Folder &folder : folders) {
        entries.append(order.entry(folder));
    }
    QList<const Folder *> sorted;
    sorted.reserve(folders.size());
    for (const qsizetype index : order.permutation(entries)) {
        sorted.append(&folders[index]);
    }
    return sorted;
}

LibraryRow noteRow(const Note &note, QString title, int depth)
{
    LibraryRow row;
    row.item = noteItem(note);
    row.title = std::move(title);
    row.depth = depth;
    if (note.kind == NoteKind::board) {
        row.kindLabel = QCoreApplication::translate("LibraryTree", "BOARD", "Kind label in the main window's list");
    } else {
        row.color = note.color;
    }
    return row;
}

LibraryRow projectRow(const Folder &folder, bool expandable, bool expanded)
{
    LibraryRow row;
    row.item = TabItem::project(folder.id);
    row.title = folder.name;
    row.kindLabel = QCoreApplication::translate("LibraryTree", "PROJETO", "Kind label in the main window's list");
    row.expandable = expandable;
    row.expanded = expanded;
    row.expandKey = folder.id;
    return row;
}

// Siblings by position, those without one last; otherwise in list order.
QList<const ProjectAggregateRow *> positioned(QList<const ProjectAggregateRow *> siblings)
{
    // A missing position counts as the largest number: positions 2, none, 1 come out as 1, 2,
    // none. The stable sort keeps equal positions in list order.
    std::stable_sort(siblings.begin(), siblings.end(), [](const auto *l, const auto *r) {
        return l->position.value_or(std::numeric_limits<qint64>::max())
            < r->position.value_or(std::numeric_limits<qint64>::max());
    });
    return siblings;
}

// The outline under one open project, appended to `out`. Every row it adds
// carries the project and the pinned flag of the list it goes into.
class Outline {
public:
    // Holds references, so every argument except the flag must outlive the object. One instance
    // can serve several projects in turn, because add() sets m_project afresh and nest() empties
    // m_children before filling it.
    Outline(QList<LibraryRow> &out, const QHash<QString, const Note *> &notesById, const LibraryOrder &order,
            const QSet<QString> &expanded, bool pinned)
        : m_out(out), m_notesById(notesById), m_order(order), m_expanded(expanded), m_pinned(pinned)
    {
    }

    // Chooses between two layouts. Without aggregates the project's notes follow directly at depth
    // 1; with them come a summary row, the project's headings, the nested aggregates and finally a
    // group with the remaining notes. `tree` may be null, which means that no outline has been
    // fetched yet.
    void add(const Folder &folder, const QList<const Note *> &items, const ProjectAggregates *tree)
    {
        m_project = folder.id;
        // Declared out here because `aggregates`, and later m_children, may point into it until
        // add() returns.
        QList<ProjectAggregateRow> fallback;
        const QList<ProjectAggregateRow> *aggregates = &fallback;
        QList<ProjectAggregateRow::Outline> projectOutline;
        // The folder's own list has the first say: once it names no aggregates, an outline still
        // kept from earlier is ignored.
        if (!folder.aggregateNoteIds.isEmpty()) {
            if (tree) {
                aggregates = &tree->aggregates;
                if (tree->project) {
                    projectOutline = tree->project->outline;
                }
            } else {
                // Until the outline arrives, the aggregates known locally stand in for it. Their
                // rows have no parent, position, description or headings, so they appear flat,
                // unexpandable and in the folder's order. Ids without a note are skipped.
                for (const QString &id : folder.aggregateNoteIds) {
                    if (const Note *note = m_notesById.value(id)) {
                        ProjectAggregateRow row;
                        row.noteId = id;
                        row.title = title(*note);
                        fallback.append(std::move(row));
                    }
                }
            }
        }

        // Also true when the fetched outline holds no aggregates, or when none of the folder's
        // aggregate ids has a local note.
        if (aggregates->isEmpty()) {
            for (const Listed &listed : sortedNotes(items, m_order)) {
                append(noteRow(*listed.note, listed.title, 1));
            }
            return;
        }

        LibraryRow summary;
        summary.item = TabItem::project(folder.id);
        summary.title = QCoreApplication::translate("LibraryTree", "Resumo do projeto");
        summary.depth = 1;
        summary.style.kind = LibraryRow::Style::Kind::summary;
        summary.slot = QStringLiteral("summary");
        append(std::move(summary));
        // Depth 2 puts the headings under the summary row, which has no expand key, so they show
        // whenever the project is open.
        sections(projectOutline, TabItem::project(folder.id), 2);
        nest(*aggregates);
        allStickies(folder, items, *aggregates);
    }

private:
    void append(LibraryRow row)
    {
        row.pinned = m_pinned;
        row.project = m_project;
        m_out.append(std::move(row));
    }

    void sections(const QList<ProjectAggregateRow::Outline> &outline, const TabItem &item, int depth)
    {
        // The minimum below is dereferenced at once, which an empty list would not allow.
        if (outline.isEmpty()) {
            return;
        }
        const qint64 top = std::min_element(outline.cbegin(), outline.cend(), [](const auto &l, const auto &r) {
                               return l.depth < r.depth;
                           })->depth;
        qint64 index = 0;
        for (const auto &entry : outline) {
            if (entry.depth != top) {
                continue;
            }
            LibraryRow row;
            row.item = item;
            row.title = entry.label;
            row.depth = depth;
            row.style = LibraryRow::Style::section(roman(index + 1));
            // All headings of one outline share the same item, so the index in the slot is what
            // keeps their row identities distinct.
            row.slot = QStringLiteral("section") + QString::number(index);
            append(std::move(row));
            ++index;
        }
    }

    // The aggregates, nested by parent. The service's nesting is walked with
    // explicit stacks, so that no chain, however deep or cyclic, can exhaust
    // the call stack; an aggregate shows at most once per project.
    void nest(const QList<ProjectAggregateRow> &aggregates)
    {
        QSet<QString> ids;
        for (const auto &aggregate : aggregates) {
            ids.insert(aggregate.noteId);
        }
        QList<const ProjectAggregateRow *> roots;
        m_children.clear();
        for (const auto &aggregate : aggregates) {
            const auto &parent = aggregate.parentId;
            // A parent that is not in the list, or an aggregate that names itself as parent, makes
            // the aggregate a root.
            if (parent && ids.contains(*parent) && *parent != aggregate.noteId) {
                m_children[*parent].append(&aggregate);
            } else {
                roots.append(&aggregate);
            }
        }

        // Aggregates caught in a parent cycle cannot be reached from a root;
        // they come out at the top level rather than vanish.
        QSet<QString> reached;
        QList<QString> stack;
        for (const auto *root : roots) {
            stack.append(root->noteId);
        }
        while (!stack.isEmpty()) {
            const QString id = stack.takeLast();
            // Skipping ids already seen ends the walk even when the list repeats an id or its
            // links form a loop.
            if (reached.contains(id)) {
                continue;
            }
            reached.insert(id);
            for (const auto *child : m_children.value(id)) {
                stack.append(child->noteId);
            }
        }
        // Built from the full list again, to keep roots and unreached aggregates in their original
        // order. If a and b name each other as parent and c is a root, only c is reached and the
        // top level becomes a, b, c. With a open, b then shows beneath it and is skipped at the
        // top; with a closed, b shows at the top.
        QList<const ProjectAggregateRow *> top;
        for (const auto &aggregate : aggregates) {
            const auto &parent = aggregate.parentId;
            const bool root = !(parent && ids.contains(*parent) && *parent != aggregate.noteId);
            if (root || !reached.contains(aggregate.noteId)) {
                top.append(&aggregate);
            }
        }
        addAll(top);
    }

    // Depth-first, in the order the rows show: an aggregate, its description,
    // its children (each with everything under it), then its own headings.
    void addAll(const QList<const ProjectAggregateRow *> &top)
    {
        struct Work {
            const ProjectAggregateRow *aggregate;
            int depth;
            // Set: the aggregate's headings are due, not the aggregate.
            bool headings;
        };
        QList<Work> work;
        const auto pushSiblings = [&work](const QList<const ProjectAggregateRow *> &siblings, int depth) {
            const auto ordered = positioned(siblings);
            // The stack gives back the last entry first, so siblings are pushed in reverse to come
            // out in their proper order.
            for (auto it = ordered.crbegin(); it != ordered.crend(); ++it) {
                work.append({*it, depth, false});
            }
        };
        QSet<QString> placed;
        pushSiblings(top, 1);
        while (!work.isEmpty()) {
            const Work next = work.takeLast();
            const ProjectAggregateRow &aggregate = *next.aggregate;
            if (next.headings) {
                sections(aggregate.outline, TabItem::sticky(aggregate.noteId), next.depth);
                continue;
            }
            // Guards against repeated ids and against cycles that lead back to an open aggregate.
            // The occurrence taken from the stack first keeps its place and later ones are
            // dropped.
            if (placed.contains(aggregate.noteId)) {
                continue;
            }
            placed.insert(aggregate.noteId);

            const QList<const ProjectAggregateRow *> children = m_children.value(aggregate.noteId);
            const QString description =
                text::trimmedWhiteSpace(aggregate.description.value_or(QString())).toString();
            // An aggregate can be opened only if that would show something: a description,
            // children or headings.
            const bool expandable = !description.isEmpty() || !children.isEmpty() || !aggregate.outline.isEmpty();
            const QString key = kAggregatePrefix + aggregate.noteId;
            const Note *note = m_notesById.value(aggregate.noteId);

            LibraryRow row;
            row.item = TabItem::sticky(aggregate.noteId);
            // The outline's title comes first, then the local note's title, and a fixed label if
            // the note is not known locally.
            if (!aggregate.title.isEmpty()) {
                row.title = aggregate.title;
            } else {
                row.title = note ? title(*note) : QCoreApplication::translate("LibraryTree", "Sticky vazio");
            }
            row.depth = next.depth;
            row.expandable = expandable;
            // A key left in the expanded set has no effect while the aggregate has nothing beneath
            // it.
            row.expanded = expandable && m_expanded.contains(key);
            if (note) {
                row.color = note->color;
            }
            row.style.kind = LibraryRow::Style::Kind::aggregate;
            row.expandKey = key;
            const bool open = row.expanded;
            append(std::move(row));
            if (!open) {
                continue;
            }
            if (!description.isEmpty()) {
                LibraryRow described;
                described.item = TabItem::sticky(aggregate.noteId);
                described.title = description;
                described.depth = next.depth + 1;
                described.style.kind = LibraryRow::Style::Kind::description;
                described.slot = QStringLiteral("description");
                append(std::move(described));
            }
            // The headings are pushed before the children so that they come out after them. For an
            // open A with children B and C the stack holds A's headings, C, B from bottom to top:
            // B appears with everything under it, then C, and only then A's headings.
            work.append({next.aggregate, next.depth + 1, true});
            pushSiblings(children, next.depth + 1);
        }
    }

    void allStickies(const Folder &folder, const QList<const Note *> &items,
                     const QList<ProjectAggregateRow> &aggregates)
    {
        // The items already lack the aggregates that the folders name, but a fetched outline may
        // list further notes, and those must not show up twice.
        QSet<QString> aggregateIds;
        for (const auto &aggregate : aggregates) {
            aggregateIds.insert(aggregate.noteId);
        }
        QList<const Note *> group;
        for (const Note *note : items) {
            if (!aggregateIds.contains(note->id)) {
                group.append(note);
            }
        }
        if (group.isEmpty()) {
            return;
        }
        LibraryRow row;
        row.item = TabItem::project(folder.id);
        // The count covers just the notes in this group, without the aggregates, and is the same
        // whether the group is open or closed.
        row.title = QCoreApplication::translate("LibraryTree", "Todos os stickies (%1)").arg(group.size());
        row.depth = 1;
        row.expandable = true;
        row.expanded = m_expanded.contains(kAllPrefix + folder.id);
        row.style.kind = LibraryRow::Style::Kind::allStickies;
        row.expandKey = kAllPrefix + folder.id;
        row.slot = QStringLiteral("all");
        const bool open = row.expanded;
        append(std::move(row));
        if (open) {
            for (const Listed &listed : sortedNotes(group, m_order)) {
                append(noteRow(*listed.note, listed.title, 2));
            }
        }
    }

    QList<LibraryRow> &m_out;
    const QHash<QString, const Note *> &m_notesById;
    const LibraryOrder &m_order;
    const QSet<QString> &m_expanded;
    const bool m_pinned;
    // The project that add() is working on; append() stamps it on every row.
    QString m_project;
    // Children by parent id, for the current project only. The pointers lead into the list given
    // to nest(), which may be a local of add(), so they must not be used after add() returns.
    QHash<QString, QList<const ProjectAggregateRow *>> m_children;
};

// Null means that no outline has been fetched, which add() tells apart from an outline without
// aggregates. The pointer leads into `trees`, so nothing is copied.
const ProjectAggregates *treeOf(const Trees &trees, const QString &folderId)
{
    const auto found = trees.constFind(folderId);
    return found == trees.cend() ? nullptr : &*found;
}

} // namespace

// Lists projects before loose notes, each group in the given order. Pins are left out at the top
// level only: a pinned note that belongs to an open project still shows inside it.
QList<LibraryRow> rows(const QList<Note> &notes, const QList<Folder> &folders, const LibraryOrder &order,
                       const QSet<QString> &expanded, const QList<TabItem> &pinned, const Trees &trees)
{
    const QSet<TabItem> pins(pinned.cbegin(), pinned.cend());
    // Grouping covers pinned projects too; otherwise their notes would count as loose and turn up
    // at the bottom of this list.
    const Grouped grouped = itemsByFolder(notes, folders);
    const auto notesById = byId(notes);
    QList<LibraryRow> out;
    // Shares `out` with the loop below, so a project's outline lands directly after its row.
    Outline outline(out, notesById, order, expanded, false);
    for (const Folder *folder : sortedFolders(folders, order)) {
        if (pins.contains(TabItem::project(folder->id))) {
            continue;
        }
        const bool open = expanded.contains(folder->id);
        out.append(projectRow(*folder, true, open));
        if (open) {
            outline.add(*folder, grouped.byFolder.value(folder->id), treeOf(trees, folder->id));
        }
    }
    for (const Listed &listed : sortedNotes(grouped.loose, order)) {
        if (!pins.contains(noteItem(*listed.note))) {
            out.append(noteRow(*listed.note, listed.title, 0));
        }
    }
    return out;
}

// Keeps the order of the pins themselves; `order` affects only the notes inside open projects.
// Pins whose note or project no longer exists are skipped, as are repeated ones. Without `nested`,
// projects are plain rows that cannot be opened, and the grouping is not computed.
QList<LibraryRow> pinnedRows(const QList<TabItem> &pins, const QList<Note> &notes, const QList<Folder> &folders,
                             const LibraryOrder &order, const QSet<QString> &expanded, bool nested,
                             const Trees &trees)
{
    const auto notesById = byId(notes);
    const auto foldersById = byId(folders);
    const Grouped grouped = nested ? itemsByFolder(notes, folders) : Grouped{};
    QList<LibraryRow> out;
    QSet<TabItem> listed;
    Outline outline(out, notesById, order, expanded, true);
    for (const TabItem &pin : pins) {
        if (pin.kind == TabItem::Kind::project) {
            const Folder *folder = foldersById.value(pin.id);
            if (!folder || listed.contains(pin)) {
                continue;
            }
            listed.insert(pin);
            const bool open = nested && expanded.contains(folder->id);
            LibraryRow row = projectRow(*folder, nested, open);
            row.pinned = true;
            out.append(std::move(row));
            if (open) {
                outline.add(*folder, grouped.byFolder.value(folder->id), treeOf(trees, folder->id));
            }
            continue;
        }
        const Note *note = notesById.value(pin.id);
        // A note is found by id alone, whatever kind the pin records, and its row takes the kind
        // from the note. The check for repeats therefore uses the note's item and not the pin.
        if (!note || listed.contains(noteItem(*note))) {
            continue;
        }
        listed.insert(noteItem(*note));
        LibraryRow row = noteRow(*note, title(*note), 0);
        row.pinned = true;
        out.append(std::move(row));
    }
    return out;
}

// Lists the projects whose names match, by name whatever the library's order, followed by the
// matching notes in input order. A blank query finds nothing, as opposed to everything.
QList<LibraryRow> search(const QString &query, const QList<Note> &notes, const QList<Folder> &folders)
{
    const QStringView trimmed = text::trimmedWhiteSpace(query);
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString needle = TextFold::folded(trimmed);
    QSet<QString> mapNotes;
    QHash<QString, const Folder *> projectOfSticky;
    for (const Folder &folder : folders) {
        if (folder.mapNoteId) {
            mapNotes.insert(*folder.mapNoteId);
        }
        // If several projects name the same sticky as their own, the first one in the list stands
        // for it.
        if (folder.motherNoteId && !projectOfSticky.contains(*folder.motherNoteId)) {
            projectOfSticky.insert(*folder.motherNoteId, &folder);
        }
    }

    QList<LibraryRow> out;
    QSet<TabItem> listed;
    // Lets each item in once. A project that matches by name and again through its own sticky
    // keeps the earlier place, among the names.
    const auto add = [&out, &listed](LibraryRow row) {
        if (!listed.contains(row.item)) {
            listed.insert(row.item);
            out.append(std::move(row));
        }
    };

    QList<Folder> named;
    for (const Folder &folder : folders) {
        if (TextFold::contains(folder.name, needle)) {
            named.append(folder);
        }
    }
    const NaturalOrder &collator = NaturalOrder::current();
    std::stable_sort(named.begin(), named.end(), [&collator](const Folder &l, const Folder &r) {
        return collator.compare(l.name, r.name) < 0;
    });
    for (const Folder &folder : named) {
        add(projectRow(folder, true, false));
    }

    for (const Note &note : notes) {
        // Map notes are never offered as hits, not even by way of their project.
        if (mapNotes.contains(note.id)) {
            continue;
        }
        // The line break keeps the two texts apart, so "plan" and "today" are not searched as
        // "plantoday".
        const QString searched =
            note.imageText.isEmpty() ? note.preview : note.preview + QLatin1Char('\n') + note.imageText;
        if (!TextFold::contains(searched, needle)) {
            continue;
        }
        // A hit in a project's own sticky is shown as the project, since that sticky has no row of
        // its own in the library.
        if (const Folder *project = projectOfSticky.value(note.id)) {
            add(projectRow(*project, true, false));
        } else {
            add(noteRow(note, title(note), 0));
        }
    }
    return out;
}

// Takes the title from the first preview line alone. If that is blank, the label for the note's
// kind is used, so a title is never empty unless a translation is.
QString title(const Note &note)
{
    const QList<PreviewLine> lines = PreviewLine::parse(note.preview);
    // The variable does not get in the way of the namespace of the same name, because a name
    // before :: is not looked up among variables.
    const QString text = lines.isEmpty() ? QString() : text::trimmedHorizontalSpace(lines.first().text).toString();
    if (!text.isEmpty()) {
        return text;
    }
    return note.kind == NoteKind::board ? QCoreApplication::translate("LibraryTree", "Board sem título")
                                        : QCoreApplication::translate("LibraryTree", "Sticky vazio");
}

// Has nothing but the kind to go by, so it gives a general label and not the item's actual title.
QString title(const TabItem &item)
{
    switch (item.kind) {
    case TabItem::Kind::board:
        return QCoreApplication::translate("LibraryTree", "Board sem título");
    case TabItem::Kind::project:
        return QCoreApplication::translate("LibraryTree", "Projeto");
    case TabItem::Kind::sticky:
        return QCoreApplication::translate("LibraryTree", "Sticky vazio");
    }
    return {};
}

// Collects the notes by what the folders name, without regard to the folder each note says it is
// in. itemsByFolder() therefore hides such a note even if it is filed under another project.
QSet<QString> hiddenNotes(const QList<Folder> &folders)
{
    QSet<QString> hidden;
    for (const Folder &folder : folders) {
        if (folder.motherNoteId) {
            hidden.insert(*folder.motherNoteId);
        }
        if (folder.mapNoteId) {
            hidden.insert(*folder.mapNoteId);
        }
        for (const QString &id : folder.aggregateNoteIds) {
            hidden.insert(id);
        }
    }
    return hidden;
}

QString roman(qint64 number)
{
    constexpr qint64 kLargest = 3999;
    // Zero, negative numbers and anything from 4000 up come back in ordinary digits, as the
    // letters below cannot write them in the usual form.
    if (number < 1 || number > kLargest) {
        return QString::number(number);
    }
    struct Numeral {
        qint64 value;
        const char *letters;
    };
    // The values must fall from largest to smallest, with pairs such as IV listed in their own
    // right, because the loop always takes the largest that fits. For 14 it takes X, leaving 4,
    // then IV, which gives "XIV"; without the pair it would write "XIIII".
    static constexpr std::array<Numeral, 13> kNumerals{{
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    }};
    QString written;
    for (const Numeral &numeral : kNumerals) {
        while (number >= numeral.value) {
            written += QLatin1String(numeral.letters);
            number -= numeral.value;
        }
    }
    return written;
}

} // namespace vx::LibraryTree
