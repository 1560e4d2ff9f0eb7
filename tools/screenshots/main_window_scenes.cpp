// The main window: tabs with a sticky, a project and an empty tab, the
// sticky's page with the navigation row on light and on dark paper, a rename
// in the row, the colour card, a project the service refuses, and the item
// menus of a sticky, a project and a board.

#include "scene.h"
#include "tab_page.h"

#include "mainwindow/item_menu.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "mainwindow/fake_frame_port.h"

#include <QCoro/QCoroTimer>

#include <QMenu>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Builds the real main window view over a fake frame port, whose tabs, titles, colours and notes
// are filled in by hand, and photographs it in one of five variants. Each variant shares the same
// base data and changes only what it shows, so the port must be complete before the view and
// window are made from it. The item menus need no window: they are filled from the same kind of
// fake host and saved one by one. The import on this line links in the QML plugin, which a static
// build would otherwise leave out.
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)

namespace {

// Picks between two literals given here, Portuguese first, without going through the installed
// translations.
QString tr(bool english, const char *pt, const char *en)
{
    return QString::fromUtf8(english ? en : pt);
}

QString note(bool english)
{
    return vx::shots::TabPage::taskNote(
        tr(english, "Mudança de escritório", "Office move"),
        tr(english, "Tudo pronto até sexta-feira.", "Everything ready by Friday."),
        tr(english, "Reservar o caminhão", "Book the truck"), tr(english, "Avisar os clientes", "Tell the clients"));
}

enum class Shows { sticky, darkSticky, refusedProject, rename, colorCard };

QCoro::Task<> mainWindow(vx::shots::Context &context, Shows shows, QString name)
{
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    // Unlike settle, which nests an event loop, this really suspends, so the rest of the scene
    // runs from a timer event and not on the stack of whoever started it.
    co_await start;

    vx::AppAppearance::setShared(&context.appearance());
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    const QString paper = shows == Shows::darkSticky ? QStringLiteral("#1E1E21") : QStringLiteral("#FFE680");

    // The dark variant changes the paper here, and also the tint and the stored colour below, so
    // that page, navigation row and note agree.
    vx::shots::TabPage page(context, {900, 600}, paper, shows == Shows::darkSticky, note(english));

    using vx::TabItem;
    // Positions matter further down: the sticky is tab 0, the project tab 1, the second sticky tab
    // 2, and the empty tab appended next is tab 3.
    vx::test::FakeFramePort port(vx::test::tabsShowing(
        {TabItem::sticky("s"), TabItem::project("p"), TabItem::sticky("m")}));
    port.model().editTabs([](vx::MainTabs &tabs) { tabs.tabs.append(vx::MainTab::fresh()); });
    port.meetings = true;
    port.titles = {{"s", tr(english, "Mudança de escritório", "Office move")},
                   {"p", tr(english, "Obra da casa", "House works")},
                   {"m", tr(english, "Compras", "Groceries")}};
    port.colors = {{"s", paper}, {"m", QStringLiteral("#A8D8FF")}};
    port.tints.insert("s", vx::ContentTint::paper(paper));
    // Set in every variant, but it only comes to the front when the refused project's tab is made
    // the active one.
    port.problems.insert("p", vx::ProjectResolver::Unavailable::noAccess());
    // The sticky as the store has it: shared with two people besides the user.
    vx::test::FakeItemHost &host = port.host;
    host.me = QStringLiteral("me");
    // The note is filled in through this reference before commit, and before any other note is
    // added to the host.
    vx::Note &sticky = host.addNote("s");
    sticky.color = shows == Shows::darkSticky ? QStringLiteral("graphite") : QStringLiteral("yellow");
    sticky.preview = port.titles.value("s");
    sticky.members = {vx::Member{"me", "Eu", {}, {}, {}}, vx::Member{"ana", "Ana Lima", {}, {}, {}},
                      vx::Member{"bruno", "Bruno Reis", {}, {}, {}}};
    host.commit();
    if (shows == Shows::rename) {
        // A board of the user's, its title being renamed in the row.
        host.addNote("b", vx::NoteKind::board).preview = tr(english, "Planejamento", "Planning");
        host.commit();
        port.titles.insert("b", tr(english, "Planejamento", "Planning"));
        port.tints.insert("b", vx::ContentTint::board());
        port.model().editTabs([](vx::MainTabs &tabs) {
            // The board is appended after the four tabs above and made active through the id of
            // the last tab, so that the row being renamed is the one on show.
            tabs.tabs.append(vx::MainTab::showing(TabItem::board("b")));
            tabs.activeId = tabs.tabs.last().id;
        });
        port.model().setRenaming(TabItem::board("b"));
    }

    // Contents are looked up by the tab's id, not by the id of the item it shows, so the page is
    // tied to tab 0.
    port.contents.insert(port.model().tabs().tabs[0].id, page.sheet());
    if (shows == Shows::refusedProject) {
        // Tab 1 is the project that has the problem set above.
        port.model().editTabs([](vx::MainTabs &tabs) { tabs.activeId = tabs.tabs[1].id; });
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const vx::ThemeColors colors = context.appearance().colors();
    vx::MainWindowView view(port, colors.boardCanvas, colors.mainPanel);
    view.setWindowScheme(context.isDark() ? vx::ColorScheme::Dark : vx::ColorScheme::Light);
    if (shows == Shows::colorCard) {
        port.model().setColoring(QStringLiteral("s"));
    }
    vx::QuickMainWindow window(engine, view, port.defaults);
    // Without this check a window that failed to load would be used as a null pointer below; the
    // exception makes it a reported failure instead.
    if (!window.window()) {
        throw std::runtime_error("the main window was not made");
    }
    // A fixed size, given before the window is shown, keeps the pictures of different runs
    // comparable.
    window.window()->setGeometry(40, 40, 1100, 700);
    window.show();
    co_await context.settle(1500);
    context.save(window.window(), name);
    // Has to come while the window still exists. The locals are destroyed in reverse order, so the
    // window goes before the page whose sheet it was given.
    page.detach();
    vx::AppAppearance::setShared(nullptr);
}

const vx::shots::SceneRegistrar kTabs("main-window-tabs",
                                      [](vx::shots::Context &c) { return mainWindow(c, Shows::sticky, "main-window-tabs"); });
const vx::shots::SceneRegistrar kDark("main-window-dark-paper", [](vx::shots::Context &c) {
    return mainWindow(c, Shows::darkSticky, "main-window-dark-paper");
});
const vx::shots::SceneRegistrar kRename("main-window-rename",
                                       [](vx::shots::Context &c) { return mainWindow(c, Shows::rename, "main-window-rename"); });
const vx::shots::SceneRegistrar kColorCard("main-window-color-card", [](vx::shots::Context &c) {
    return mainWindow(c, Shows::colorCard, "main-window-color-card");
});
const vx::shots::SceneRegistrar kRefused("main-window-unavailable", [](vx::shots::Context &c) {
    return mainWindow(c, Shows::refusedProject, "main-window-unavailable");
});

// The "more" menu of a sticky's, a project's and the main board's tab.
QCoro::Task<> itemMenus(vx::shots::Context &context)
{
    // The same real suspension as in mainWindow, so the menus are opened from a timer event.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    using vx::TabItem;
    vx::test::FakeFramePort port;
    vx::test::FakeItemHost &host = port.host;
    host.addNote("s");
    host.addNote("b", vx::NoteKind::board);
    // The ampersand is deliberate test data: Qt reads a single one in an action's text as the mark
    // of a shortcut letter and would not draw it.
    host.addFolder("p", QStringLiteral("P&D"));
    host.commit();
    // Makes b a main board for the host, which is the case the board's menu is meant to show.
    host.mainBoards = {"b"};
    const struct {
        TabItem item;
        const char *name;
    } menus[] = {
        {TabItem::sticky("s"), "item-menu-sticky"},
        {TabItem::project("p"), "item-menu-project"},
        {TabItem::board("b"), "item-menu-board"},
    };
    for (const auto &shown : menus) {
        // A new menu for each item, so entries do not pile up from one picture to the next.
        QMenu menu;
        vx::ItemMenu::fill(menu, vx::ItemMenu::entries(host, shown.item, true));
        co_await vx::shots::saveMenu(context, menu, QString::fromLatin1(shown.name));
    }
}

// The function already has the shape of a scene, so it is registered without a lambda around it.
const vx::shots::SceneRegistrar kItemMenus("item-menus", itemMenus);

} // namespace
