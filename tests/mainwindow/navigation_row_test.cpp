/*
 * Checks renaming, history buttons, title, faces and the colour card of the navigation row without
 * opening a window. The fixture's port holds the fake host and the window model; a test fills the
 * host, calls commit(), builds a NavigationRowModel and then changes the model or calls the row.
 * Results are read from three places: the row's own getters, the shared model, and host.calls, the
 * list of requests sent to the application. The latch test stands apart and needs none of this.
 */
#include "fake_frame_port.h"
#include "mainwindow/navigation_row_model.h"
#include "mainwindow/renaming.h"
#include "ui/rename_latch.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The first event settles the outcome and later ones are ignored. This matters because a field
// that closes on Return or Escape also loses focus: without the latch, Return then blur would
// commit twice, and Escape then blur would commit a name the user had dropped. Losing focus first
// counts as a commit.
TEST(RenameLatch, EndsOnceWhicheverComesFirst)
{
    const struct {
        const char *name;
        QStringList events;
        QStringList outcome;
    } cases[] = {
        {"Return, then the focus goes", {"return", "blur"}, {"commit Novo"}},
        {"Escape, then the focus goes", {"escape", "blur"}, {"cancel"}},
        {"the focus goes, then Return", {"blur", "return"}, {"commit Novo"}},
        {"Escape twice and Return", {"escape", "escape", "return"}, {"cancel"}},
        {"nothing yet", {}, {}},
    };
    for (const auto &c : cases) {
        // A fresh latch for each case, because one that has ended cannot be used again.
        RenameLatch latch;
        QStringList outcome;
        QObject::connect(&latch, &RenameLatch::committed, [&](const QString &text) { outcome << "commit " + text; });
        QObject::connect(&latch, &RenameLatch::cancelled, [&] { outcome << "cancel"; });
        for (const QString &event : c.events) {
            if (event == "return") {
                latch.submit("Novo");
            } else if (event == "escape") {
                latch.escape();
            } else {
                latch.focusLost("Novo");
            }
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // done() turns true with the first event of whichever kind, so it is false just for the
        // case without events.
        EXPECT_EQ(latch.done(), !c.events.isEmpty()) << c.name;
    }
}

// The port comes first because host and model are references into it. It starts with one tab on
// project p, which need not exist in the store until a test adds it.
struct NavigationRow : ::testing::Test {
    test::FakeFramePort port{test::tabsShowing({TabItem::project("p")})};
    test::FakeItemHost &host = port.host;
    MainWindowModel &model = port.model();

    void show(const QList<TabItem> &history, qint64 position)
    {
        // A default MainTabs has one tab, overwritten here. Setting history and position directly,
        // rather than navigating, lets a case stand at an earlier entry: position 0 of two leaves
        // one entry ahead. Positions count from 0.
        MainTabs tabs;
        tabs.tabs[0].history = history;
        tabs.tabs[0].position = position;
        model.setTabs(tabs);
    }
};

TEST_F(NavigationRow, StartsRenamesFromTheCurrentName)
{
    // The name comes from the first line of the preview with the whitespace around it removed: the
    // tabs and spaces go and "leite" on the second line is left out. Edits through the returned
    // reference come before commit().
    host.addNote("s").preview = QStringLiteral("  \tLista de compras\t \nleite");
    // Permission differs by kind: a viewer may still rename a board, while an editor may not
    // rename a project, as "theirs" shows below.
    host.addNote("board", NoteKind::board, "viewer");
    host.addFolder("own", "Obra");
    host.addFolder("theirs", "Viagem", "editor");
    host.commit();
    const struct {
        TabItem item;
        const char *current;
        bool allowed;
    } cases[] = {
        {TabItem::sticky("s"), "Lista de compras", true},
        {TabItem::board("board"), "Nota board", true},
        {TabItem::project("own"), "Obra", true},
        {TabItem::project("theirs"), "Viagem", false},
        {TabItem::sticky("gone"), "", false},
        {TabItem::project("gone"), "", false},
    };
    // An item the store lacks gives an empty name and may not be renamed, so callers get an answer
    // rather than a failure.
    for (const auto &c : cases) {
        EXPECT_EQ(Renaming::current(c.item, host.notes), QString::fromUtf8(c.current)) << c.item.dragString().toStdString();
        EXPECT_EQ(Renaming::allowed(c.item, host.notes), c.allowed) << c.item.dragString().toStdString();
    }
}

// The field passes the drag string of the item it was opened for, and commitRename() compares it
// with model.renaming(). On a match the rename ends, and a request goes out if the text differs
// from the current name. On a mismatch nothing is sent and the model keeps its value, so a late
// commit from an old field cannot end the rename of another item.
TEST_F(NavigationRow, ACommitSendsOnlyAChangedNameForTheItemStillRenamed)
{
    host.addFolder("p", "Obra");
    host.addNote("s");
    host.commit();
    NavigationRowModel row(port, host);
    const TabItem project = TabItem::project("p");
    const TabItem sticky = TabItem::sticky("s");

    const struct {
        const char *name;
        std::optional<TabItem> renaming;
        QString field;
        QString text;
        QStringList sent;
        std::optional<TabItem> after;
    } cases[] = {
        {"a new name", project, "project:p", "Obra nova", {"renameFolder p Obra nova"}, std::nullopt},
        {"the same name", project, "project:p", "Obra", {}, std::nullopt},
        {"spaces are a change the application cleans", project, "project:p", "   ", {"renameFolder p    "},
         std::nullopt},
        {"a sticky", sticky, "sticky:s", "Outra", {"renameNote s Outra"}, std::nullopt},
        {"after the rename ended", std::nullopt, "project:p", "Tarde", {}, std::nullopt},
        {"while another item is renamed", sticky, "project:p", "Tarde", {}, sticky},
    };
    for (const auto &c : cases) {
        // Host and model are shared by the cases: calls left from the last one would spoil the
        // comparison, and a matching commit clears the renaming state, so both are set again. The
        // text of three spaces is recorded untrimmed, hence four spaces after the p.
        host.calls.clear();
        model.setRenaming(c.renaming);
        row.commitRename(c.field, c.text);
        EXPECT_EQ(host.calls, c.sent) << c.name;
        EXPECT_EQ(model.renaming(), c.after) << c.name;
    }

    // Cancelling clears the same state as a commit but takes no text.
    model.setRenaming(project);
    row.cancelRename();
    EXPECT_EQ(model.renaming(), std::nullopt);
}

TEST_F(NavigationRow, ShowsTheFieldOnlyWhenNoLibraryRowEditsTheItem)
{
    host.addFolder("p", "Obra");
    host.addFolder("theirs", "Viagem", "editor");
    host.commit();
    NavigationRowModel row(port, host);

    // Renames the active tab's item, project p from the fixture, and offers its current name as
    // the starting text.
    row.startRename();
    EXPECT_TRUE(row.renamingHere());
    EXPECT_EQ(row.renameInitial(), "Obra");

    // A library row and this row can point at the same item. Once the model names a library row,
    // this row gives up its field, so there are never two editors for one name.
    LibraryRow::ID libraryRow;
    libraryRow.item = TabItem::project("p");
    model.setRenamingRow(libraryRow);
    EXPECT_FALSE(row.renamingHere()) << "the sidebar edits it";
    model.setRenamingRow(std::nullopt);
    // Cleared before the next part, so that the empty value checked at the end can come only from
    // startRename() refusing.
    model.setRenaming(std::nullopt);

    show({TabItem::project("theirs")}, 0);
    row.startRename();
    EXPECT_EQ(model.renaming(), std::nullopt) << "only its owner renames a project";
}

TEST_F(NavigationRow, BackForwardAndTheTitleFollowTheActiveTab)
{
    host.addNote("s");
    host.commit();
    // Titles are looked up by item id alone, without the kind. A tab without an item gets the
    // fixed text "Nova aba" instead.
    port.titles = {{"a", "Alfa"}, {"b", "Beta"}, {"s", "Sticky"}};
    NavigationRowModel row(port, host);
    const struct {
        const char *name;
        QList<TabItem> history;
        qint64 position;
        bool back;
        bool forward;
        QString title;
        bool header;
    } cases[] = {
        {"an empty tab", {}, 0, false, false, "Nova aba", false},
        {"the first of two", {TabItem::board("a"), TabItem::board("b")}, 0, false, true, "Alfa", true},
        {"the last of two", {TabItem::board("a"), TabItem::board("b")}, 1, true, false, "Beta", true},
        {"in the middle", {TabItem::board("a"), TabItem::sticky("s"), TabItem::board("b")}, 1, true, true, "Sticky",
         true},
    };
    for (const auto &c : cases) {
        // The row was built before the loop, so these checks also show that it follows later
        // changes of the model.
        show(c.history, c.position);
        EXPECT_EQ(row.backEnabled(), c.back) << c.name;
        EXPECT_EQ(row.forwardEnabled(), c.forward) << c.name;
        EXPECT_EQ(row.title(), c.title) << c.name;
        EXPECT_EQ(row.hasItem(), c.header) << c.name;
    }
    // Continues from the last case, position 1 of three entries, so one step each way is possible:
    // 1 to 0 and back to 1.
    row.back();
    EXPECT_EQ(model.tabs().active().position, 0);
    row.forward();
    EXPECT_EQ(model.tabs().active().position, 1);
}

TEST_F(NavigationRow, AStickysTitleWaitsUntilItsPageTitleScrollsAway)
{
    const struct {
        const char *name;
        std::optional<TabItem> item;
        bool offscreen;
        bool renaming;
        bool faded;
    } cases[] = {
        {"a sticky whose page shows its title", TabItem::sticky("s"), false, false, true},
        {"a sticky scrolled down", TabItem::sticky("s"), true, false, false},
        {"a sticky renamed here", TabItem::sticky("s"), false, true, false},
        {"a board", TabItem::board("b"), false, false, false},
        {"a project", TabItem::project("p"), false, false, false},
        {"an empty tab", std::nullopt, false, false, false},
    };
    // Needs no store, as the rule depends on its three arguments. The title fades only for a
    // sticky that is neither scrolled away nor being renamed here; otherwise it would be shown
    // twice, or the name being edited would be hidden.
    for (const auto &c : cases) {
        EXPECT_EQ(NavigationRowModel::fadesTitle(c.item, c.offscreen, c.renaming), c.faded) << c.name;
    }
}

TEST_F(NavigationRow, TheHeaderShowsOtherPeopleAndThePaperItColours)
{
    const Member me{"me", "Eu Mesma", {}, {}, {}};
    const Member ana{"ana", "Ana Lima", {}, {}, {}};
    const Member bia{"bia", "Bia Souza", {}, {}, {}};
    host.addNote("s").members = {me, ana};
    host.addNote("board", NoteKind::board).members = {bia, me};
    // Listed as me, bia, ana: removing the signed-in user must leave bia before ana, so the order
    // of the members is kept.
    host.addNote("mother").members = {me, bia, ana};
    host.addFolder("p", "Obra").motherNoteId = QStringLiteral("mother");
    Folder &bare = host.addFolder("bare", "Sem sticky");
    // The folder has members of its own, yet the expected faces are empty: a project takes them
    // from its sticky, never from the folder.
    bare.members = {ana, bia};
    host.addFolder("lost", "Perdido").motherNoteId = QStringLiteral("not-in-store");
    host.commit();

    // Reduces members to their ids in order, so a failure prints readable names and the order is
    // compared too.
    const auto names = [](const QList<Member> &members) {
        QStringList out;
        for (const Member &member : members) {
            out << member.userId;
        }
        return out;
    };
    const struct {
        const char *name;
        TabItem item;
        std::optional<QString> me;
        QStringList faces;
        std::optional<QString> paper;
    } cases[] = {
        {"a sticky, signed in", TabItem::sticky("s"), "me", {"ana"}, "s"},
        {"a sticky, nobody signed in", TabItem::sticky("s"), std::nullopt, {"me", "ana"}, "s"},
        {"a board", TabItem::board("board"), "me", {"bia"}, std::nullopt},
        {"a project through its sticky", TabItem::project("p"), "me", {"bia", "ana"}, "mother"},
        {"a project without its sticky", TabItem::project("bare"), "me", {}, std::nullopt},
        {"a project whose sticky the store lacks", TabItem::project("lost"), "me", {}, std::nullopt},
        {"a sticky the store lacks", TabItem::sticky("gone"), "me", {}, std::nullopt},
    };
    // With no signed-in user nobody is left out. The paper is the id of the note whose colour
    // applies: the sticky itself or the project's sticky, and nothing for a board or a note the
    // store lacks.
    for (const auto &c : cases) {
        EXPECT_EQ(names(NavigationRowModel::faces(c.item, host.notes, c.me)), c.faces) << c.name;
        EXPECT_EQ(NavigationRowModel::paper(c.item, host.notes), c.paper) << c.name;
    }
}

TEST_F(NavigationRow, TheColourButtonOpensClosesAndMovesTheCard)
{
    host.addNote("s").color = QStringLiteral("blue");
    host.addNote("other");
    host.addFolder("p", "Obra");
    host.commit();
    show({TabItem::sticky("s")}, 0);
    NavigationRowModel row(port, host);
    ASSERT_TRUE(row.colorShown());

    // The model keeps the id of the note being coloured, and the card exists only while that is
    // set. A toggle compares it with this tab's note: equal closes the card, while empty or
    // different opens it here.
    row.toggleColor();
    EXPECT_EQ(model.coloring(), QStringLiteral("s"));
    EXPECT_TRUE(row.colorSelected());
    // Asserted rather than expected, because the next line dereferences the card.
    ASSERT_NE(row.colorCard(), nullptr);
    EXPECT_EQ(row.colorCard()->noteId(), "s");
    row.toggleColor();
    EXPECT_EQ(model.coloring(), std::nullopt);
    EXPECT_EQ(row.colorCard(), nullptr);

    model.setColoring(QStringLiteral("other"));
    row.toggleColor();
    EXPECT_EQ(model.coloring(), QStringLiteral("s")) << "moved to this note, not closed";

    // The list holds this single call, so opening, closing and moving the card sent nothing to the
    // application.
    row.colorCard()->pickPalette(QStringLiteral("green"));
    EXPECT_EQ(host.calls, QStringList{"setColor s green"});

    show({TabItem::project("p")}, 0);
    EXPECT_FALSE(row.colorShown()) << "a project without its sticky";
}

} // namespace
} // namespace vx
