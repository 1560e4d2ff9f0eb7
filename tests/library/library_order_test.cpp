/*
 * Checks how notes and projects are sorted by name, edit time or creation time, and how the chosen
 * order is saved and read back. Small builders make records with just the fields the sort reads,
 * and ids() joins the result into one string to compare. For the two time keys ascending means
 * newest first, the reverse of the plain number order. Ties go by id in both directions, and a
 * stored value that can't be read gives the default order as a whole.
 */
#include "library/library_order.h"

#include "support/memory_defaults.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vx;

namespace {

// The sort takes a note's title from its preview, so the preview serves as the name here.
Note note(const QString &id, const QString &preview, qint64 edited = 0, qint64 created = 0)
{
    Note n;
    n.id = id;
    n.preview = preview;
    n.contentUpdatedAt = edited;
    n.createdAt = created;
    return n;
}

Folder folder(const QString &id, const QString &name, qint64 updatedAt = 0)
{
    Folder f;
    f.id = id;
    f.name = name;
    f.updatedAt = updatedAt;
    return f;
}

// Works for notes and projects alike, since both have an id.
template <typename Record>
QString ids(const QList<Record> &records)
{
    QStringList list;
    for (const Record &record : records) {
        list.append(record.id);
    }
    return list.join(u',');
}

using Key = LibraryOrder::Key;

} // namespace

TEST(LibraryOrder, SortsNotesByTheOrdersRules)
{
    struct Case {
        const char *what;
        LibraryOrder order;
        QList<Note> notes;
        QString expected;
    };
    // In the preview row the blank line and the checkbox are passed over, so note a is "Zeta" and
    // follows "Beta"; taking its last line, "Alfa", would put it first. In the "created ascending"
    // row note a has the later edit time (9 against 0) but the earlier creation time (1 against
    // 2), so b comes first only if edits are ignored.
    const Case cases[] = {
        {"2 before 10 by name", {Key::name, true}, {note("a", "Plano 10"), note("b", "Plano 2")}, "b,a"},
        {"10 before 2 by name descending", {Key::name, false}, {note("b", "Plano 2"), note("a", "Plano 10")}, "a,b"},
        {"letter case is ignored", {Key::name, true}, {note("a", "beta"), note("b", "Alfa"), note("c", "Gama")},
         "b,a,c"},
        {"equal titles go by id either way", {Key::name, false}, {note("b", "Mesmo"), note("a", "mesmo")}, "a,b"},
        {"titles are the first preview line", {Key::name, true}, {note("a", "\n  [x] Zeta\nAlfa"), note("b", "Beta")},
         "b,a"},
        {"an empty note sorts by its placeholder", {Key::name, true}, {note("a", "Tarefa"), note("b", "  ")}, "b,a"},
        {"edited ascending is newest first", {Key::edited, true},
         {note("a", "", 1), note("b", "", 3), note("c", "", 2)}, "b,c,a"},
        {"edited descending is oldest first", {Key::edited, false},
         {note("a", "", 1), note("b", "", 3), note("c", "", 2)}, "a,c,b"},
        {"created ascending", {Key::created, true}, {note("a", "", 9, 1), note("b", "", 0, 2)}, "b,a"},
        {"equal creation times go by id, ascending", {Key::created, true},
         {note("b", "", 0, 5), note("a", "", 0, 5)}, "a,b"},
        {"equal creation times go by id, descending", {Key::created, false},
         {note("b", "", 0, 5), note("a", "", 0, 5)}, "a,b"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ids(c.order.sorted(c.notes)), c.expected) << c.what;
        // The one-pair comparator and the sort agree.
        QList<Note> plain = c.notes;
        // Callers that compare two notes directly must get the same order as sorted(), so the
        // comparator has to be a valid strict ordering by itself, ties included.
        std::stable_sort(plain.begin(), plain.end(),
                         [&c](const Note &l, const Note &r) { return c.order.notesBefore(l, r); });
        EXPECT_EQ(ids(plain), c.expected) << c.what;
    }
}

TEST(LibraryOrder, SortsProjectsByNameOrLastUpdate)
{
    // p1 and p3 share the update time 5, so their ids decide and p1 stays ahead of p3 whichever
    // way the order runs.
    const QList<Folder> folders{folder("p1", "Obra 10", 5), folder("p2", "obra 9", 7), folder("p3", "Casa", 5)};
    EXPECT_EQ(ids(LibraryOrder{Key::name, true}.sorted(folders)), "p3,p2,p1");
    EXPECT_EQ(ids(LibraryOrder{Key::edited, true}.sorted(folders)), "p2,p1,p3");
    // For projects the created key gives the same result as edited: both go by updatedAt.
    EXPECT_EQ(ids(LibraryOrder{Key::created, true}.sorted(folders)), "p2,p1,p3");
    EXPECT_EQ(ids(LibraryOrder{Key::created, false}.sorted(folders)), "p1,p3,p2");
    // p2 was updated at 7 and p1 at 5, so under ascending, newest first, p2 comes before p1.
    EXPECT_TRUE((LibraryOrder{Key::edited, true}.foldersBefore(folders[1], folders[0])));
}

TEST(LibraryOrder, KeepsEqualIdsInTheirOrder)
{
    Note first = note("same", "x", 1);
    Note second = note("same", "x", 1);
    // The colour tells the two notes apart without taking part in the sort. With id, title and
    // times equal, the input order is all that is left and must be kept.
    second.color = QStringLiteral("pink");
    for (const Key key : {Key::name, Key::edited, Key::created}) {
        const QList<Note> sorted = LibraryOrder{key, true}.sorted({first, second});
        EXPECT_EQ(sorted.first().color, first.color);
    }
}

TEST(LibraryOrder, UnreadableStoredOrdersGiveTheDefault)
{
    struct Case {
        QJsonValue stored;
        LibraryOrder expected;
    };
    // The first two rows are readable: the order of the fields does not matter and extra ones are
    // ignored. In the others one bad part rejects everything. A valid "edited" with a text for
    // ascending gives the default, not edited with a guessed direction.
    const Case cases[] = {
        {QStringLiteral(R"({"key":"edited","ascending":false})"), {Key::edited, false}},
        {QStringLiteral(R"({"ascending":true,"key":"created","other":1})"), {Key::created, true}},
        {QStringLiteral(R"({"key":"size","ascending":false})"), {}},
        {QStringLiteral(R"({"key":"edited","ascending":"no"})"), {}},
        {QStringLiteral(R"({"key":"edited"})"), {}},
        {QStringLiteral(R"(["edited",false])"), {}},
        {QStringLiteral("edited"), {}},
        {QJsonValue(true), {}},
    };
    for (const Case &c : cases) {
        test::MemoryDefaults defaults;
        // The order is stored as a string holding JSON text, so a plain boolean is unreadable as
        // well.
        defaults.setValue(LibraryOrder::kDefaultsKey, c.stored);
        EXPECT_EQ(LibraryOrder::load(defaults), c.expected) << c.stored.toVariant().toString().toStdString();
    }
    test::MemoryDefaults empty;
    // Pins down what the empty braces in the table above stand for: by name, ascending.
    EXPECT_EQ(LibraryOrder::load(empty), (LibraryOrder{Key::name, true}));
}

TEST(LibraryOrder, SavesItsStoredForm)
{
    test::MemoryDefaults defaults;
    LibraryOrder{Key::created, false}.save(defaults);
    // Compared as exact text, with key before ascending. A QJsonObject sorts its keys and would
    // write them the other way round.
    EXPECT_EQ(defaults.stringValue(LibraryOrder::kDefaultsKey), R"({"key":"created","ascending":false})");
    EXPECT_EQ(LibraryOrder::load(defaults), (LibraryOrder{Key::created, false}));
}
