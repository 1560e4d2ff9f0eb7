/*
 * Drives the navigation row with synthetic mouse and key events in a real Qt Quick window, then
 * checks the window model, the calls the fake host recorded and the stored pins. SetUp() fills the
 * fakes, shows the window and waits until it is active; the helpers find items by object name and
 * click their centres. The scene and the menus change through the event loop, so tests poll with
 * waitUntil() before they use a new field or popup.
 */
#include "fake_frame_port.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "support/wait_until.h"
#include "ui/item_tree.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Scene coordinates are those of the window's content, which is what the QTest mouse functions
// expect.
QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The real main window over stand-ins for its controller and the
// application: an owned project, a project shared with others, a sticky.
class NavigationRowUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede the main window, whose QML modules are looked up through this engine.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        port = std::make_unique<test::FakeFramePort>(test::tabsShowing(
            {TabItem::project("own"), TabItem::project("team"), TabItem::sticky("s1")}));
        port->titles = {{"own", "Obra"}, {"team", "Equipe"}, {"s1", "Lista"}};
        test::FakeItemHost &host = port->host;
        host.addFolder("own", "Obra");
        Folder &team = host.addFolder("team", "Equipe");
        // The members make this project a shared one, the case in which deleting asks first.
        team.members = {Member{"u1", "Ana", {}, {}, {}}, Member{"u2", "Bia", {}, {}, {}}};
        // Has no tab of its own; it serves as a target in the sticky's menu, with an ampersand
        // that menus would read as a shortcut mark.
        host.addFolder("pd", "P&D");
        host.addNote("s1").preview = QStringLiteral("Lista");
        host.commit();

        view = std::make_unique<MainWindowView>(*port, QColor(Qt::lightGray), QColor(Qt::white));
        main = std::make_unique<QuickMainWindow>(engine, *view, port->defaults);
        ASSERT_NE(main->window(), nullptr);
        main->window()->setGeometry(100, 100, 1100, 700);
        main->show();
        // Active focus needs an active window, so without these two waits the key events and focus
        // checks would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window(), vx::test::slower(5000)));
        main->window()->requestActivate();
        ASSERT_TRUE(test::waitUntil([&] { return main->window()->isActive(); }, 5000));
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its menu open, and an open popup would
        // take the clicks of the next test.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        // The window refers to the view and the view to the port, so they go in that order. The
        // port and the engine follow as members.
        main.reset();
        view.reset();
    }

    // Gives null when no such item exists, which the tests also use to wait for a field to
    // disappear.
    QQuickItem *item(const QString &name) { return findItem(main->window()->contentItem(), name); }

    void click(QQuickItem *target, int clicks = 1)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(target, nullptr);
        if (clicks == 2) {
            QTest::mouseDClick(main->window(), Qt::LeftButton, {}, centreOf(target));
        } else {
            QTest::mouseClick(main->window(), Qt::LeftButton, {}, centreOf(target));
        }
    }

    // Typing, one key at a time.
    void type(const char *text)
    {
        // QTest takes the character as a key, so the text must be plain ASCII.
        for (const char *c = text; *c; ++c) {
            QTest::keyClick(main->window(), *c);
        }
    }

    void selectTab(const QString &title) { click(item(QStringLiteral("tab:") + title)); }

    // Opens the header's "more" menu and returns it.
    QMenu *openMore()
    {
        QQuickItem *more = item(QStringLiteral("moreButton"));
        if (!more) {
            return nullptr;
        }
        QTest::mouseClick(main->window(), Qt::LeftButton, {}, centreOf(more));
        QMenu *menu = nullptr;
        // The lambda stores what it finds. After a timeout, or with a popup that is no QMenu, menu
        // stays null and the caller has to check it.
        test::waitUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                        5000);
        return menu;
    }

    static QAction *action(QMenu *menu, const QString &key)
    {
        // The search is recursive, so it also reaches entries inside submenus.
        for (QAction *action : menu->findChildren<QAction *>()) {
            if (action->objectName() == key) {
                return action;
            }
        }
        return nullptr;
    }

    // Chooses an entry of the "more" menu as a person does: a click on it.
    void chooseInMore(const QString &key)
    {
        QMenu *menu = openMore();
        ASSERT_NE(menu, nullptr);
        QAction *entry = action(menu, key);
        ASSERT_NE(entry, nullptr) << key.toStdString();
        // actionGeometry() knows only the menu's own entries, so this works for top-level entries
        // and not for those in a submenu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        // Until the popup is gone it would catch the next click meant for the window.
        ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    }

    QQmlEngine engine;
    std::unique_ptr<test::FakeFramePort> port;
    std::unique_ptr<MainWindowView> view;
    std::unique_ptr<QuickMainWindow> main;
};

TEST_F(NavigationRowUiTest, ADoubleClickOnAnOwnedProjectsTitleRenamesItInPlace)
{
    QQuickItem *title = item(QStringLiteral("navigationTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Obra");
    click(title, 2);
    ASSERT_EQ(port->model().renaming(), TabItem::project("own"));
    QQuickItem *field = nullptr;
    // The field appears after the model changes and gets focus later still; keys typed before that
    // would be lost.
    ASSERT_TRUE(test::waitUntil([&] { return (field = item(QStringLiteral("renameField"))) && field->hasActiveFocus(); },
                                5000));
    EXPECT_EQ(field->property("text").toString(), "Obra");
    EXPECT_EQ(field->property("selectedText").toString(), "Obra") << "the name is selected, ready to be replaced";

    // Replaces the selected "Obra", so the result is "Casa" and not "ObraCasa".
    type("Casa");
    QTest::keyClick(main->window(), Qt::Key_Return);
    EXPECT_EQ(port->host.calls, QStringList{"renameFolder own Casa"});
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("renameField")) == nullptr; }, 5000));
    EXPECT_EQ(port->model().renaming(), std::nullopt);

    // Looked up again, since the earlier pointer may not have outlived the rename.
    click(item(QStringLiteral("navigationTitle")), 2);
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("renameField")) != nullptr; }, 5000));
    type("Outra");
    QTest::keyClick(main->window(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("renameField")) == nullptr; }, 5000));
    // The one call is the first rename. Closing the field also takes its focus, which must not
    // count as a commit after Escape.
    EXPECT_EQ(port->host.calls.size(), 1) << "Escape sends nothing, and the field's end commits nothing";
}

TEST_F(NavigationRowUiTest, RenameFromTheMenuEditsTheTitleInTheRow)
{
    // The first tab, the owned project, is active from the start, so no tab is selected here.
    chooseInMore(QStringLiteral("rename"));
    QQuickItem *field = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (field = item(QStringLiteral("renameField"))) && field->hasActiveFocus(); },
                                5000));
    type("Lar");
    QTest::keyClick(main->window(), Qt::Key_Return);
    EXPECT_EQ(port->host.calls, QStringList{"renameFolder own Lar"});
}

TEST_F(NavigationRowUiTest, DeletingASharedProjectAsksFirstNamingItBetweenQuotes)
{
    selectTab(QStringLiteral("Equipe"));
    chooseInMore(QStringLiteral("delete"));
    // Choosing the entry only records which project awaits an answer; no delete is sent yet.
    EXPECT_EQ(port->model().confirmingDelete(), QStringLiteral("team"));
    EXPECT_TRUE(port->host.calls.isEmpty());
    // The name goes in before refresh(), after which the prompt is expected to open with it in its
    // title.
    port->folders.insert("team", "Equipe");
    view->refresh();
    auto *prompt = main->window()->findChild<QObject *>(QStringLiteral("deletePrompt"));
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return prompt->property("opened").toBool(); }, 5000));
    EXPECT_EQ(prompt->property("title").toString(), QStringLiteral("Apagar “Equipe”?"));
}

TEST_F(NavigationRowUiTest, PinningAndUnpinningFromTheMenuKeepsTheFavourites)
{
    // Reads the pins anew from the defaults at each call, so the test sees what was stored and not
    // a copy held by the window.
    const auto stored = [&] { return Pins(port->defaults).items; };
    chooseInMore(QStringLiteral("pin"));
    EXPECT_EQ(stored(), QList<TabItem>{TabItem::project("own")});
    QMenu *menu = openMore();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(action(menu, QStringLiteral("pin"))->text(), QStringLiteral("Desafixar"));
    // Closed without a choice, so that chooseInMore() can open the menu again.
    menu->close();
    chooseInMore(QStringLiteral("pin"));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(NavigationRowUiTest, AStickysMenuCopiesItsLinkAndNamesProjectsAsTheyAre)
{
    selectTab(QStringLiteral("Lista"));
    QMenu *menu = openMore();
    ASSERT_NE(menu, nullptr);
    QAction *project = action(menu, QStringLiteral("move:pd"));
    ASSERT_NE(project, nullptr);
    // iconText() drops single ampersands and turns a doubled one into one. "P&D" therefore comes
    // out whole only if the menu text was escaped; unescaped it would read "PD".
    EXPECT_EQ(project->iconText(), QStringLiteral("P&D"));
    menu->close();
    chooseInMore(QStringLiteral("copyLink"));
    EXPECT_EQ(port->host.calls, QStringList{"copyText vellumix://sticky/s1"});
}

// A forced sign-out closes the main window while the header's menu is open:
// the menu goes with it, and an entry reached after that touches nothing of
// the window or its controller.
TEST_F(NavigationRowUiTest, AMenuOpenWhenTheWindowGoesClosesAndDoesNothing)
{
    selectTab(QStringLiteral("Lista"));
    // QPointer turns null when its object is deleted, so the test can tell a deleted menu from one
    // that is merely hidden.
    QPointer<QMenu> menu = openMore();
    ASSERT_FALSE(menu.isNull());
    QPointer<QAction> copyLink = action(menu, QStringLiteral("copyLink"));
    ASSERT_FALSE(copyLink.isNull());

    // Same order as TearDown(), which later finds both pointers empty and does nothing.
    main.reset();
    view.reset();
    EXPECT_TRUE(!menu || !menu->isVisible()) << "the menu closes with its window";
    const QStringList before = port->host.calls;
    // The entry may be gone with its menu. If it survives, triggering it while the port lives
    // would show up as an extra call; the second trigger, after the port is gone, must not reach
    // it at all.
    if (copyLink) {
        copyLink->trigger();
    }
    EXPECT_EQ(port->host.calls, before);
    port.reset();
    if (copyLink) {
        copyLink->trigger();
    }
}

} // namespace
} // namespace vx
