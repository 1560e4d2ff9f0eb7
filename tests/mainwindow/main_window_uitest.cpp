/*
 * Drives a real QuickMainWindow with synthetic mouse input, then checks the items on screen, the
 * loaded web pages and the requests that reached the fake port. The fixture builds from the bottom
 * up: web data, the port with its four tabs, a StickyTab for each of the two loading stickies,
 * then the view and the window over them. Input enters through click() and dragBy(), requests come
 * back as strings in port->calls, and page loads are counted in readies. Anything that depends on
 * a page loading is waited for, because the page runs in another process.
 */
#include "fake_frame_port.h"
#include "editor/editor_host.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "mainwindow/hosted_tab.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "notewindow/sticky_tab.h"
#include "page_harness.h"
#include "platform/app_config.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/before_application.h"
#include "support/editor_services_stub.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

// A statically linked QML module needs this reference, or the linker may drop the plugin and the
// import would fail at run time.
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)

namespace vx {
namespace {

// Qt WebEngine requires both steps before the application object exists: custom URL schemes are
// fixed by then, and initialize() prepares the graphics context sharing.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// A page that says "ready" once its channel is up.
const char *const kPage = R"(<!doctype html>
<html><body style="background:transparent">
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<script>
window.vellumix = { receive(message) {} };
new QWebChannel(qt.webChannelTransport, (channel) => {
  channel.objects.vellumix.postMessage(JSON.stringify({v: 1, type: 'ready'}));
});
</script>
</body></html>
)";

// Depth-first search over visual children rather than QObject children, so items made by a
// repeater or loader are reached too. The first match wins; a null root or an unknown name gives
// null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Scene coordinates are the window's own coordinates, which is what the QTest mouse functions
// expect.
QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The real main window over a controller standing in for the real one: two
// stickies whose pages really load, a project the service refuses and a
// sticky with a title that looks like markup.
class MainWindowUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
        ASSERT_TRUE(dir.isValid());
        // The page is on disk before EditorWebData is handed this directory as its root.
        const QString root = dir.filePath(QStringLiteral("resources/editor"));
        QDir().mkpath(root);
        QFile page(root + QStringLiteral("/index.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(kPage);
        page.close();

        services->on.notes = &store;
        services->on.clock = Clock::live();
        // The id is taken by value so that it lives in the coroutine's frame, and the lambda
        // captures nothing the coroutine could outlive.
        services->on.wsTicket = [](QString noteId) -> QCoro::Task<WSTicket> {
            co_return WSTicket{QStringLiteral("t-") + noteId, QStringLiteral("wss://service.vellumix.dev/n")};
        };
        webData = std::make_unique<EditorWebData>(Paths::under(dir.filePath(QStringLiteral("home"))), SchemeMedia{},
                                                  root);
        webData->useUser(QStringLiteral("u1"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

        // The port comes before the sticky tabs because tabIdOf() reads its model to find the key
        // each view is stored under.
        port = std::make_unique<test::FakeFramePort>(test::tabsShowing(
            {TabItem::sticky("a"), TabItem::sticky("b"), TabItem::project("p"), TabItem::sticky("m")}));
        port->titles = {{"a", "Alfa"}, {"b", "Beta"}, {"p", "Projeto"}, {"m", "<b>x</b>"}};
        port->problems.insert("p", ProjectResolver::Unavailable::noAccess());
        for (const char *id : {"a", "b"}) {
            tabs[id] = makeTab(QString::fromLatin1(id));
            // Contents are keyed by the tab's id, not by the note's id.
            port->contents.insert(tabIdOf(id), tabs[id]->view());
        }
        view = std::make_unique<MainWindowView>(*port, QColor(Qt::lightGray), QColor(Qt::white));
        main = std::make_unique<QuickMainWindow>(engine, *view, port->defaults);
        ASSERT_NE(main->window(), nullptr);
        main->window()->setGeometry(100, 100, 1280, 800);
        main->show();
        // The tests aim the mouse at positions taken from the layout, so the window has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window(), vx::test::slower(5000)));
        // Read back after showing, so the port's frame and the global release points of a drag
        // share the same real geometry.
        port->frame = QRectF(main->window()->geometry());
    }

    // Users go before what they use: the window, the view, the tabs with their pages, then the web
    // data whose profile the pages were built on. Member order alone would destroy readies before
    // the tabs whose callbacks write to it, and the engine before webData.
    void TearDown() override
    {
        main.reset();
        view.reset();
        tabs.clear();
        webData.reset();
    }

    std::unique_ptr<StickyTab> makeTab(const QString &id)
    {
        auto page = std::make_unique<QuickEditorPage>(engine, *webData->profile());
        // Fetched before the page is moved into the tab. The pointer is borrowed and is good for
        // as long as the tab lives.
        QQuickItem *item = page->item();
        page->setEdgeFade(&StickyTab::fadeStops);
        auto tab = std::make_unique<StickyTab>(id, services, std::move(page), item, [](const Note &) {
            Theme theme;
            theme.bg = QStringLiteral("#FFE680");
            theme.fg = QStringLiteral("#1D1D1F");
            return theme;
        });
        // Counts instead of setting a flag, so a reload would show as 2.
        tab->host().onReady = [this, id] { ++readies[id]; };
        pageItems[id] = item;
        return tab;
    }

    // Runs a script in a tab's page and waits for its value: a round trip to
    // the page's render process.
    QVariant evaluate(const QString &id, const QString &script)
    {
        // The id must be one that went through makeTab(); another would dereference null.
        return harness::evaluateInView(engine, *pageItems.value(id), script);
    }

    // Compares the item each tab shows now, not those in its history. Without a match the result
    // is a null id.
    QUuid tabIdOf(const char *noteId) const
    {
        for (const MainTab &tab : port->model().tabs().tabs) {
            if (tab.current() && tab.current()->id == QLatin1String(noteId)) {
                return tab.id;
            }
        }
        return {};
    }

    QQuickItem *item(const QString &name) { return findItem(main->window()->contentItem(), name); }

    void click(QQuickItem *target)
    {
        // A failed assertion returns from this helper alone; the calling test carries on, already
        // marked as failed.
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(main->window(), Qt::LeftButton, {}, centreOf(target));
    }

    // Drags with the left button from `from` by `by`, in small steps, and
    // lets go at the end.
    void dragBy(QPoint from, QPoint by)
    {
        QWindow *window = main->window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            // Each move is measured from the start, so rounding does not add up: for a drag of 300
            // the steps land at 15, 30 and so on up to exactly 300.
            QTest::mouseMove(window, from + by * i / steps);
            // Lets the window handle each move before the next, as a series of moves rather than
            // one jump.
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + by);
    }

    HostedTab *hosted() { return qobject_cast<HostedTab *>(item(QStringLiteral("hostedTab"))); }

    QTemporaryDir dir;
    NotesStore store{NotesStore::Services{}, Clock::live(), std::nullopt};
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    std::unique_ptr<EditorWebData> webData;
    QQmlEngine engine;
    std::unique_ptr<test::FakeFramePort> port;
    std::map<QString, std::unique_ptr<StickyTab>> tabs;
    QHash<QString, int> readies;
    // Borrowed pointers by note id; the tabs own the pages.
    QHash<QString, QQuickItem *> pageItems;
    std::unique_ptr<MainWindowView> view;
    std::unique_ptr<QuickMainWindow> main;
};

TEST_F(MainWindowUiTest, SwitchingTabsReattachesTheSamePageWithoutAReload)
{
    ASSERT_TRUE(test::waitUntil([&] { return readies.value("a") == 1; }, 20000));
    HostedTab *place = hosted();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->attached(), tabs["a"]->view());
    // Kept to compare by address after the switch back: the same view holding a new page would
    // fail.
    QQuickItem *pageOfA = tabs["a"]->view()->childItems().value(0);
    ASSERT_NE(pageOfA, nullptr);
    // A mark in the loaded document: a reload would take it away.
    ASSERT_EQ(evaluate("a", QStringLiteral("window.vxStayed = true")), QVariant(true));

    click(item(QStringLiteral("tab:Beta")));
    // Looks the host item up again at each poll, so the check does not rest on an older pointer.
    ASSERT_TRUE(test::waitUntil([&] { return hosted()->attached() == tabs["b"]->view(); }, 5000));
    ASSERT_TRUE(test::waitUntil([&] { return readies.value("b") == 1; }, 20000));
    EXPECT_EQ(tabs["a"]->view()->parentItem(), nullptr) << "A's paper is let go, not destroyed";

    click(item(QStringLiteral("tab:Alfa")));
    ASSERT_TRUE(test::waitUntil([&] { return hosted()->attached() == tabs["a"]->view(); }, 5000));
    EXPECT_EQ(tabs["a"]->view()->childItems().value(0), pageOfA);
    // Asked after the switch, the page still holds the document it had.
    EXPECT_EQ(evaluate("a", QStringLiteral("window.vxStayed === true")), QVariant(true))
        << "the page of A was loaded again";
    EXPECT_FALSE(pageItems.value("a")->property("loading").toBool());
    EXPECT_EQ(readies.value("a"), 1) << "the page of A was not loaded again";
    EXPECT_TRUE(tabs["a"]->host().isReady());
}

TEST_F(MainWindowUiTest, ATabDraggedAlongTheStripTakesItsNewPlace)
{
    QQuickItem *alfa = item(QStringLiteral("tab:Alfa"));
    ASSERT_NE(alfa, nullptr);
    // One place in the strip is a tab plus a gap of 2. With tabs 200 wide the drag is 212, past
    // half of the next tab but well short of half the one after, so the tab moves one place.
    const int pitch = qRound(view->tabWidth() + 2);
    dragBy(centreOf(alfa), QPoint(pitch + 10, 0));
    const QList<MainTab> order = port->model().tabs().tabs;
    EXPECT_EQ(order[0].current()->id, "b");
    EXPECT_EQ(order[1].current()->id, "a");
    EXPECT_EQ(view->draggingId(), QString());
}

TEST_F(MainWindowUiTest, AStickyTabReleasedOutsideTheWindowTearsOffThere)
{
    QQuickItem *beta = item(QStringLiteral("tab:Beta"));
    ASSERT_NE(beta, nullptr);
    const QPoint start = centreOf(beta);
    // Straight down, still inside the 800-high window. With no sideways movement the tab keeps its
    // place, so the same start point serves the second drag.
    dragBy(start, QPoint(0, 300));
    EXPECT_TRUE(port->calls.filter("tearOff").isEmpty()) << "released inside the window";
    // Ends at y = -20 in window coordinates, above the top edge.
    dragBy(start, QPoint(0, -start.y() - 20));
    const QStringList torn = port->calls.filter("tearOff");
    ASSERT_EQ(torn.size(), 1);
    // The request carries global coordinates, so the expected point is mapped the same way.
    const QPoint global = main->window()->mapToGlobal(QPoint(start.x(), -20));
    EXPECT_EQ(torn.first(), QStringLiteral("tearOff %1,%2").arg(global.x()).arg(global.y()));
}

TEST_F(MainWindowUiTest, ARefusedProjectSaysSoAndClosesItsTab)
{
    click(item(QStringLiteral("tab:Projeto")));
    QQuickItem *title = nullptr;
    // The lambda also leaves the found item in title for the checks below. Visibility is tested
    // because an item can exist while hidden.
    ASSERT_TRUE(test::waitUntil([&] { return (title = item(QStringLiteral("unavailableTitle"))) && title->isVisible(); },
                                5000));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Sem acesso a este projeto"));
    EXPECT_EQ(hosted()->attached(), nullptr) << "nothing is hosted for a refused project";
    QQuickItem *leave = item(QStringLiteral("leaveButton"));
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(view->leaveLabel(), QStringLiteral("Fechar aba"));
    click(leave);
    // The fake records the request, which is what is checked here.
    EXPECT_EQ(port->calls.filter("leave").size(), 1);
}

TEST_F(MainWindowUiTest, ATitleThatLooksLikeMarkupShowsAsTyped)
{
    QQuickItem *tab = item(QStringLiteral("tab:<b>x</b>"));
    ASSERT_NE(tab, nullptr);
    QQuickItem *label = nullptr;
    // A std::function because the lambda calls itself. Items without a text property compare as an
    // empty string and are passed over.
    const std::function<void(QQuickItem *)> find = [&](QQuickItem *at) {
        if (at->property("text").toString() == QStringLiteral("<b>x</b>")) {
            label = at;
        }
        for (QQuickItem *child : at->childItems()) {
            find(child);
        }
    };
    find(tab);
    ASSERT_NE(label, nullptr);
    // The text property holds the raw string in any format, so finding it proves nothing about
    // rendering. Text's default format would detect the tags and show a bold x.
    EXPECT_EQ(label->property("textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
}

} // namespace
} // namespace vx
