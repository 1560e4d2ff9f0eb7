/*
 * Checks how the library list is built by turning its rows into short text lines and comparing
 * whole lists of them. The helpers at the top make notes, projects and aggregate outlines in
 * memory; these go, with a set of open keys and a list of pins, into LibraryTree's functions. An
 * open key is a bare project id, or an id behind "agg:" or "all:". The expected lists thus read as
 * a picture of the pane, where a change in order, depth, title or disclosure shows as a text
 * difference. What the text leaves out, such as colour, slot and target item, is checked on the
 * rows themselves.
 */
#include "library/library_tree.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vx;

namespace {

Note sticky(const QString &id, const QString &preview, std::optional<QString> folderId = std::nullopt)
{
    Note n;
    n.id = id;
    n.preview = preview;
    // One colour for all notes is enough: a row that has it must have found its note, and a row
    // without it did not.
    n.color = QStringLiteral("yellow");
    n.folderId = std::move(folderId);
    return n;
}

Note board(const QString &id, const QString &preview, std::optional<QString> folderId = std::nullopt)
{
    Note n = sticky(id, preview, std::move(folderId));
    n.kind = NoteKind::board;
    return n;
}

Folder project(const QString &id, const QString &name, QStringList aggregates = {})
{
    Folder f;
    f.id = id;
    f.name = name;
    f.aggregateNoteIds = std::move(aggregates);
    return f;
}

// An empty title becomes the id in capitals, so "a" reads as "A" in the expected lines. A test
// that needs a row with no title has to clear it afterwards.
ProjectAggregateRow aggregate(const QString &noteId, std::optional<QString> parent = std::nullopt,
                              std::optional<qint64> position = std::nullopt, const QString &title = {})
{
    ProjectAggregateRow row;
    row.noteId = noteId;
    row.parentId = std::move(parent);
    row.position = position;
    row.title = title.isEmpty() ? noteId.toUpper() : title;
    return row;
}

ProjectAggregateRow::Outline heading(const QString &label, qint64 depth)
{
    return {label, depth};
}

// One row as a line: indentation by depth, a tag for the row's kind, the
// title, and "+" or "-" for a closed or open disclosure.
QString line(const LibraryRow &row)
{
    QString tag;
    switch (row.style.kind) {
    case LibraryRow::Style::Kind::section:
        tag = row.style.numeral + u'.';
        break;
    case LibraryRow::Style::Kind::summary:
        tag = QStringLiteral("summary");
        break;
    case LibraryRow::Style::Kind::aggregate:
        tag = QStringLiteral("agg");
        break;
    case LibraryRow::Style::Kind::description:
        tag = QStringLiteral("desc");
        break;
    case LibraryRow::Style::Kind::allStickies:
        tag = QStringLiteral("all");
        break;
    case LibraryRow::Style::Kind::item:
        // Anything that is neither a project nor a board prints as "S".
        tag = row.item.kind == TabItem::Kind::project ? QStringLiteral("P")
            : row.item.kind == TabItem::Kind::board   ? QStringLiteral("B")
                                                      : QStringLiteral("S");
        break;
    }
    // The title goes in untrimmed, so stray spaces stay visible: " Cronograma " at depth 1, open,
    // gives "  agg  Cronograma  -".
    QString text = QString(row.depth * 2, u' ') + tag + u' ' + row.title;
    // A row without a mark has nothing to open, which is not the same as a closed one.
    if (row.expandable) {
        text += row.expanded ? QStringLiteral(" -") : QStringLiteral(" +");
    }
    return text;
}

QStringList lines(const QList<LibraryRow> &rows)
{
    QStringList list;
    for (const LibraryRow &row : rows) {
        list.append(line(row));
    }
    return list;
}

// The default order goes by name, so Alfa comes before Beta however the notes are given.
const LibraryOrder byName;

} // namespace

// Parents may form a ring, name themselves or name a row outside the list, and still each
// aggregate must appear at most once and none may vanish while its ancestors are open. In the ring
// of a and b neither is a natural root, so both stand at the top while closed; opening a draws b
// beneath it and takes b off the top level. Rows without a position come after those with one and
// keep their given order: 2, none, 1, none for a to d gives C, A, B, D.
TEST(LibraryTree, NestsAggregatesFromTheServiceOutline)
{
    struct Case {
        const char *what;
        QList<ProjectAggregateRow> aggregates;
        QSet<QString> expanded;
        QStringList expected;
    };
    const Case cases[] = {
        {"a parent cycle, closed: both at the top",
         {aggregate("a", "b"), aggregate("b", "a")},
         {},
         {"  agg A +", "  agg B +"}},
        {"a parent cycle, the first open: the other beneath it only",
         {aggregate("a", "b"), aggregate("b", "a")},
         {"agg:a"},
         {"  agg A -", "    agg B +"}},
        {"a parent cycle, both open: each shown once",
         {aggregate("a", "b"), aggregate("b", "a")},
         {"agg:a", "agg:b"},
         {"  agg A -", "    agg B -"}},
        {"a self-parent and a parent outside the list are roots",
         {aggregate("a", "a"), aggregate("b", "zz")},
         {"agg:a", "agg:b"},
         {"  agg A", "  agg B"}},
        {"siblings by position 2, none, 1 come 1, 2, none",
         {aggregate("a", std::nullopt, 2), aggregate("b"), aggregate("c", std::nullopt, 1), aggregate("d")},
         {},
         {"  agg C", "  agg A", "  agg B", "  agg D"}},
        {"children by position under an open parent",
         {aggregate("p"), aggregate("x", "p", 5), aggregate("y", "p", 1), aggregate("z", "x")},
         {"agg:p", "agg:x"},
         {"  agg P -", "    agg Y", "    agg X -", "      agg Z"}},
        {"a closed parent hides its children",
         {aggregate("p"), aggregate("x", "p")},
         {},
         {"  agg P +"}},
        {"a listed twice aggregate shows once",
         {aggregate("a"), aggregate("a")},
         {},
         {"  agg A"}},
    };
    for (const Case &c : cases) {
        // The project names the same aggregates as the outline, so the cases differ only in
        // nesting and open keys.
        QStringList ids;
        for (const auto &row : c.aggregates) {
            ids.append(row.noteId);
        }
        const Folder folder = project("p1", "Obra", ids);
        ProjectAggregates tree;
        tree.aggregates = c.aggregates;
        QSet<QString> expanded = c.expanded;
        // The project has to be open, or no aggregate row would be built at all.
        expanded.insert("p1");
        // mid(2) drops the project row and the summary row, which are the same in each case. With
        // no notes given, no group of other stickies follows the aggregates.
        const QStringList got =
            lines(LibraryTree::rows({}, {folder}, byName, expanded, {}, {{"p1", tree}})).mid(2);
        EXPECT_EQ(got, c.expected) << c.what << "\n" << got.join(u'\n').toStdString();
    }
}

TEST(LibraryTree, OpensAnAggregateIntoDescriptionChildrenAndHeadings)
{
    Folder folder = project("p1", "Obra", {"a", "b"});
    folder.motherNoteId = QStringLiteral("mother");
    ProjectAggregates tree;
    ProjectAggregateRow a = aggregate("a", std::nullopt, std::nullopt, QString(" Cronograma "));
    a.description = QStringLiteral("  Datas da obra \n");
    a.outline = {heading("Fundação", 2), heading("detalhe", 3), heading("Telhado", 2)};
    ProjectAggregateRow b = aggregate("b", "a", std::nullopt, QString());
    // The helper has filled in "B"; once that is cleared, the row takes its title from the first
    // preview line of note b, "Compras".
    b.title.clear();
    ProjectAggregateRow quiet = aggregate("q");
    // A description of spaces only counts as none. With no children or headings either, Q gets no
    // disclosure mark although "agg:q" is among the open keys.
    quiet.description = QStringLiteral("   ");
    tree.aggregates = {a, b, quiet};
    // These headings belong to the project's mother note and appear under the summary row, which
    // has no disclosure of its own.
    tree.project = ProjectOutline{QStringLiteral("mother"), {heading("Escopo", 1), heading("Custos", 1)}};
    // Of the two notes in p1 only n1 is counted in the last row, because the mother note stands
    // for the project itself. Note b is in no folder and only lends its title and colour.
    const QList<Note> notes{sticky("b", "Compras\nmais"), sticky("n1", "Nota solta", "p1"),
                            sticky("mother", "Obra", "p1")};
    const auto rows = LibraryTree::rows(notes, {folder}, byName, {"p1", "agg:a", "agg:q"}, {}, {{"p1", tree}});
    EXPECT_EQ(lines(rows), (QStringList{
                               "P Obra -",
                               "  summary Resumo do projeto",
                               "    I. Escopo",
                               "    II. Custos",
                               "  agg  Cronograma  -",
                               "    desc Datas da obra",
                               "    agg Compras",
                               "    I. Fundação",
                               "    II. Telhado",
                               "  agg Q",
                               "  all Todos os stickies (1) +",
                           }));
    // Slots are numbered within their owner, so the first heading of the project and the first of
    // aggregate a are both "section0". The item tells where a heading leads: to the project or to
    // the aggregate's sticky.
    EXPECT_EQ(rows[2].slot, "section0");
    EXPECT_EQ(rows[2].item, TabItem::project("p1"));
    EXPECT_EQ(rows[7].item, TabItem::sticky("a"));
    EXPECT_EQ(rows[7].slot, "section0");
    EXPECT_EQ(rows[6].color, "yellow") << "a known aggregate's note gives its colour";
    EXPECT_EQ(rows[9].color, std::nullopt) << "an aggregate whose note is unknown has none";
    EXPECT_EQ(rows[10].expandKey, "all:p1");
}

// A project falls back to a flat list of its notes unless it names aggregates and at least one can
// be shown, through a loaded outline or a known note. In the last case "a" has its note, so it
// becomes an aggregate row and the other two notes move into the closed group, while "gone" leaves
// no trace.
TEST(LibraryTree, ListsAProjectsOwnNotesWithoutAggregates)
{
    const QList<Note> notes{sticky("n2", "Beta", "p1"), sticky("n1", "Alfa", "p1"), sticky("a", "Agregado", "p1")};
    ProjectAggregates loaded;
    loaded.aggregates = {aggregate("a")};
    struct Case {
        const char *what;
        Folder folder;
        LibraryTree::Trees trees;
        QStringList expected;
    };
    const Case cases[] = {
        {"no aggregate ids, even with a loaded outline", project("p1", "Obra"), {{"p1", loaded}},
         {"P Obra -", "  S Agregado", "  S Alfa", "  S Beta"}},
        {"aggregate ids naming no known note and no outline", project("p1", "Obra", {"gone"}), {},
         {"P Obra -", "  S Agregado", "  S Alfa", "  S Beta"}},
        {"aggregate ids with their notes but no outline", project("p1", "Obra", {"a", "gone"}), {},
         {"P Obra -", "  summary Resumo do projeto", "  agg Agregado", "  all Todos os stickies (2) +"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lines(LibraryTree::rows(notes, {c.folder}, byName, {"p1"}, {}, c.trees)), c.expected) << c.what;
    }
}

// The group holds the project's notes that the outline does not list. Here n3 is left out because
// the outline has it, even though the folder itself names only "a"; n1, n2 and the board make 3.
// Once the outline covers all four notes, the group row is gone instead of showing a zero.
TEST(LibraryTree, AllStickiesGroupCountsTheOtherNotes)
{
    const Folder folder = project("p1", "Obra", {"a"});
    ProjectAggregates tree;
    tree.aggregates = {aggregate("a"), aggregate("n3")};
    const QList<Note> notes{sticky("n1", "Um", "p1"), sticky("n2", "Dois", "p1"), board("b1", "", "p1"),
                            sticky("n3", "Três", "p1")};
    EXPECT_EQ(lines(LibraryTree::rows(notes, {folder}, byName, {"p1", "all:p1"}, {}, {{"p1", tree}})),
              (QStringList{"P Obra -", "  summary Resumo do projeto", "  agg A", "  agg N3",
                           "  all Todos os stickies (3) -", "    B Board sem título", "    S Dois", "    S Um"}));
    ProjectAggregates onlyAggregates;
    onlyAggregates.aggregates = {aggregate("n1"), aggregate("n2"), aggregate("b1"), aggregate("n3")};
    EXPECT_EQ(lines(LibraryTree::rows(notes, {folder}, byName, {"p1"}, {}, {{"p1", onlyAggregates}})).last(),
              "  agg N3");
}

// Mother, map and aggregate notes are hidden from the loose notes, and a pinned project or loose
// note is shown with the pins instead. A pin does not take a note out of its project: the count of
// 2 is "inside" and "pinnedInside". A note whose folder is unknown, such as "lost", comes up at
// the top level so that it stays reachable.
TEST(LibraryTree, FilesPaneLeavesOutHiddenNotesAndPins)
{
    Folder obra = project("p1", "Obra", {"agg"});
    obra.motherNoteId = QStringLiteral("mother");
    obra.mapNoteId = QStringLiteral("map");
    const Folder casa = project("p2", "Casa");
    const QList<Note> notes{
        sticky("mother", "Obra"),         sticky("map", "Mapa"),   sticky("agg", "Agregado", "p1"),
        sticky("inside", "Dentro", "p1"), sticky("lost", "Perdida", "p9"), sticky("loose", "Solta"),
        board("b", "Quadro"),             sticky("pinned", "Fixada"), sticky("pinnedInside", "Fixada dentro", "p1"),
    };
    const QList<TabItem> pins{TabItem::project("p2"), TabItem::sticky("pinned"), TabItem::sticky("pinnedInside")};
    EXPECT_EQ(lines(LibraryTree::rows(notes, {obra, casa}, byName, {"p1"}, pins, {})),
              (QStringList{"P Obra -", "  summary Resumo do projeto", "  agg Agregado",
                           "  all Todos os stickies (2) +", "S Perdida", "B Quadro", "S Solta"}));
    EXPECT_EQ(LibraryTree::hiddenNotes({obra, casa}), (QSet<QString>{"mother", "map", "agg"}));
}

// Rows keep the order of the pins. Pins to a missing note or project are skipped, and the second
// pin to s adds nothing. The note decides the kind, not the pin: b is pinned as a sticky but is a
// board, so it prints as "B".
TEST(LibraryTree, PinnedRowsFollowThePins)
{
    const Folder obra = project("p1", "Obra");
    const QList<Note> notes{sticky("n1", "Dentro", "p1"), board("b", "Quadro"), sticky("s", "Solta")};
    const QList<TabItem> pins{TabItem::sticky("s"), TabItem::project("p1"), TabItem::sticky("gone"),
                              TabItem::project("gone"), TabItem::sticky("b"), TabItem::sticky("s")};
    const auto nested = LibraryTree::pinnedRows(pins, notes, {obra}, byName, {"p1"}, true, {});
    EXPECT_EQ(lines(nested), (QStringList{"S Solta", "P Obra -", "  S Dentro", "B Quadro"}));
    // The flag covers the rows inside a pinned project too, not just the pinned row.
    for (const LibraryRow &row : nested) {
        EXPECT_TRUE(row.pinned) << line(row).toStdString();
    }
    // Without nesting, a project has no disclosure mark and no rows beneath it, even though its
    // key is open.
    EXPECT_EQ(lines(LibraryTree::pinnedRows(pins, notes, {obra}, byName, {"p1"}, false, {})),
              (QStringList{"S Solta", "P Obra", "B Quadro"}));
}

// The same aggregate appears under two projects and again under a pin, so an id made of the note
// alone would collide. The id has to take in the project and whether the row is pinned.
TEST(LibraryTree, RowIdentitiesAreUnique)
{
    // Two projects list one aggregate sticky, open in both.
    const QList<Folder> folders{project("p1", "Um", {"a"}), project("p2", "Dois", {"a"})};
    ProjectAggregateRow a = aggregate("a");
    a.outline = {heading("Seção", 1)};
    a.description = QStringLiteral("Sobre");
    ProjectAggregates tree;
    tree.aggregates = {a};
    const QSet<QString> expanded{"p1", "p2", "agg:a"};
    const LibraryTree::Trees trees{{"p1", tree}, {"p2", tree}};
    QList<LibraryRow> rows = LibraryTree::rows({sticky("a", "A")}, folders, byName, expanded, {}, trees);
    rows += LibraryTree::pinnedRows({TabItem::project("p1")}, {sticky("a", "A")}, folders, byName, expanded, true,
                                    trees);
    QSet<LibraryRow::ID> ids;
    for (const LibraryRow &row : rows) {
        EXPECT_FALSE(ids.contains(row.id())) << line(row).toStdString();
        ids.insert(row.id());
    }
    // Each of the three open projects gives 5 rows: project, summary, aggregate, description and
    // heading.
    EXPECT_EQ(rows.size(), 15);
    const auto aggregateRow = std::find_if(rows.cbegin(), rows.cend(), [](const LibraryRow &row) {
        return row.style.kind == LibraryRow::Style::Kind::aggregate;
    });
    EXPECT_EQ(aggregateRow->project, "p2") << "projects come by name: Dois first";
}

// A ring this long would need one stack frame per level in a recursive walk and could exhaust the
// stack.
TEST(LibraryTree, DeepAndCyclicNestingIsWalkedWithoutRecursion)
{
    constexpr int kDepth = 20000;
    QStringList ids;
    ProjectAggregates tree;
    QSet<QString> expanded{"p1"};
    for (int i = 0; i < kDepth; ++i) {
        const QString id = QString::number(i);
        ids.append(id);
        // Each names the next as its parent; the last closes the ring.
        tree.aggregates.append(aggregate(id, QString::number((i + 1) % kDepth)));
        expanded.insert("agg:" + id);
    }
    const auto rows = LibraryTree::rows({}, {project("p1", "Obra", ids)}, byName, expanded, {}, {{"p1", tree}});
    // The project and summary rows come on top of the aggregates. The first aggregate has depth 1,
    // so the last of 20000 has depth 20000.
    ASSERT_EQ(rows.size(), kDepth + 2);
    EXPECT_EQ(rows.last().depth, kDepth);
}

// From 4000 on, the number is written in plain digits.
TEST(LibraryTree, SectionsAreNumberedInRomanUpTo3999)
{
    const std::pair<qint64, const char *> cases[] = {
        {1, "I"},  {2, "II"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"},
        {4000, "4000"}, {12345, "12345"},
    };
    for (const auto &[number, numeral] : cases) {
        EXPECT_EQ(LibraryTree::roman(number), numeral) << number;
    }
}

// Blank lines before the title are skipped, spaces around it are trimmed and a leading checkbox
// mark is dropped, so "\n\n[x] Feito\n" gives "Feito". When nothing is left, or there is only a
// tab item and no note, a fixed text for the kind stands in.
TEST(LibraryTree, TitlesComeFromTheFirstPreviewLine)
{
    struct Case {
        Note note;
        QString title;
    };
    const Case cases[] = {
        {sticky("a", "  Compras  \nleite"), "Compras"},
        {sticky("a", "\n\n[x] Feito\n"), "Feito"},
        {sticky("a", "   \n\t"), "Sticky vazio"},
        {sticky("a", ""), "Sticky vazio"},
        {board("b", ""), "Board sem título"},
        {board("b", "Mapa"), "Mapa"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LibraryTree::title(c.note), c.title) << c.note.preview.toStdString();
    }
    EXPECT_EQ(LibraryTree::title(TabItem::project("p")), "Projeto");
    EXPECT_EQ(LibraryTree::title(TabItem::board("b")), "Board sem título");
    EXPECT_EQ(LibraryTree::title(TabItem::sticky("s")), "Sticky vazio");
}

// Projects come before notes. A project is found by its name or by its mother note's text, and
// appears once even if both match; the mother note itself is not listed. The map note is hidden
// and lends its project nothing, so "mapa" finds nothing. A query is trimmed first, and a blank
// one matches nothing rather than everything.
TEST(LibraryTree, LocalSearchIgnoresCaseAndAccents)
{
    Folder obra = project("p1", "Orçamento da obra");
    obra.motherNoteId = QStringLiteral("mother");
    obra.mapNoteId = QStringLiteral("map");
    Folder outra = project("p2", "Obra 10");
    Folder nona = project("p3", "obra 9");
    Note photo = sticky("photo", "Foto");
    // The preview says only "Foto", so this note can be found only through the text of its image.
    photo.imageText = QStringLiteral("ORÇAMENTO impresso");
    const QList<Note> notes{
        sticky("mother", "Orçamento geral"), sticky("map", "Orçamento no mapa"), sticky("s1", "Ver orcamento"),
        photo, sticky("agg", "Orçamentos antigos", "p1"), board("b", "Quadro"),
    };
    // For "obra" the digits are compared as numbers: "obra 9" comes before "Obra 10", and case
    // makes no difference.
    const QList<Folder> folders{obra, outra, nona};
    struct Case {
        QString query;
        QStringList expected;
    };
    const Case cases[] = {
        {"orcamento", {"P Orçamento da obra +", "S Ver orcamento", "S Foto", "S Orçamentos antigos"}},
        {"  OBRA\n", {"P obra 9 +", "P Obra 10 +", "P Orçamento da obra +"}},
        {"geral", {"P Orçamento da obra +"}},
        {"mapa", {}},
        {"   ", {}},
        {"quadro", {"B Quadro"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lines(LibraryTree::search(c.query, notes, folders)), c.expected) << c.query.toStdString();
    }
}
