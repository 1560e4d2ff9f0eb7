/*
 * Checks the logic of MainWindowView with no window at all. Each test prepares a FakeFramePort
 * with tabs and canned answers, puts a view over it, calls what the window would call, and reads
 * the result from the view's properties, the port's model or the calls the port recorded. The port
 * is declared before the view so that it outlives it. Answers are put in place before the view is
 * built, or followed by refresh() when they change later. Several tests run a table of cases,
 * named in the failure messages.
 */
#include "fake_frame_port.h"
#include "mainwindow/main_window_view.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using test::FakeFramePort;
using test::tabsShowing;

namespace {

// Differs from the panel colour so that a case can tell which of the two the view picked.
const QColor kBoardCanvas(0xF5, 0xF5, 0xF5);
const QColor kPanel(0xFF, 0xFF, 0xFF);

// The view takes and returns tab ids as text without braces; any other form would not compare
// equal.
QString idText(const MainTab &tab)
{
    return tab.id.toString(QUuid::WithoutBraces);
}

} // namespace

// The card's colour, scheme and inset depend on the item and its tint together. A paper tint
// brings a light or dark scheme, judged from the paper's colour; the others give none. Stickies
// and projects fill the card with inset 0, while an empty tab, a board and a refused project keep
// 36. A project still being looked up already counts as hosted, on the panel colour.
TEST(MainWindowView, CardFollowsWhatTheActiveTabShows)
{
    using Content = MainWindowView::Content;
    using Scheme = MainWindowView::Scheme;
    struct Case {
        const char *name;
        // No value stands for a window with no tab items, which leaves MainTabs at its default.
        std::optional<TabItem> item;
        ContentTint tint;
        std::optional<ProjectResolver::Unavailable> problem;
        QColor color;
        Scheme scheme;
        double inset;
        Content content;
    } const cases[] = {
        {"empty tab", std::nullopt, ContentTint::panel(), std::nullopt, kPanel, Scheme::None, 36, Content::Empty},
        {"board", TabItem::board("b"), ContentTint::board(), std::nullopt, kBoardCanvas, Scheme::None, 36,
         Content::Hosted},
        {"sticky on dark paper", TabItem::sticky("s"), ContentTint::paper("#1E1E21"), std::nullopt,
         QColor(0x1E, 0x1E, 0x21), Scheme::Dark, 0, Content::Hosted},
        {"sticky on yellow", TabItem::sticky("s"), ContentTint::paper("#FFE680"), std::nullopt, QColor(0xFF, 0xE6, 0x80),
         Scheme::Light, 0, Content::Hosted},
        {"project showing its sticky", TabItem::project("p"), ContentTint::paper("#FFE680"), std::nullopt,
         QColor(0xFF, 0xE6, 0x80), Scheme::Light, 0, Content::Hosted},
        {"project still looked up", TabItem::project("p"), ContentTint::panel(), std::nullopt, kPanel, Scheme::None, 0,
         Content::Hosted},
        {"project refused", TabItem::project("p"), ContentTint::panel(), ProjectResolver::Unavailable::noAccess(), kPanel, Scheme::None,
         36, Content::Unavailable},
    };
    for (const Case &c : cases) {
        MainTabs tabs;
        if (c.item) {
            tabs = tabsShowing({*c.item});
        }
        FakeFramePort port(tabs);
        // Tints and problems are keyed by the id of the item, not of the tab.
        if (c.item) {
            port.tints.insert(c.item->id, c.tint);
        }
        if (c.problem) {
            // Reading the item is valid here because the one case with a problem also has an item.
            port.problems.insert(c.item->id, *c.problem);
        }
        MainWindowView view(port, kBoardCanvas, kPanel);
        EXPECT_EQ(view.tintColor(), c.color) << c.name;
        EXPECT_EQ(view.cardScheme(), c.scheme) << c.name;
        EXPECT_EQ(view.contentInset(), c.inset) << c.name;
        EXPECT_EQ(view.content(), c.content) << c.name;
    }
}

// The way out depends on the tab's history: with an earlier entry the button goes back, and with a
// single entry it closes the tab.
TEST(MainWindowView, UnavailableProjectSaysWhyAndOffersAWayOut)
{
    struct Case {
        const char *name;
        ProjectResolver::Unavailable problem;
        bool history;
        const char *title;
        const char *body;
        const char *leave;
    } const cases[] = {
        {"no access in a one-entry tab", ProjectResolver::Unavailable::noAccess(), false, "Sem acesso a este projeto",
         "Peça a quem é dono do projeto para convidar você.", "Fechar aba"},
        {"failure with history behind", ProjectResolver::Unavailable::failed("Sem conexão com a internet."), true,
         "Não deu para abrir este projeto", "Sem conexão com a internet.", "Voltar"},
    };
    for (const Case &c : cases) {
        MainTab tab = MainTab::showing(TabItem::sticky("s"));
        // Navigating puts the project after the sticky, giving two entries. The other branch
        // starts a new tab whose sole entry is the project.
        if (c.history) {
            tab.navigate(TabItem::project("p"));
        } else {
            tab = MainTab::showing(TabItem::project("p"));
        }
        MainTabs tabs;
        tabs.tabs = {tab};
        // The tabs are put together by hand, so the active one has to be named too.
        tabs.activeId = tab.id;
        FakeFramePort port(tabs);
        port.problems.insert("p", c.problem);
        MainWindowView view(port, kBoardCanvas, kPanel);
        // The expected texts are UTF-8 bytes with accents, hence the explicit conversion.
        EXPECT_EQ(view.unavailableTitle(), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(view.unavailableBody(), QString::fromUtf8(c.body)) << c.name;
        EXPECT_EQ(view.leaveLabel(), QString::fromUtf8(c.leave)) << c.name;
        view.retry();
        view.leave();
        // Checks the order as well as the calls. The outer parentheses keep the comma in the
        // braces from splitting the macro's arguments.
        EXPECT_EQ(port.calls, (QStringList{"retry p", "leave"})) << c.name;
    }
}

TEST(MainWindowView, ReorderingMovesRowsAndSelectsTheDraggedTab)
{
    FakeFramePort port(tabsShowing({TabItem::sticky("a"), TabItem::sticky("b"), TabItem::sticky("c")}));
    MainWindowView view(port, kBoardCanvas, kPanel);
    // Watches the model's signals and aborts on an inconsistent move, such as rows announced in
    // the wrong order.
    QAbstractItemModelTester tester(view.tabs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The two spies tell a real row move from a reset, which would make the strip rebuild its
    // delegates in the middle of a drag.
    QSignalSpy moved(view.tabs(), &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(view.tabs(), &QAbstractItemModel::modelReset);
    view.setTabAreaWidth(2 * 200 + 36 * 2 + 100); // wide enough for 240-point tabs
    // Read from the view so that the thresholds below hold for whatever width it settles on.
    const double w = view.tabWidth();
    const MainTab b = port.model().tabs().tabs[1];

    view.drag(idText(b), 0.5 * w);
    EXPECT_EQ(port.model().tabs().activeId, b.id) << "the drag's start selects the tab";
    EXPECT_EQ(port.model().tabs().tabs[1].id, b.id) << "exactly half a tab does not move it";
    // The distance counts from the start of the drag, not from the previous call. One point past
    // half a tab is enough to swap with the neighbour.
    view.drag(idText(b), 0.5 * w + 1);
    EXPECT_EQ(port.model().tabs().tabs[2].id, b.id);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(view.tabs()->data(view.tabs()->index(2), TabStripModel::TabIdRole).toString(), idText(b));
    // The row has moved one place, w + 2, so the offset shrinks by as much to keep the tab under
    // the pointer. With w = 200 the drag is 101 and the offset 101 - 202 = -101: from 202 to 303
    // before, and 404 - 101 = 303 after.
    EXPECT_DOUBLE_EQ(view.dragOffset(), 0.5 * w + 1 - (w + 2));

    view.endDrag(idText(b), 600, 300);
    EXPECT_EQ(view.draggingId(), QString());
    EXPECT_EQ(view.dragOffset(), 0);
    EXPECT_FALSE(port.calls.contains("tearOff 600,300")) << "released inside the window";
}

// A release slightly outside still counts as a drop in the strip: y = -5 is forgiven and y = -9
// tears the tab off.
TEST(MainWindowView, ReleaseFarOutsideTearsTheTabOff)
{
    FakeFramePort port(tabsShowing({TabItem::sticky("a"), TabItem::board("b")}));
    MainWindowView view(port, kBoardCanvas, kPanel);
    const QString a = idText(port.model().tabs().tabs[0]);
    view.drag(a, 20);
    view.endDrag(a, 600, -5);
    EXPECT_TRUE(port.calls.filter("tearOff").isEmpty());
    // The first endDrag() finished that drag, so a new one has to begin.
    view.drag(a, 20);
    view.endDrag(a, 600, -9);
    EXPECT_EQ(port.calls.filter("tearOff"), QStringList{"tearOff 600,-9"});
}

TEST(MainWindowView, DropsOpenOnlyItemsDraggedInThisApplication)
{
    FakeFramePort port(tabsShowing({TabItem::sticky("a"), TabItem::sticky("b"), TabItem::sticky("c")}));
    MainWindowView view(port, kBoardCanvas, kPanel);
    view.setTabAreaWidth(3 * 200 + 36);
    // Fixes the geometry for the positions below: 636 less 36 leaves 200 for each of the three
    // tabs.
    ASSERT_EQ(view.tabWidth(), 200);
    QSignalSpy dropChanged(&view, &MainWindowView::dropChanged);

    view.dropMoved(150);
    // 150 is past the middle of the first tab, at 100, so the slot is the one after it. The
    // indicator sits at that tab's right edge, 200.
    EXPECT_EQ(view.dropSlot(), 1);
    EXPECT_EQ(view.indicatorX(), 200);
    view.dropMoved(160);
    EXPECT_EQ(dropChanged.count(), 1) << "the same slot again changes nothing";
    view.dropLeft();
    // -1 means that no drop is pending.
    EXPECT_EQ(view.dropSlot(), -1);

    struct Case {
        const char *name;
        QString text;
        // Tells whether the drag began in this application. Text alone is not enough, since
        // another program can offer the same string.
        bool ours;
        bool opens;
    } const cases[] = {
        {"a sticky from our list", "sticky:n1", true, true},
        {"the same text from another program", "sticky:n1", false, false},
        {"unknown kind", "folder:n1", true, false},
        {"no colon", "stickyn1", true, false},
        {"empty id", "sticky:", true, false},
    };
    for (const Case &c : cases) {
        // The port and view are shared by all the cases, so the record is emptied before each.
        port.inserted.clear();
        view.dropMoved(500);
        view.dropped(500, c.text, c.ours);
        // The slot is cleared whether the drop was accepted or refused.
        EXPECT_EQ(view.dropSlot(), -1) << c.name;
        EXPECT_EQ(port.inserted.size(), c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            EXPECT_EQ(port.inserted.first().first, TabItem::sticky("n1"));
            // With gaps of 2 the third tab spans 404 to 604. A drop at 500 is left of its middle,
            // 504, so the item goes in before it, at slot 2.
            EXPECT_EQ(port.inserted.first().second, 2);
        }
    }
}

TEST(MainWindowView, OpenTabsMenuGivesChordsToTheFirstNineOnly)
{
    QList<TabItem> items;
    // Twelve tabs, so that three lie beyond the last chord.
    for (int i = 0; i < 12; ++i) {
        items << TabItem::sticky(QString::number(i));
    }
    FakeFramePort port(tabsShowing(items));
    // An ampersand often marks a mnemonic in menus; the entry has to carry the title unchanged.
    port.titles.insert("0", "A & B");
    MainWindowView view(port, kBoardCanvas, kPanel);
    const auto entries = view.openTabsEntries();
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[0].title, "A & B");
    // Native text differs by platform, so the expected value goes through the same conversion.
    EXPECT_EQ(entries[0].shortcut, QKeySequence("Alt+1").toString(QKeySequence::NativeText))
        << "the chord the window selects the tab with";
    EXPECT_EQ(entries[8].shortcut, QKeySequence("Alt+9").toString(QKeySequence::NativeText));
    for (int i = 9; i < 12; ++i) {
        EXPECT_EQ(entries[i].shortcut, QString()) << i;
    }
}

TEST(MainWindowView, DeleteConfirmationDeletesTheProjectItOpenedFor)
{
    FakeFramePort port;
    port.folders.insert("p1", "Obra");
    MainWindowView view(port, kBoardCanvas, kPanel);
    port.model().setConfirmingDelete(QStringLiteral("p1"));
    EXPECT_TRUE(view.confirmingDelete());
    EXPECT_EQ(view.deleteTitle(), QString::fromUtf8("Apagar “Obra”?"));
    view.confirmDelete();
    // Deletion is recorded by the port's host, not in the port's own calls.
    EXPECT_EQ(port.host.calls, QStringList{"deleteFolder p1"});
    EXPECT_FALSE(port.model().confirmingDelete());

    port.model().setConfirmingDelete(QStringLiteral("gone"));
    // An id with no folder gives an empty name between the quotes.
    EXPECT_EQ(view.deleteTitle(), QString::fromUtf8("Apagar “”?"));
    view.cancelDelete();
    // The list still holds the one earlier entry, so cancelling deleted nothing.
    EXPECT_EQ(port.host.calls, QStringList{"deleteFolder p1"});
}

TEST(MainWindowView, SwitchingTabsClosesTheColourCard)
{
    FakeFramePort port(tabsShowing({TabItem::sticky("a"), TabItem::sticky("b")}));
    MainWindowView view(port, kBoardCanvas, kPanel);
    port.model().setColoring(QStringLiteral("a"));
    // Navigation changes the item but keeps the tab's id, so the active tab is the same and the
    // card stays open.
    port.model().editTabs([](MainTabs &tabs) { tabs.tabs[0].navigate(TabItem::sticky("c")); });
    EXPECT_EQ(port.model().coloring(), QStringLiteral("a")) << "the same tab showing another item";
    view.select(idText(port.model().tabs().tabs[1]));
    EXPECT_EQ(port.model().coloring(), std::nullopt);
}

TEST(MainWindowView, HomeButtonFollowsTheHomeBoard)
{
    FakeFramePort port;
    MainWindowView view(port, kBoardCanvas, kPanel);
    EXPECT_FALSE(view.homeEnabled());
    view.goHome();
    // The view itself holds the request back while there is no home board; a disabled button is
    // not the sole guard.
    EXPECT_TRUE(port.calls.filter("goHome").isEmpty());
    port.home = true;
    // Setting a plain field on the fake notifies nobody, so the view has to be told to read it
    // again.
    view.refresh();
    EXPECT_TRUE(view.homeEnabled());
    view.goHome();
    EXPECT_EQ(port.calls.filter("goHome").size(), 1);
}

TEST(MainWindowView, MeetingButtonStartsAMeetingInTheActiveTabsProject)
{
    struct Case {
        const char *name;
        std::optional<TabItem> shown;
        QString call;
    };
    // The dash in the recorded call stands for a meeting without a project. A project's id is
    // passed on when the active tab shows one.
    const QList<Case> cases = {
        {"a project", TabItem::project("p1"), "meeting p1"},
        {"a sticky", TabItem::sticky("s1"), "meeting -"},
        {"a board", TabItem::board("b1"), "meeting -"},
        {"nothing", std::nullopt, "meeting -"},
    };
    for (const Case &c : cases) {
        MainTabs tabs;
        if (c.shown) {
            tabs = tabsShowing({*c.shown});
        }
        FakeFramePort port(tabs);
        port.meetings = true;
        MainWindowView view(port, kBoardCanvas, kPanel);
        EXPECT_TRUE(view.meetingShown());
        view.startMeeting();
        EXPECT_EQ(port.calls.filter("meeting"), QStringList{c.call}) << c.name;
    }

    // Here meetings stays at the fake's default, so the button is hidden and a direct call to
    // startMeeting() does nothing either.
    FakeFramePort without(tabsShowing({TabItem::project("p1")}));
    MainWindowView hidden(without, kBoardCanvas, kPanel);
    EXPECT_FALSE(hidden.meetingShown());
    hidden.startMeeting();
    EXPECT_TRUE(without.calls.filter("meeting").isEmpty()) << "no meeting window, no meeting";
}

TEST(MainWindowView, TitlesAndIconsChangeInPlace)
{
    FakeFramePort port(tabsShowing({TabItem::sticky("a"), TabItem::project("p")}));
    port.titles.insert("a", "<b>x</b>");
    MainWindowView view(port, kBoardCanvas, kPanel);
    QAbstractItemModelTester tester(view.tabs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    TabStripModel &tabs = *view.tabs();
    EXPECT_EQ(tabs.data(tabs.index(0), TabStripModel::TitleRole).toString(), "<b>x</b>");
    EXPECT_EQ(tabs.data(tabs.index(1), TabStripModel::SymbolRole).toString(), "folder");
    QSignalSpy changed(&tabs, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&tabs, &QAbstractItemModel::modelReset);
    port.titles.insert("a", "Lista");
    port.colors.insert("a", "#112233");
    view.refresh();
    // Title and colour changed together, yet one refresh gives a single dataChanged, and the
    // untouched project tab adds none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(tabs.data(tabs.index(0), TabStripModel::DotColorRole).value<QColor>(), QColor(0x11, 0x22, 0x33));
}
