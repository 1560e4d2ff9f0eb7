/*
 * Tests the library sidebar from its plain rules up to its view model and list models: what a
 * click opens, which drops move a note, which rows a pane lists and when search shows service hits
 * or local matches. Rules are checked with tables of cases; the view runs on a fake frame and port
 * that record calls as strings. The search fixture adds a real ContentSearch over a fake service,
 * where a query goes out once the manual clock has passed the debounce. The list models are
 * watched by a fatal model tester and signal spies, because they have to change row by row.
 */
#include "fake_frame_port.h"
#include "fake_library_port.h"
#include "library/content_search.h"
#include "library/library_aggregates.h"
#include "main_window_world.h"
#include "mainwindow/library_port.h"
#include "mainwindow/library_rows_model.h"
#include "mainwindow/library_sidebar_rules.h"
#include "mainwindow/library_sidebar_view.h"
#include "mainwindow/search_hits_model.h"
#include "support/fake_activity_search_api.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {


// --- Opening a row --------------------------------------------------------------

TEST(OpenFlagsTest, CtrlOpensANewTabAndShiftOrAltOpensLoose)
{
    // The flags are written as new tab, then loose. Ctrl with Shift sets both; which of the two
    // wins depends on the item and is settled by openRow(), not here.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        OpenFlags flags;
    };
    const Case cases[] = {
        {Qt::NoModifier, {false, false}},
        {Qt::ControlModifier, {true, false}},
        {Qt::ShiftModifier, {false, true}},
        {Qt::AltModifier, {false, true}},
        {Qt::ControlModifier | Qt::ShiftModifier, {true, true}},
        {Qt::MetaModifier, {false, false}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OpenFlags::from(c.modifiers), c.flags) << int(c.modifiers);
    }
}

TEST(OpenRowTest, ModifiersTimesKinds)
{
    // Loose wins for a sticky, even with Ctrl. Boards and projects ignore it: a loose board opens
    // in the active tab, and a project with both flags falls back to the new tab.
    struct Case {
        const char *name;
        TabItem item;
        OpenFlags flags;
        // What follows: the item in a new tab, in the active tab, or loose.
        enum { here, newTab, loose } where;
        // Whether the note's viewedAt is stamped: expected for stickies and boards opened in the
        // window, not for a sticky sent to its own window and not for projects.
        bool viewed;
    };
    const TabItem sticky = TabItem::sticky("s1");
    const TabItem board = TabItem::board("b1");
    const TabItem project = TabItem::project("p1");
    const Case cases[] = {
        {"plain sticky", sticky, {}, Case::here, true},
        {"plain board", board, {}, Case::here, true},
        {"plain project", project, {}, Case::here, false},
        {"ctrl sticky", sticky, {true, false}, Case::newTab, true},
        {"ctrl board", board, {true, false}, Case::newTab, true},
        {"ctrl project", project, {true, false}, Case::newTab, false},
        {"loose sticky", sticky, {false, true}, Case::loose, false},
        {"loose board", board, {false, true}, Case::here, true},
        {"loose project", project, {false, true}, Case::here, false},
        {"ctrl loose sticky", sticky, {true, true}, Case::loose, false},
        {"ctrl loose project", project, {true, true}, Case::newTab, false},
    };
    for (const Case &c : cases) {
        // A new world per case, so tabs, recorded calls and view times start from the same state.
        World w;
        w.seedFolder("p1", "Plano");
        w.seed(w.note("s1"));
        w.seed(w.note("b1", NoteKind::board));
        w.make();
        w.showTabs({{TabItem::sticky("other")}});
        w.seed(w.note("other"));
        // Setting up may already have activated the window, so later checks compare with this
        // count and not with zero.
        const int activations = w.window->activations;
        // A project has no view time of its own, so for those cases the note "s1" is watched to
        // show that opening a project stamps nothing there.
        const qint64 viewedBefore = w.store.note(c.item.kind == TabItem::Kind::project ? "s1" : c.item.id)->viewedAt.value_or(0);

        w.controller->openRow(c.item, c.flags);

        const MainTabs &tabs = w.tabs();
        switch (c.where) {
        case Case::loose:
            // The id can be fixed because both loose cases open the sticky s1.
            EXPECT_EQ(w.app->calls, QStringList{"openNote:s1"}) << c.name;
            EXPECT_EQ(tabs.tabs.size(), 1) << c.name << ": the tabs stay as they were";
            EXPECT_EQ(tabs.active().current(), TabItem::sticky("other")) << c.name;
            EXPECT_EQ(w.window->activations, activations) << c.name << ": the window stays where it is";
            break;
        // The tab count stays at one while its current item changes: the active tab navigates in
        // place.
        case Case::here:
            EXPECT_EQ(tabs.tabs.size(), 1) << c.name;
            EXPECT_EQ(tabs.active().current(), c.item) << c.name;
            EXPECT_GT(w.window->activations, activations) << c.name;
            break;
        case Case::newTab:
            ASSERT_EQ(tabs.tabs.size(), 2) << c.name;
            EXPECT_EQ(tabs.activeIndex(), 1) << c.name << ": right after the active tab";
            EXPECT_EQ(tabs.active().current(), c.item) << c.name;
            break;
        }
        if (c.item.kind != TabItem::Kind::project) {
            const qint64 viewed = w.store.note(c.item.id)->viewedAt.value_or(0);
            // Exact equality works because the clock is manual and stands still between the
            // opening and this check. Both directions count: a case that expects no stamp fails if
            // one appears.
            EXPECT_EQ(viewed == w.clock->wallMillis(), c.viewed) << c.name;
        } else {
            EXPECT_EQ(w.store.note("s1")->viewedAt.value_or(0), viewedBefore) << c.name;
        }
    }
}

// --- Dropping a sticky ------------------------------------------------------------

TEST(DropNoteTest, ReadsTheIdFirstAndMovesOnlyWhatChangesPlace)
{
    FakeFramePort frame;
    FakeItemHost &host = frame.host;
    host.addFolder("p1", "Plano");
    host.addFolder("p2", "Outro");
    host.addNote("loose");
    host.addNote("inside").folderId = "p1";
    host.addNote("board", NoteKind::board);
    host.commit();
    // Two levels of optional are in play. An empty project is the loose zone as drop target, and
    // an empty move means that nothing happens, so Move{"inside", nullopt} takes a note out of its
    // project while nullopt leaves it alone.
    struct Case {
        const char *name;
        QByteArray data;
        std::optional<QString> project;
        std::optional<LibrarySidebarRules::Move> move;
    };
    const Case cases[] = {
        {"loose onto a project", "loose", "p1", LibrarySidebarRules::Move{"loose", "p1"}},
        {"a board onto a project", "board", "p2", LibrarySidebarRules::Move{"board", "p2"}},
        {"into another project", "inside", "p2", LibrarySidebarRules::Move{"inside", "p2"}},
        {"out onto the loose zone", "inside", std::nullopt, LibrarySidebarRules::Move{"inside", std::nullopt}},
        {"onto its own project", "inside", "p1", std::nullopt},
        {"loose onto the loose zone", "loose", std::nullopt, std::nullopt},
        {"unknown note", "gone", "p1", std::nullopt},
        {"empty data", "", "p1", std::nullopt},
        {"not UTF-8", QByteArray("lo\xff\xfeose"), "p1", std::nullopt},
    };
    // The note "inside" shows the rule: it lies in p1, so a drop on p2 or on the loose zone gives
    // a move, and a drop on p1 gives none. Data that yields no known note gives none either,
    // whatever the target.
    for (const Case &c : cases) {
        EXPECT_EQ(LibrarySidebarRules::dropMove(c.data, c.project, host.store()), c.move) << c.name;
    }
}

// --- Files pane -----------------------------------------------------------------------

struct FilesFixture : ::testing::Test {
    // The frame owns the host that the reference below names, so it has to be declared first.
    FakeFramePort frame;
    FakeItemHost &host = frame.host;

    FilesFixture()
    {
        host.addFolder("p1", "Alfa");
        host.addFolder("p2", "Beta");
        host.addNote("a").folderId = "p1";
        host.addNote("b").folderId = "p2";
        host.addNote("c");
        host.commit();
    }
    // Calls the rule with the fixture's store and default order. The focused project and the
    // project for which everything is shown are separate arguments, as the result depends on
    // whether they match.
    LibrarySidebarRules::Files files(std::optional<QString> focused, std::optional<QString> allFor,
                                     QSet<QString> expanded = {}, QList<TabItem> pins = {})
    {
        return LibrarySidebarRules::files(host.store().visible(), host.store().folders(), focused, allFor,
                                          LibraryOrder{}, expanded, pins, {});
    }
    // Writes a row as its drag string plus the depth when nested: "sticky:a/1" lies under a
    // project, "sticky:c" at the top.
    static QStringList items(const QList<LibraryRow> &rows)
    {
        QStringList keys;
        for (const LibraryRow &row : rows) {
            keys << row.item.dragString() + (row.depth > 0 ? "/" + QString::number(row.depth) : QString());
        }
        return keys;
    }
};

TEST_F(FilesFixture, ScopeFollowsTheFocusedProjectUnlessShowingAllForIt)
{
    // The pin stays the same through the next three calls, so p1 changing places between the
    // pinned section and the tree comes from the scope alone.
    const QList<TabItem> pins{TabItem::project("p1")};
    // No focus: everything, the pinned project in its own section.
    auto all = files(std::nullopt, std::nullopt, {}, pins);
    EXPECT_FALSE(all.focused);
    EXPECT_FALSE(all.scoped);
    EXPECT_EQ(items(all.pinned), QStringList{"project:p1"});
    EXPECT_EQ(items(all.tree), (QStringList{"project:p2", "sticky:c"}));

    // Focused on p1: only p1, open although not expanded, listed although pinned.
    auto scoped = files(QString("p1"), std::nullopt, {}, pins);
    EXPECT_TRUE(scoped.scoped);
    EXPECT_TRUE(scoped.pinned.isEmpty());
    // Stops here on an empty tree, as first() below needs a row.
    ASSERT_FALSE(scoped.tree.isEmpty());
    EXPECT_EQ(scoped.tree.first().item, TabItem::project("p1"));
    // The expanded set passed in is empty, so being open comes from the scope.
    EXPECT_TRUE(scoped.tree.first().expanded);
    EXPECT_TRUE(items(scoped.tree).contains("sticky:a/1"));
    EXPECT_FALSE(items(scoped.tree).contains("sticky:c"));

    // "Todos os projetos" for p1: unscoped again, with the toggle still there.
    auto shown = files(QString("p1"), QString("p1"), {}, pins);
    EXPECT_TRUE(shown.focused);
    EXPECT_FALSE(shown.scoped);
    EXPECT_EQ(items(shown.pinned), QStringList{"project:p1"});

    // Showing all for another project does not unscope this one.
    EXPECT_TRUE(files(QString("p2"), QString("p1")).scoped);
    // A focused id the store does not know: no scope, no toggle.
    auto unknown = files(QString("zz"), std::nullopt);
    EXPECT_FALSE(unknown.focused);
    EXPECT_FALSE(unknown.scoped);
}

TEST_F(FilesFixture, OpenProjectsSignsOnlyProjectsWithAggregates)
{
    Folder &withAggregates = host.addFolder("p3", "Gama");
    withAggregates.motherNoteId = "mother";
    // One of the two ids has no note in the store, so the signature is also compared for an
    // aggregate that cannot be found.
    withAggregates.aggregateNoteIds = {"agg1", "missing"};
    host.addNote("mother").folderId = "p3";
    host.addNote("agg1").folderId = "p3";
    host.commit();
    // p2 comes in as the focused project and p1 as an expanded one, so both ways into the result
    // are tried with a project that has no aggregates.
    const auto result = LibrarySidebarRules::openProjects({"p1", "p3", "agg:agg1", "all:p3"}, QString("p2"), host.store());
    ASSERT_EQ(result.keys(), QStringList{"p3"}) << "p1 and p2 have no aggregates; agg: and all: keys name no project";
    const NotesStore &store = host.store();
    // The lookup has to return a pointer, so the note is parked in a static that outlives the
    // lambda's return. The next lookup overwrites it, which makes a returned pointer good just
    // until then.
    const QStringList expected = LibraryAggregates::signature(store.folders().value("p3"), [&](const QString &id) -> const Note * {
        static std::optional<Note> held;
        held = id == "missing" ? std::nullopt : store.note(id);
        return held ? &*held : nullptr;
    });
    EXPECT_EQ(result.value("p3"), expected);
}


// --- The sidebar's view model -------------------------------------------------------------

struct SidebarFixture : ::testing::Test {
    // The view is declared last and so destroyed first, while the frame and port it was given
    // still exist.
    SidebarFrame frame;
    FakeItemHost &host = frame.host;
    FakeLibraryPort &port = frame.library_;
    std::unique_ptr<LibrarySidebarView> view;

    SidebarFixture()
    {
        host.addFolder("p1", "Alfa");
        host.addFolder("p2", "Beta");
        host.addNote("a").folderId = "p1";
        host.addNote("b").folderId = "p2";
        host.addNote("c");
        host.commit();
    }
    // Called by the test and not by the constructor, so that focus, pins, mode or tabs can be
    // arranged before the view first reads them. Calling it again replaces the view and ends
    // earlier references.
    LibrarySidebarView &make()
    {
        view = std::make_unique<LibrarySidebarView>(frame, port);
        view->setShown(true);
        return *view;
    }
    // Lists the rows without their depth, unlike items() in the files tests, so a nested row and a
    // top row of one item look alike here.
    static QStringList keys(const LibraryRowsModel &list)
    {
        QStringList keys;
        for (const LibraryRow &row : list.rows()) {
            keys << row.item.dragString();
        }
        return keys;
    }
    // Gives -1 when the item has no row. An index is good until the rows above it change.
    int indexOf(const LibraryRowsModel &list, const TabItem &item)
    {
        return int(keys(list).indexOf(item.dragString()));
    }
};

TEST_F(SidebarFixture, TheScopeToggleFlipsShowingAllForTheFocusedProjectOnly)
{
    // Set before make(), so the first listing is already scoped.
    port.focused = "p1";
    LibrarySidebarView &sidebar = make();
    EXPECT_TRUE(sidebar.scopeShown());
    EXPECT_TRUE(sidebar.scoped());
    EXPECT_EQ(sidebar.scopeLabel(), "Todos os projetos");
    EXPECT_EQ(keys(*sidebar.files()).first(), "project:p1");
    EXPECT_FALSE(frame.model().expanded().contains("p1")) << "scoping opens the project without storing it open";

    // The label names what the next toggle does, so it flips from showing everything to going back
    // to Alfa.
    sidebar.toggleScope();
    EXPECT_EQ(frame.model().sidebarAllFor(), QString("p1"));
    EXPECT_FALSE(sidebar.scoped());
    EXPECT_EQ(sidebar.scopeLabel(), "Só Alfa");
    // The sticky inside p1 is missing from the list: scoping had opened the project without
    // storing it, so unscoped it is closed again.
    EXPECT_EQ(keys(*sidebar.files()), (QStringList{"project:p1", "project:p2", "sticky:c"}));

    // The port's focus is a plain field in the fake; refresh() is what brings the new value into
    // the view.
    port.focused = "p2";
    sidebar.refresh();
    EXPECT_TRUE(sidebar.scoped()) << "another project is scoped again";
    // The first toggle moves the stored project from p1 to p2, the second clears it. Nothing goes
    // back to p1, since one project at a time is remembered.
    sidebar.toggleScope();
    sidebar.toggleScope();
    EXPECT_EQ(frame.model().sidebarAllFor(), std::nullopt);

    port.focused.reset();
    sidebar.refresh();
    EXPECT_FALSE(sidebar.scopeShown());
}

TEST_F(SidebarFixture, PickingAModeSetsItAndRowsClickAsTheirStyleSays)
{
    LibrarySidebarView &sidebar = make();
    QSignalSpy modes(&frame.model(), &MainWindowModel::sidebarModeChanged);
    sidebar.setMode(0);
    EXPECT_EQ(modes.count(), 0) << "picking the current mode changes nothing";
    sidebar.setMode(2);
    EXPECT_EQ(frame.model().sidebarMode(), MainWindowModel::SidebarMode::pinned);
    // A number outside the modes is ignored, so the pinned mode from the line before stays.
    sidebar.setMode(7);
    EXPECT_EQ(frame.model().sidebarMode(), MainWindowModel::SidebarMode::pinned);

    LibraryRowsModel *files = sidebar.files();
    // This index can be reused after toggling, because the rows that open under p1 come below it.
    const int p1 = indexOf(*files, TabItem::project("p1"));
    sidebar.click(files, p1, int(Qt::ControlModifier));
    sidebar.click(files, indexOf(*files, TabItem::sticky("c")), int(Qt::ShiftModifier));
    EXPECT_EQ(port.calls, (QStringList{"open project:p1 ctrl", "open sticky:c loose"}));

    // The stored set and the row are both checked: toggling writes to the model, and the list
    // follows before the call returns.
    sidebar.toggle(files, p1);
    EXPECT_TRUE(frame.model().expanded().contains("p1"));
    ASSERT_TRUE(files->at(p1)->expanded);
    sidebar.toggle(files, p1);
    EXPECT_FALSE(frame.model().expanded().contains("p1"));
}

TEST_F(SidebarFixture, RenameCommitsOnlyAChangeOfTheRowBeingRenamed)
{
    LibrarySidebarView &sidebar = make();
    LibraryRowsModel *files = sidebar.files();
    const int p1 = indexOf(*files, TabItem::project("p1"));
    const int c = indexOf(*files, TabItem::sticky("c"));
    // Starts a rename the way the menu does, with the row as well as the item, because an item can
    // be listed in more than one row and just one of them should show the field.
    const auto start = [&](int index) {
        frame.model().setRenamingRow(files->at(index)->id());
        frame.model().setRenaming(files->at(index)->item);
    };
    start(c);
    EXPECT_TRUE(files->data(files->index(c), LibraryRowsModel::RenamingRole).toBool());
    EXPECT_FALSE(files->data(files->index(p1), LibraryRowsModel::RenamingRole).toBool());
    // The rename runs on c, so this text for p1 is dropped and the rename of c stays open for the
    // next step.
    sidebar.commitRename(files, p1, "Outro");
    EXPECT_TRUE(host.calls.isEmpty()) << "a field of another row is stale";
    // Committing the initial text ends the rename without a call, which is why both model fields
    // are empty afterwards.
    sidebar.commitRename(files, c, sidebar.renameInitial(files, c));
    EXPECT_TRUE(host.calls.isEmpty()) << "the same text sends nothing";
    EXPECT_FALSE(frame.model().renaming());
    EXPECT_FALSE(frame.model().renamingRow());

    // The item's kind picks the call: a project goes to renameFolder, a sticky to renameNote.
    start(p1);
    sidebar.commitRename(files, p1, "Novo nome");
    start(c);
    sidebar.commitRename(files, c, "Nota nova");
    EXPECT_EQ(host.calls, (QStringList{"renameFolder p1 Novo nome", "renameNote c Nota nova"}));
    start(c);
    sidebar.cancelRename();
    EXPECT_FALSE(frame.model().renaming());
}

TEST_F(SidebarFixture, ApagarAgregadoDeletesWithinTheProjectTheRowIsListedUnder)
{
    LibrarySidebarView &sidebar = make();
    // Built by hand and not taken from the list. The project it names is the one that has to turn
    // up in the delete call.
    LibraryRow row;
    row.item = TabItem::sticky("agg");
    row.title = "Ata";
    row.depth = 1;
    row.style.kind = LibraryRow::Style::Kind::aggregate;
    row.project = "p2";
    QList<ItemMenuEntry> entries = sidebar.menuEntries(row);
    // Asserted, because the lines below index up to 2.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].key, "openInNewTab");
    EXPECT_EQ(entries[2].key, "deleteAggregate");
    EXPECT_TRUE(entries[2].destructive);

    // The same entry is run twice with different answers: the port is asked at the time of the
    // action, not when the menu is built.
    port.confirms = false;
    entries[2].action();
    EXPECT_EQ(port.calls, QStringList{"confirm Ata"}) << "declined: nothing is sent";
    port.confirms = true;
    port.calls.clear();
    entries[2].action();
    EXPECT_EQ(port.calls, (QStringList{"confirm Ata", "delete p2 agg"}));

    // Opening goes to the host while deleting goes to the port, so the host's list holds this one
    // call in spite of the two actions before it.
    entries[0].action();
    EXPECT_EQ(host.calls, QStringList{"openInNewTab sticky:agg"});
    // Menus depend on the row's style even though the item stays the same: a summary keeps one
    // entry, and a section heading has none.
    row.style.kind = LibraryRow::Style::Kind::summary;
    EXPECT_EQ(sidebar.menuEntries(row).size(), 1);
    row.style.kind = LibraryRow::Style::Kind::section;
    EXPECT_TRUE(sidebar.menuEntries(row).isEmpty());
}

TEST_F(SidebarFixture, PinnedPaneReordersThroughThePinsAndKeepsTheOrder)
{
    host.addFolder("p3", "Gama");
    host.commit();
    // The pin "gone" names no stored note, so there are four pins but three rows, and a row index
    // does not equal a pin index from there on.
    frame.model().editPins([](Pins &pins) {
        pins.items = {TabItem::project("p1"), TabItem::sticky("gone"), TabItem::sticky("c"), TabItem::project("p3")};
        pins.save();
    });
    LibrarySidebarView &sidebar = make();
    LibraryRowsModel *pinned = sidebar.pinned();
    ASSERT_EQ(keys(*pinned), (QStringList{"project:p1", "sticky:c", "project:p3"})) << "a ghost pin has no row";
    EXPECT_FALSE(pinned->at(0)->expandable) << "a pinned project never opens here";

    QSignalSpy moved(pinned, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(pinned, &QAbstractItemModel::modelReset);
    // Both numbers count rows of the pane. The target is a gap between rows as they are before the
    // move: with three rows, 3 means behind the last, so movePin(0, 3) takes p3 from the top to
    // the end.
    sidebar.movePin(2, 0);
    EXPECT_EQ(keys(*pinned), (QStringList{"project:p3", "project:p1", "sticky:c"}));
    sidebar.movePin(0, 3);
    EXPECT_EQ(keys(*pinned), (QStringList{"project:p1", "sticky:c", "project:p3"}));
    // The spies cover both drags: the rows have to arrive as moves, and a reset would fail the
    // next check even though the final order is right.
    EXPECT_GE(moved.count(), 2);
    EXPECT_EQ(reset.count(), 0);
    // Read anew from the defaults, so this checks what was saved. The pin without a row survives
    // both drags between p1 and c.
    const Pins reread(frame.defaults);
    EXPECT_EQ(reread.items, (QList<TabItem>{TabItem::project("p1"), TabItem::sticky("gone"), TabItem::sticky("c"),
                                            TabItem::project("p3")}))
        << "dropped past the end: last of all pins, behind the ghost";
}

TEST_F(SidebarFixture, FooterShowsTheAccountAndRunsItsButtons)
{
    LibrarySidebarView &sidebar = make();
    // Asks for the menu at each call, so the same lambda serves before and after the account is
    // set.
    const auto keys = [&] {
        QStringList keys;
        for (const ItemMenuEntry &entry : sidebar.accountMenu()) {
            keys << entry.key + (entry.enabled ? "" : " (disabled)");
        }
        return keys;
    };
    EXPECT_EQ(sidebar.userName(), "Você");
    EXPECT_EQ(sidebar.userEmail(), "");
    EXPECT_EQ(keys(), QStringList{"signOut"}) << "signed out: only \"Sair da conta\"";
    // No refresh() follows, so the view has to read name and email from the port when asked.
    port.name = "Ana";
    port.email = "ana@example.com";
    EXPECT_EQ(sidebar.userName(), "Ana");
    EXPECT_EQ(sidebar.userEmail(), "ana@example.com");
    EXPECT_EQ(keys(), (QStringList{"email (disabled)", "signOut"}));
    // Sign-out is reached through the menu and then through the button, hence its two entries in
    // the expected calls.
    sidebar.accountMenu().last().action();
    sidebar.signOut();
    sidebar.help();
    sidebar.settings();
    sidebar.newNote();
    EXPECT_EQ(port.calls, (QStringList{"signOut", "signOut", "shortcuts", "settings", "newNote"}));
}

// --- Search pane ---------------------------------------------------------------------

SearchResult hit(const QString &id, const QString &kind = QString(), std::optional<QString> block = std::nullopt)
{
    // An empty kind leaves the result's own default in place, and the title repeats the id. A
    // project hit made this way carries no folder, so it leads to no item.
    SearchResult result;
    result.noteId = id;
    if (!kind.isEmpty()) {
        result.kind = kind;
    }
    result.title = id;
    result.blockId = std::move(block);
    return result;
}

struct SearchFixture : SidebarFixture {
    // The service, the client and the search are built in this order, each from the one before.
    // Client and search share the port's manual clock, so time passes for both at once.
    std::shared_ptr<FakeActivitySearchAPI> api = std::make_shared<FakeActivitySearchAPI>();
    std::shared_ptr<SearchClient> client =
        std::make_shared<SearchClient>(api, [clock = port.clock] { return clock->wallMillis(); });
    ContentSearch search{client, port.clock};

    SearchFixture()
    {
        // "Plano de viagem" is the text that the local matches in the tests below are about: "p"
        // and "plano de" find this one note, "zzz" finds none.
        host.addNote("plan").preview = "Plano de viagem";
        host.commit();
        // The port is given the address of a fixture member, so it has to be set before make()
        // builds a view that uses it.
        port.search = &search;
    }
    // Types the query and lets the search reach the service.
    void type(const QString &query)
    {
        frame.model().setSearchQuery(query);
        port.clock->advance(ContentSearch::kDebounce);
    }
};

TEST_F(SearchFixture, ServiceHitsOrLocalMatchesAndWhichNoteShows)
{
    frame.model().setSidebarMode(MainWindowModel::SidebarMode::search);
    LibrarySidebarView &sidebar = make();
    struct Row {
        bool remote;
        int rows;
        bool nothing;
        bool offline;
    };
    // Counts the rows of the list on show, so a hidden list with old rows does not disturb the
    // comparison.
    const auto state = [&]() {
        return Row{sidebar.remoteShown(), sidebar.remoteShown() ? sidebar.hits()->count() : sidebar.searchRows()->count(),
                   sidebar.nothingFound(), sidebar.offlineNote()};
    };
    const auto same = [](Row a, Row b) {
        return a.remote == b.remote && a.rows == b.rows && a.nothing == b.nothing && a.offline == b.offline;
    };
    EXPECT_TRUE(same(state(), {false, 0, false, false})) << "empty query";
    type("   ");
    EXPECT_TRUE(same(state(), {false, 0, false, false})) << "blank query";
    type("p");
    EXPECT_TRUE(same(state(), {false, 1, false, false})) << "one character: local only";
    // The debounce has passed for the blank and the one-letter query too, so it is their length
    // and not the timing that keeps them from the service.
    EXPECT_TRUE(api->searchCalls.empty());

    // Sets the query without moving the clock, which holds the search in its waiting state for the
    // next check.
    frame.model().setSearchQuery("plano");
    EXPECT_TRUE(same(state(), {false, 1, false, false})) << "while searching: local matches, no note";
    port.clock->advance(ContentSearch::kDebounce);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    // Three results come back and two are listed: "noitem" is a project hit without a folder, so
    // there is nothing it could open.
    api->answerSearch(0, {hit("plan", {}, QString("blk")), hit("noitem", "project"), hit("b9", "board")});
    EXPECT_TRUE(same(state(), {true, 2, false, false})) << "fresh hits, the one without an item dropped";

    // The hits for "plano" are still there but belong to another query, so the remote list goes
    // away until the new answer comes. That answer is empty, and the remote list returns with no
    // rows.
    type("plano x");
    EXPECT_FALSE(sidebar.remoteShown()) << "hits of an older query are not listed";
    api->answerSearch(1, {});
    EXPECT_TRUE(same(state(), {true, 0, true, false})) << "the service found nothing";

    type("plano de");
    // Searches pile up in the fake and are answered by position, so the third query is number 2.
    // The size check guards that index.
    ASSERT_EQ(api->searchCalls.size(), 3u);
    api->failSearch(2, APIError::offline());
    EXPECT_TRUE(same(state(), {false, 1, false, true})) << "offline: local matches and the note";

    type("plano d");
    ASSERT_EQ(api->searchCalls.size(), 4u);
    // Compare with the offline case: the local match is listed again, but the offline note stays
    // off, as the service did respond.
    api->failSearch(3, APIError::server(500, "boom", ""));
    EXPECT_TRUE(same(state(), {false, 1, false, false})) << "a failure lists the local matches too";
    sidebar.openFirst();
    EXPECT_EQ(port.calls, QStringList{"open sticky:plan"}) << "Return opens the first listed row";

    type("zzz");
    ASSERT_EQ(api->searchCalls.size(), 5u);
    api->failSearch(4, APIError::server(500, "boom", ""));
    // The failed search leaves the local list, and that is empty too. Both together count as
    // nothing found.
    EXPECT_TRUE(same(state(), {false, 0, true, false}));
    port.calls.clear();
    sidebar.openFirst();
    EXPECT_TRUE(port.calls.isEmpty()) << "nothing listed: Return does nothing";
}

TEST_F(SearchFixture, OpeningAHitScrollsOnlyAStickyOpenedInTheWindow)
{
    frame.model().setSidebarMode(MainWindowModel::SidebarMode::search);
    LibrarySidebarView &sidebar = make();
    type("plano");
    // Written out by hand because a project hit gets its item from the folder reference. It has a
    // block as well, to show that a block alone does not cause scrolling.
    SearchResult project;
    project.kind = "project";
    project.title = "Alfa";
    project.folder = ActivityItem::FolderRef{"p1", "Alfa"};
    project.blockId = "blk";
    api->answerSearch(0, {hit("plan", {}, QString("blk")), hit("b1", "board", QString("blk")), project});
    ASSERT_EQ(sidebar.hits()->count(), 3);
    // In order: a sticky in a new tab scrolls, the same sticky loose does not, and the board and
    // the project do not although both hits carry a block. openFirst() behaves like a plain click
    // on the first hit and scrolls.
    sidebar.openHit(0, int(Qt::ControlModifier));
    sidebar.openHit(0, int(Qt::ShiftModifier));
    sidebar.openHit(1, 0);
    sidebar.openHit(2, 0);
    sidebar.openFirst();
    EXPECT_EQ(port.calls, (QStringList{"open sticky:plan ctrl", "scroll plan blk", "open sticky:plan loose",
                                       "open board:b1", "open project:p1", "open sticky:plan", "scroll plan blk"}));
    EXPECT_EQ(sidebar.hits()->data(sidebar.hits()->index(2), SearchHitsModel::FolderRole).toString(), "")
        << "a project hit names no project beside it";
}

TEST_F(SearchFixture, ChangingTheActiveTabSearchesTheNewScope)
{
    frame.model().setSidebarMode(MainWindowModel::SidebarMode::search);
    frame.model().setTabs(tabsShowing({TabItem::sticky("c"), TabItem::sticky("a")}));
    // The reference is not read below; the view is made for the effect its presence has on the
    // searches.
    LibrarySidebarView &sidebar = make();
    type("plano");
    ASSERT_EQ(api->searchCalls.size(), 1u);
    EXPECT_EQ(api->searchCalls[0].scope, SearchScope::all());
    // The new scope is in place before the tab changes, because the tab change is what sets off
    // the new search. The query stays the same.
    port.scope = SearchScope::folder("p1");
    frame.model().editTabs([](MainTabs &tabs) { tabs.activeId = tabs.tabs.at(1).id; });
    // A search caused by a tab change waits for the debounce like a typed one.
    port.clock->advance(ContentSearch::kDebounce);
    ASSERT_EQ(api->searchCalls.size(), 2u);
    EXPECT_EQ(api->searchCalls[1].scope, SearchScope::folder("p1"));
    (void)sidebar;
}

TEST_F(SearchFixture, AScopedSearchSaysWhereItLooksAndOffersToLookEverywhere)
{
    host.addNote("b1", NoteKind::board).preview = "Equipe";
    host.commit();
    frame.model().setSidebarMode(MainWindowModel::SidebarMode::search);
    frame.model().setTabs(tabsShowing({TabItem::board("b1"), TabItem::project("p1")}));
    // The view starts with a scope already set but a blank query, so the note under test stays
    // empty until something is typed.
    port.scope = SearchScope::board("b1");
    LibrarySidebarView &sidebar = make();
    EXPECT_EQ(sidebar.scopeNote(), "") << "nothing is asked yet";

    type("ovos");
    ASSERT_EQ(api->searchCalls.size(), 1u);
    EXPECT_EQ(api->searchCalls[0].scope, SearchScope::board("b1"));
    EXPECT_EQ(sidebar.scopeNote(), "Só em “Equipe”");
    api->answerSearch(0, {});
    EXPECT_TRUE(sidebar.nothingFound());

    // The port still answers with the board's scope, so the search for everything shows that the
    // view overrides it. The query is kept and goes out again after the debounce.
    sidebar.searchEverywhere();
    port.clock->advance(ContentSearch::kDebounce);
    ASSERT_EQ(api->searchCalls.size(), 2u);
    EXPECT_EQ(api->searchCalls[1].scope, SearchScope::all());
    EXPECT_EQ(sidebar.scopeNote(), "") << "looking everywhere says nothing";
    api->answerSearch(1, {hit("c")});
    EXPECT_TRUE(sidebar.remoteShown());
    EXPECT_EQ(sidebar.hits()->count(), 1);
    EXPECT_FALSE(sidebar.nothingFound());

    // Another item in the active tab: its own scope again.
    port.scope = SearchScope::folder("p1");
    // Changing the tab also ends the wish to look everywhere: the next search follows the port's
    // scope again, and the note comes back with the project's name.
    frame.model().editTabs([](MainTabs &tabs) { tabs.activeId = tabs.tabs.at(1).id; });
    port.clock->advance(ContentSearch::kDebounce);
    ASSERT_EQ(api->searchCalls.size(), 3u);
    EXPECT_EQ(api->searchCalls[2].scope, SearchScope::folder("p1"));
    EXPECT_EQ(sidebar.scopeNote(), "Só em “Alfa”");
}

TEST(SearchScopeNameTest, NamesTheBoardOrProjectSearchedAlone)
{
    Note board;
    board.id = "b1";
    board.kind = NoteKind::board;
    // The second line is there to be left out: a board is named by the first line of its preview,
    // "Equipe".
    board.preview = "Equipe\nmais";
    Folder project;
    project.id = "p1";
    project.name = "Alfa";
    const QList<Note> notes{board};
    const QMap<QString, Folder> folders{{"p1", project}};
    struct Case {
        const char *name;
        SearchScope scope;
        QString query;
        std::optional<QString> expected;
    };
    // A blank query wins over the scope, so nothing is named even for a known board. A board that
    // is not in the list still gets a name, the one for untitled boards, because the search is
    // limited all the same.
    const Case cases[] = {
        {"everywhere", SearchScope::all(), "ovos", std::nullopt},
        {"nothing asked", SearchScope::board("b1"), " \t", std::nullopt},
        {"a board", SearchScope::board("b1"), "ovos", QString("Equipe")},
        {"a board not in the store", SearchScope::board("gone"), "ovos", QString("Board sem título")},
        {"a project", SearchScope::folder("p1"), "ovos", QString("Alfa")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LibrarySidebarRules::scopeName(c.scope, c.query, notes, folders), c.expected) << c.name;
    }
}

// --- List models ----------------------------------------------------------------------------

LibraryRow row(const QString &id, int depth = 0, const QString &title = QString())
{
    // The title falls back to the id, so a step can change a title and keep the row's identity.
    LibraryRow r;
    r.item = TabItem::sticky(id);
    r.title = title.isEmpty() ? id : title;
    r.depth = depth;
    return r;
}

TEST(LibraryRowsModelTest, ChangesArriveAsInsertsRemovesAndMovesNeverAReset)
{
    LibraryRowsModel model;
    // Watches the signals and the model's answers against each other and aborts the run on a
    // contradiction, so wrong begin and end calls fail even where no line below looks for them.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const auto ids = [&] {
        QStringList ids;
        for (const LibraryRow &r : model.rows()) {
            ids << r.item.id + (r.depth ? "/" + QString::number(r.depth) : QString());
        }
        return ids;
    };

    model.setRows({row("a"), row("b"), row("c"), row("d")});
    // Four signals for four rows: they are inserted one at a time.
    EXPECT_EQ(inserted.count(), 4);
    inserted.clear();

    // a, b and c keep their order, so lifting d to the top is enough. Three moves downwards would
    // give the same list and fail the count.
    model.setRows({row("d"), row("a"), row("b"), row("c")});
    EXPECT_EQ(ids(), (QStringList{"d", "a", "b", "c"}));
    EXPECT_EQ(moved.count(), 1) << "one row moved up";
    EXPECT_EQ(inserted.count() + removed.count(), 0);

    // From d, a, b, c: x is inserted, c is removed, b stays and reports its new title, and a is
    // removed at depth 0 and inserted at depth 1, since depth is part of what identifies a row.
    model.setRows({row("d"), row("x"), row("b", 0, "B!"), row("a", 1)});
    EXPECT_EQ(ids(), (QStringList{"d", "x", "b", "a/1"}));
    EXPECT_EQ(removed.count(), 2) << "c went, and a at the top level is another row than a nested";
    EXPECT_EQ(model.rows().at(2).title, "B!");
    EXPECT_GE(changed.count(), 1);

    // Two equal rows would make identity ambiguous for later comparisons; the first is kept and
    // the second dropped.
    model.setRows({row("x"), row("x"), row("d")});
    EXPECT_EQ(ids(), (QStringList{"x", "d"})) << "a repeated identity is listed once";
    model.setRows({});
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

// The row that is last says so, and every row hears it once the rows are in
// place, whether rows came after the last, it went, or rows moved past it.
TEST(LibraryRowsModelTest, TheLastRowIsToldAsRowsComeGoAndMove)
{
    LibraryRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Collects all rows that claim to be last, so two claims or none would fail as clearly as a
    // wrong one.
    const auto lastOnes = [&] {
        QStringList last;
        for (int i = 0; i < model.count(); ++i) {
            if (model.data(model.index(i), LibraryRowsModel::LastRole).toBool()) {
                last << model.rows().at(i).item.id;
            }
        }
        return last;
    };
    // The rows told which one is last, by id.
    const auto told = [&] {
        // Reads the row range and the roles from the recorded signals, then empties the spy for
        // the next step. Ids are not made unique, so a row told twice would appear twice and fail.
        QStringList ids;
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            const auto roles = signal.at(2).value<QList<int>>();
            if (roles.contains(LibraryRowsModel::LastRole)) {
                for (int i = signal.at(0).value<QModelIndex>().row(); i <= signal.at(1).value<QModelIndex>().row(); ++i) {
                    // Looks the row up in the finished list, so a signal sent before the rows were
                    // in place would map to the wrong ids.
                    ids << model.rows().at(i).item.id;
                }
            }
        }
        changed.clear();
        // Sorted, so the order in which rows are told does not matter.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    struct Step {
        const char *name;
        QList<LibraryRow> rows;
        QStringList told;
    };
    // Each step starts from the rows of the one before, so the order matters. When c comes after a
    // and b, all three are told, including a, whose answer stays false. A changed title tells
    // nobody, because the last row is the same.
    const Step steps[] = {
        {"first rows", {row("a"), row("b")}, {"a", "b"}},
        {"a row after the last", {row("a"), row("b"), row("c")}, {"a", "b", "c"}},
        {"the last goes", {row("a"), row("b")}, {"a", "b"}},
        {"the last moves up", {row("b"), row("a")}, {"a", "b"}},
        {"a title changes", {row("b", 0, "B!"), row("a")}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        model.setRows(step.rows);
        EXPECT_EQ(lastOnes(), QStringList{step.rows.last().item.id});
        EXPECT_EQ(told(), step.told);
    }
}

TEST(LibraryRowsModelTest, StylesGiveHeightsInsetsSelectionAndDropTargets)
{
    LibraryRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    using Kind = LibraryRow::Style::Kind;
    // The insets follow from the depth: 4 at the top and 16 more per level, so 20 at depth 1 and
    // 36 at depth 2. The click inset of an expandable row is 16 further in, as in 36 and 52, and 0
    // for a row that does not open.
    struct Case {
        Kind kind;
        int depth;
        bool expandable;
        int height;
        double inset;
        double clickInset;
        bool selected;
    };
    const Case cases[] = {
        {Kind::item, 0, true, 32, 4, 20, true},      {Kind::summary, 1, false, 32, 20, 0, true},
        {Kind::aggregate, 2, true, 32, 36, 52, true}, {Kind::description, 1, false, 22, 20, 0, false},
        {Kind::section, 1, false, 26, 20, 0, false}, {Kind::allStickies, 1, true, 32, 20, 36, false},
    };
    QList<LibraryRow> rows;
    for (const Case &c : cases) {
        LibraryRow r;
        // The rows share one project, so what differs in selection and drop target comes from the
        // style: descriptions, sections and the row for all stickies do not show as selected.
        r.item = TabItem::project("p");
        r.depth = c.depth;
        r.expandable = c.expandable;
        r.expandKey = QStringLiteral("k%1").arg(rows.size());
        r.style.kind = c.kind;
        // The running number keeps rows with the same item and depth from being equal, as equal
        // rows would be listed once.
        r.slot = QString::number(rows.size());
        rows << r;
    }
    model.setRows(rows);
    model.setSelected(TabItem::project("p"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QModelIndex index = model.index(i);
        EXPECT_EQ(index.data(LibraryRowsModel::RowHeightRole).toInt(), cases[i].height) << i;
        EXPECT_EQ(index.data(LibraryRowsModel::InsetRole).toDouble(), cases[i].inset) << i;
        EXPECT_EQ(index.data(LibraryRowsModel::ClickInsetRole).toDouble(), cases[i].clickInset) << i;
        EXPECT_EQ(index.data(LibraryRowsModel::SelectedRole).toBool(), cases[i].selected) << i;
        // The plain item row alone takes a drop; the others give an empty string in spite of
        // holding the same project.
        EXPECT_EQ(index.data(LibraryRowsModel::DropProjectRole).toString(), i == 0 ? "p" : "") << i;
    }
}

TEST(SearchHitsModelTest, PositionsChangeInPlaceAndSnippetsKeepTheirMarks)
{
    SearchHitsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    SearchResult first = hit("a");
    first.snippet = "o plano novo";
    // A start and an end, counted from 0 with the end left out: 2 to 7 in "o plano novo" is
    // "plano".
    first.matches = {{2, 7}};
    first.folder = ActivityItem::FolderRef{"p1", "Alfa"};
    // Two hits, then one, then three, so rows are replaced, removed and added in turn. Row 0 goes
    // from "a" to "c" and back, and the checks below read it after that.
    model.setHits({first, hit("b")});
    model.setHits({hit("c")});
    model.setHits({first, hit("b"), hit("d")});
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(reset.count(), 0);
    const QVariantList words = model.data(model.index(0), SearchHitsModel::SnippetRole).toList();
    QStringList shown;
    for (const QVariant &word : words) {
        const QVariantMap map = word.toMap();
        shown << (map.value("bold").toBool() ? "*" + map.value("text").toString() + "*" : map.value("text").toString());
    }
    // The snippet comes in pieces that add up to the original text. A word keeps the space behind
    // it, as in "o ", but a mark ends exactly where the match does, so the space after "plano" is
    // a plain piece of its own.
    EXPECT_EQ(shown, (QStringList{"o ", "*plano*", " ", "novo"}));
    EXPECT_EQ(model.data(model.index(0), SearchHitsModel::FolderRole).toString(), "Alfa");
}

} // namespace
