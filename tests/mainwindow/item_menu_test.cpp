/*
 * Checks the context menu of projects, stickies and boards from three sides: the entries it lists,
 * the host calls its actions make and the model state they leave behind. The fixture puts a
 * MainWindowModel over in-memory defaults and a fake host that records calls as strings; menu()
 * builds the entry tree, and choose() looks one entry up by key and runs its action. shown() turns
 * one level of the tree into text, so a whole menu compares as a string list. Notes and folders
 * become part of the setup through commit(), and loops that compare calls clear host.calls before
 * each case.
 */
#include "fake_item_host.h"
#include "library/item_labels.h"
#include "mainwindow/item_menu.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// An entry as a person reads it: separators as "—", submenus with "▸",
// disabled entries in brackets and checked toggles with "✓".
QStringList shown(const QList<ItemMenuEntry> &entries)
{
    // Children are not rendered here: a submenu leaves just its "▸", and its content needs a
    // second call with entry.children.
    QStringList out;
    for (const ItemMenuEntry &entry : entries) {
        if (entry.kind == ItemMenuEntry::Kind::separator) {
            out << QStringLiteral("—");
            continue;
        }
        QString text = entry.title;
        if (entry.kind == ItemMenuEntry::Kind::submenu) {
            text += QStringLiteral(" ▸");
        }
        if (entry.checked) {
            text += QStringLiteral(" ✓");
        }
        // The brackets go on last and so enclose the suffixes: a disabled, checked submenu "X"
        // would read "[X ▸ ✓]".
        out << (entry.enabled ? text : QLatin1Char('[') + text + QLatin1Char(']'));
    }
    return out;
}

// Searches depth first, an entry before its children, and gives the first match or null. The
// pointer points into the given list, so that list has to outlive its use; a temporary list lasts
// just to the end of the full expression.
const ItemMenuEntry *find(const QList<ItemMenuEntry> &entries, const QString &key)
{
    for (const ItemMenuEntry &entry : entries) {
        if (entry.key == key) {
            return &entry;
        }
        if (const ItemMenuEntry *inner = find(entry.children, key)) {
            return inner;
        }
    }
    return nullptr;
}

// Declaration order is construction order: the model is built from defaults and the host from the
// model, so neither can move above what it takes.
struct ItemMenus : ::testing::Test {
    test::MemoryDefaults defaults;
    MainWindowModel model{defaults, MainTabs()};
    test::FakeItemHost host{model};

    QList<ItemMenuEntry> menu(const TabItem &item, bool inTab, std::optional<LibraryRow::ID> row = std::nullopt)
    {
        return ItemMenu::entries(host, item, inTab, row);
    }
    // Runs one entry as a click would. The ASSERTs return from this helper alone, so after a
    // failed lookup the calling test records the failure and still goes on to its next line.
    void choose(const TabItem &item, bool inTab, const QString &key,
                std::optional<LibraryRow::ID> row = std::nullopt)
    {
        // The list is kept in a local because entry points into it while the action runs.
        const QList<ItemMenuEntry> entries = menu(item, inTab, row);
        const ItemMenuEntry *entry = find(entries, key);
        ASSERT_NE(entry, nullptr) << key.toStdString();
        ASSERT_TRUE(entry->action) << key.toStdString();
        entry->action();
    }
};

// Compares whole menus, so a missing, extra or misplaced entry fails as well as a wrong title. The
// host is left without sharing switched on, which is why "Compartilhar…" is in brackets in all
// these cases.
TEST_F(ItemMenus, ComposeByKindPlaceRoleAndMainBoard)
{
    host.addNote("mine");
    host.addNote("theirs", NoteKind::note, "editor");
    host.addNote("mother");
    host.addNote("home", NoteKind::board);
    host.addNote("team", NoteKind::board, "editor");
    // The mother note is what separates "own" from "bare": in the sidebar the first gets "Cor ▸",
    // the second does not. The header leaves the colour out even for "own".
    host.addFolder("own", "Obra").motherNoteId = QStringLiteral("mother");
    host.addFolder("bare", "Sem sticky");
    host.addFolder("shared", "Viagem", "editor");
    host.commit();
    host.mainBoards = {"home"};
    // The pin turns this sticky's entry into "Desafixar", while the unpinned items show "Fixar".
    model.editPins([](Pins &pins) { pins.items << TabItem::sticky("theirs"); });

    // These two titles are read from ItemLabels, so the table checks where they stand and not how
    // they are worded.
    const QString loose = ItemLabels::openLoose();
    const QString authorship = ItemLabels::authorship();
    // Read the cases in pairs. The sidebar adds "Abrir em aba nova", the header does not; the map
    // and graph entries need both the header and a board listed in mainBoards, so "team" lacks
    // them. Items unknown to the store differ by kind: project "gone" loses rename and delete,
    // sticky "gone" loses rename but keeps "Apagar".
    const struct {
        const char *name;
        TabItem item;
        bool inTab;
        QStringList entries;
    } cases[] = {
        {"own project, sidebar, its sticky in the store",
         TabItem::project("own"),
         false,
         {"Abrir em aba nova", "Renomear", "[Compartilhar…]", "Cor ▸", "—", "Fixar", "—", "Apagar projeto"}},
        {"own project without its sticky, sidebar",
         TabItem::project("bare"),
         false,
         {"Abrir em aba nova", "Renomear", "[Compartilhar…]", "—", "Fixar", "—", "Apagar projeto"}},
        {"own project, header",
         TabItem::project("own"),
         true,
         {"Renomear", "[Compartilhar…]", "—", "Fixar", "—", "Apagar projeto"}},
        {"shared project, header", TabItem::project("shared"), true, {"[Compartilhar…]", "—", "Fixar", "—", "Sair do projeto"}},
        {"shared project, sidebar",
         TabItem::project("shared"),
         false,
         {"Abrir em aba nova", "[Compartilhar…]", "—", "Fixar", "—", "Sair do projeto"}},
        {"project the store lacks, header", TabItem::project("gone"), true, {"[Compartilhar…]", "—", "Fixar"}},
        {"own sticky, header",
         TabItem::sticky("mine"),
         true,
         {"Renomear", loose, "[Compartilhar…]", "Mover para projeto ▸", authorship, "—", "Copiar link", "Fixar", "—",
          "Apagar"}},
        {"someone's pinned sticky, sidebar",
         TabItem::sticky("theirs"),
         false,
         {"Abrir em aba nova", "Renomear", loose, "[Compartilhar…]", "Cor ▸", "Mover para projeto ▸", "—",
          "Copiar link", "Desafixar", "—", "Sair"}},
        {"main board, header",
         TabItem::board("home"),
         true,
         {"Renomear", "[Compartilhar…]", "—", "Mapa ✓", "Grafo", "—", "Exportar…", "Organizar", "Mobbin",
          "Mover para projeto ▸", "—", "Copiar link", "Fixar", "—", "Apagar"}},
        {"someone's board, header",
         TabItem::board("team"),
         true,
         {"Renomear", "[Compartilhar…]", "—", "Exportar…", "Organizar", "Mobbin", "Mover para projeto ▸", "—",
          "Copiar link", "Fixar", "—", "Sair"}},
        {"main board, sidebar",
         TabItem::board("home"),
         false,
         {"Abrir em aba nova", "Renomear", "[Compartilhar…]", "Mover para projeto ▸", "—", "Copiar link", "Fixar", "—",
          "Apagar"}},
        {"a sticky the store lacks, sidebar",
         TabItem::sticky("gone"),
         false,
         {"Abrir em aba nova", loose, "[Compartilhar…]", "Cor ▸", "Mover para projeto ▸", "—", "Copiar link", "Fixar",
          "—", "Apagar"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shown(menu(c.item, c.inTab)), c.entries) << c.name;
    }
}

// The projects are added as Beta, then Alfa, and expected as Alfa, then Beta, so the submenu has
// to order them by itself.
TEST_F(ItemMenus, SubmenusOfAStickyTheStoreLacksCheckNothingAndOfferEveryProject)
{
    host.addFolder("b", "Beta");
    host.addFolder("a", "Alfa");
    host.addNote("s").folderId = QStringLiteral("b");
    host.commit();

    // With no stored note there is no current colour to check, no current project to disable and
    // nothing to take out of a project, so "move" is the plain list of projects.
    const QList<ItemMenuEntry> unknown = menu(TabItem::sticky("gone"), false);
    for (const ItemMenuEntry &color : find(unknown, "color")->children) {
        EXPECT_FALSE(color.checked) << color.key.toStdString();
    }
    EXPECT_EQ(shown(find(unknown, "move")->children), (QStringList{"Alfa", "Beta"}));

    const QList<ItemMenuEntry> known = menu(TabItem::sticky("s"), false);
    // The sticky lies in "b", so Beta is listed but disabled, and the way out of the project
    // follows behind a separator.
    EXPECT_EQ(shown(find(known, "move")->children), (QStringList{"Alfa", "[Beta]", "—", "Tirar do projeto"}));
    QStringList checked;
    for (const ItemMenuEntry &color : find(known, "color")->children) {
        if (color.checked) {
            checked << color.key;
        }
    }
    // Comparing the collected keys as a list also proves that exactly one colour is checked.
    EXPECT_EQ(checked, QStringList{"color:yellow"});
}

TEST_F(ItemMenus, EntriesActThroughTheModelAndTheApplication)
{
    host.addNote("abc");
    host.addNote("home", NoteKind::board);
    host.addFolder("p2", "Outro");
    host.addNote("inside").folderId = QStringLiteral("p2");
    host.commit();
    host.mainBoards = {"home"};
    const TabItem sticky = TabItem::sticky("abc");
    const TabItem board = TabItem::board("home");

    // Expected calls are the fake host's own text. Picking what is already set still calls
    // through, as with yellow and the map. The board link uses the id of a stored sticky, which
    // shows that the link follows the item's kind and not the note's.
    const struct {
        const char *name;
        TabItem item;
        bool inTab;
        const char *key;
        QStringList calls;
    } cases[] = {
        {"a new tab", sticky, false, "newTab", {"openInNewTab sticky:abc"}},
        {"the sticky's own window", sticky, true, "openLoose", {"openLoose abc"}},
        {"a colour, the checked one again", sticky, false, "color:yellow", {"setColor abc yellow"}},
        {"another project", sticky, true, "move:p2", {"moveNote abc p2"}},
        {"out of its project", TabItem::sticky("inside"), true, "moveOut", {"moveNote inside -"}},
        {"a sticky's link", sticky, true, "copyLink", {"copyText vellumix://sticky/abc"}},
        {"a board's link", TabItem::board("abc"), false, "copyLink", {"copyText vellumix://board/abc"}},
        {"the map, already shown", board, true, "map", {"showBoardView map"}},
        {"the graph", board, true, "graph", {"showBoardView graph"}},
        {"organize", board, true, "organize", {"runBoardCommand 1"}},
        {"the authorship pane", sticky, true, "authorship", {"toggleAuthorship"}},
        {"delete", sticky, true, "delete", {"deleteNote abc"}},
    };
    for (const auto &c : cases) {
        // Calls are cleared per case but the model is not: the map case runs before the graph
        // case, and the check after the loop relies on graph being the later choice.
        host.calls.clear();
        choose(c.item, c.inTab, QString::fromLatin1(c.key));
        EXPECT_EQ(host.calls, c.calls) << c.name;
    }
    EXPECT_EQ(model.boardViews().value("home"), BoardView::graph) << "kept even when no page is ready";
}

// The same row id is passed both times, so the difference comes from inTab alone.
TEST_F(ItemMenus, RenameOpensTheFieldWhereTheMenuWas)
{
    host.addNote("s");
    host.commit();
    const TabItem item = TabItem::sticky("s");
    LibraryRow::ID row;
    row.item = item;
    row.pinned = true;

    choose(item, false, "rename", row);
    EXPECT_EQ(model.renaming(), item);
    EXPECT_EQ(model.renamingRow(), row) << "the sidebar's own row edits";

    // The sidebar rename above left renamingRow set; choosing from the header has to clear it, not
    // just leave it unset.
    choose(item, true, "rename", row);
    EXPECT_EQ(model.renaming(), item);
    EXPECT_EQ(model.renamingRow(), std::nullopt) << "the header edits in the navigation row";
}

TEST_F(ItemMenus, ShareFromTheSidebarShowsTheItemInTheActiveTabFirst)
{
    host.addNote("s");
    host.commit();
    // With sharing on, the entry is enabled in the header as well as usable from the sidebar.
    host.sharing = true;
    const TabItem item = TabItem::sticky("s");

    EXPECT_TRUE(find(menu(item, true), "share")->enabled);
    choose(item, false, "share");
    EXPECT_EQ(host.calls, QStringList{"showInActiveTab sticky:s"});
    EXPECT_EQ(model.sharing(), item);

    host.calls.clear();
    // Clearing the state first makes the last check prove that the header's own choice set it,
    // with no host call needed because the item is already in the tab.
    model.setSharing(std::nullopt);
    choose(item, true, "share");
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(model.sharing(), item);
}

TEST_F(ItemMenus, PinAndUnpinFollowTheStoredFavourites)
{
    host.addNote("s");
    host.commit();
    // Builds a new Pins from the defaults at each call, so it sees what was saved and not the
    // model's copy.
    const auto stored = [&] { return Pins(defaults).items; };

    // The project is not in the store and can be pinned all the same. The key stays "pin" for both
    // directions: choosing it again further down takes the pin away.
    choose(TabItem::project("p"), true, "pin");
    choose(TabItem::sticky("s"), true, "pin");
    EXPECT_EQ(model.pins().items, (QList<TabItem>{TabItem::project("p"), TabItem::sticky("s")}));
    EXPECT_EQ(stored(), model.pins().items) << "saved";
    // The filter ignores case, so it would catch "Fixar" and "Desafixar" alike; a single result
    // proves that the menu offers one of them and not both.
    EXPECT_EQ(shown(menu(TabItem::sticky("s"), true)).filter("fixar", Qt::CaseInsensitive), QStringList{"Desafixar"});

    choose(TabItem::project("p"), true, "pin");
    EXPECT_EQ(model.pins().items, QList<TabItem>{TabItem::sticky("s")});
    EXPECT_EQ(stored(), model.pins().items);
}

// An owner is asked first when someone else is affected: more than one member, or an invitation
// out. One member and no invitation deletes at once, one member and one invitation confirms. For
// an editor neither count matters, as four members and an invitation still leave at once.
TEST_F(ItemMenus, ProjectsAreLeftAtOnceDeletedAtOnceOrConfirmedFirst)
{
    const auto members = [](int count) {
        QList<Member> list;
        for (int i = 0; i < count; ++i) {
            list << Member{QStringLiteral("u%1").arg(i), QStringLiteral("Pessoa %1").arg(i), {}, {}, {}};
        }
        return list;
    };
    const struct {
        const char *name;
        QString role;
        int members;
        QStringList invites;
        QString title;
        bool confirms;
    } cases[] = {
        {"a member of a shared project", "editor", 4, {"x@y.z"}, "Sair do projeto", false},
        {"an owner alone", "owner", 1, {}, "Apagar projeto", false},
        {"an owner with nobody listed", "owner", 0, {}, "Apagar projeto", false},
        {"an owner with a second member", "owner", 2, {}, "Apagar projeto", true},
        {"an owner with an invitation out", "owner", 1, {"ana@x.y"}, "Apagar projeto", true},
    };
    for (const auto &c : cases) {
        host.calls.clear();
        // A confirmation left from an earlier case would otherwise satisfy or spoil the checks of
        // this one.
        model.setConfirmingDelete(std::nullopt);
        Folder &folder = host.addFolder("p", "Obra", c.role);
        folder.members = members(c.members);
        folder.invites = c.invites;
        host.commit();
        EXPECT_EQ(find(menu(TabItem::project("p"), true), "delete")->title, c.title) << c.name;
        // The rule is checked by itself and then through the menu action, so a failure tells
        // whether the decision or its wiring is at fault.
        EXPECT_EQ(ItemMenu::projectDelete(host.notes.folders().value("p")),
                  c.confirms ? ItemMenu::ProjectDelete::confirm : ItemMenu::ProjectDelete::now)
            << c.name;
        choose(TabItem::project("p"), true, "delete");
        if (c.confirms) {
            // Confirming first means that nothing is sent yet: the model just remembers which
            // project is being asked about.
            EXPECT_TRUE(host.calls.isEmpty()) << c.name;
            EXPECT_EQ(model.confirmingDelete(), QStringLiteral("p")) << c.name;
        } else {
            EXPECT_EQ(host.calls, QStringList{"deleteFolder p"}) << c.name;
            EXPECT_EQ(model.confirmingDelete(), std::nullopt) << c.name;
        }
    }
}

// The role changes the title and nothing else: leaving and deleting both end in deleteNote. An id
// the store lacks is treated as the user's own.
TEST_F(ItemMenus, StickiesAndBoardsAreDeletedByTheirOwnerAndLeftByOthers)
{
    host.addNote("mine");
    host.addNote("theirs", NoteKind::note, "editor");
    host.addNote("board", NoteKind::board, "viewer");
    host.commit();
    const struct {
        TabItem item;
        const char *title;
    } cases[] = {
        {TabItem::sticky("mine"), "Apagar"},
        {TabItem::sticky("theirs"), "Sair"},
        {TabItem::board("board"), "Sair"},
        {TabItem::sticky("unknown"), "Apagar"},
    };
    for (const auto &c : cases) {
        host.calls.clear();
        const ItemMenuEntry *entry = nullptr;
        // Held in a local for as long as entry is used, since find() returns a pointer into it.
        const QList<ItemMenuEntry> entries = menu(c.item, false);
        entry = find(entries, "delete");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->title, QString::fromUtf8(c.title)) << c.item.id.toStdString();
        EXPECT_TRUE(entry->destructive);
        entry->action();
        EXPECT_EQ(host.calls, QStringList{"deleteNote " + c.item.id}) << "both go through the undo pill";
    }
}

} // namespace
} // namespace vx
