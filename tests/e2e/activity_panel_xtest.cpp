// The activity panel in the real main window, under a virtual display of the
// program's own, over the stand-in service: another user's edit shows up at
// the next refresh, and reaching the last row pages in the older events.

#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "library/activity_feed.h"
#include "mainwindow/activity_panel_model.h"
#include "mainwindow/fake_frame_port.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "support/manual_clock.h"
#include "support/virtual_display.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A statically linked QML plugin needs this reference, or the linker may drop it and the import
// fails at run time. It stands at global scope because the macro declares a symbol that would
// otherwise be looked up inside the namespace.
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)

namespace vx::e2e {
namespace {

// Constructed during static initialisation, before the test body runs, so a failure to start
// cannot be asserted here; the test asks failure() first.
const test::ProgramDisplay display(1280, 800);

constexpr int kBoundMs = 20000;

// Walks the tree depth first and returns rows in child order, which need not be their order on
// screen. Visibility here is Qt's flag, which takes in the parents' but not scrolling, so a row
// outside the viewport may be included. A null root gives an empty list.
QList<QQuickItem *> rowsShown(QQuickItem *root)
{
    QList<QQuickItem *> rows;
    if (!root) {
        return rows;
    }
    if (root->objectName().startsWith(QLatin1String("activityRow-")) && root->isVisible()) {
        rows << root;
    }
    for (QQuickItem *child : root->childItems()) {
        rows << rowsShown(child);
    }
    return rows;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root || root->objectName() == name) {
        // One return serves both ends: a null root comes back as null, a match as itself.
        return root;
    }
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The panel's view of the application: the stand-in's notes are not needed
// for the activity; the window is the real one.
class WindowPort final : public ActivityPanelPort {
public:
    // Keeps a reference, so the store must outlive the port; the test declares its frame first for
    // that.
    explicit WindowPort(const NotesStore &store) : m_store(store) {}
    const NotesStore &store() const override { return m_store; }
    void open(const TabItem &item, bool newTab) override { opened << item.dragString() + (newTab ? " new" : ""); }
    bool windowSeen() const override
    {
        return window && window->isVisible() && window->visibility() != QWindow::Minimized && window->isExposed();
    }

    // Null until the test has the window on screen; until then windowSeen() answers false.
    QWindow *window = nullptr;
    QStringList opened;

private:
    const NotesStore &m_store;
};

TEST(ActivityPanelX, ShowsAnotherUsersEditAndPagesInAtTheLastRow)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    const std::unique_ptr<LocalService> service = LocalService::start();
    ASSERT_TRUE(service);
    const std::shared_ptr<APIClient> ana = clientFor(*service, QString::fromLatin1(kAnaToken));
    const QString id = QStringLiteral("panel-1");
    awaited(ana->createNote(newNote(id, QStringLiteral("Plano"))));
    // Sixty events: more than a page.
    for (int n = 1; n < 60; ++n) {
        service->setContent(id, QStringLiteral("Plano\nversão %1").arg(n));
    }

    test::FakeFramePort frame(test::tabsShowing({TabItem::sticky(id)}));
    frame.model().setActivityVisible(true);
    ActivityFeed feed(ana);
    WindowPort port(frame.host.notes);
    auto clock = std::make_shared<test::ManualClock>();
    ActivityPanelModel panel(frame.model(), feed, port, clock,
                             {DateTexts::live(), QLocale(QStringLiteral("pt_BR")), QTimeZone::systemTimeZone()});
    MainWindowView view(frame, QColor(Qt::lightGray), QColor(Qt::white));
    view.setActivityPanel(&panel);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Declared after the engine and the view it is built on, so it is destroyed before them.
    QuickMainWindow window(engine, view, frame.defaults);
    ASSERT_NE(window.window(), nullptr);
    window.window()->setGeometry(0, 0, 1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window(), vx::test::slower(5000)));
    port.window = window.window();
    QQuickItem *root = window.window()->contentItem();

    // The first page holds 50 of the 60 events, which leaves 10 for later.
    ASSERT_TRUE(waitUntil([&] { return feed.items().size() == 50 && !feed.loading(); }, kBoundMs));
    ASSERT_TRUE(waitUntil([&] { return !rowsShown(root).isEmpty(); }, kBoundMs));
    QQuickItem *panelItem = findItem(root, QStringLiteral("activityPanel"));
    ASSERT_NE(panelItem, nullptr);
    EXPECT_EQ(panelItem->width(), 300);

    // Bruno edits the sticky; the next minute's refresh shows it first.
    const QByteArray edit = QJsonDocument(QJsonObject{{"preview", "Plano\nrevisado por Bruno"},
                                                      {"actorId", QLatin1String(kBrunoId)}})
                                .toJson();
    // The edit goes straight to the service, not through Ana's client, so the feed has to refresh
    // to learn of it.
    auto transport = HttpTransport::live({service->ca()});
    const auto answered = finish(transport->send(service->jsonRequest(
        "PUT", QStringLiteral("/__admin/notes/%1/content").arg(id), nullptr, edit)));
    ASSERT_EQ(answered->value().status, 204);
    clock->advance(60s);
    const auto firstSentence = [&] {
        QList<QQuickItem *> rows = rowsShown(root);
        // Sorted by y because child order says nothing about which row is on top. Each y is
        // relative to the row's parent, so this counts on the rows sharing one.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return rows.isEmpty() ? QString() : rows.first()->property("sentence").toString();
    };
    ASSERT_TRUE(waitUntil([&] { return firstSentence() == QStringLiteral("Bruno Lima fez edições em Plano"); },
                          kBoundMs))
        << firstSentence().toStdString();
    // The refresh adds the new event to the 50 already loaded and does not start over from one
    // page.
    EXPECT_EQ(feed.items().size(), 51);

    // Scrolling to the end shows the last row, which asks for the older page.
    QQuickItem *list = findItem(root, QStringLiteral("activityList"));
    ASSERT_NE(list, nullptr);
    // Called by name, since the method belongs to the QML list type and QQuickItem does not
    // declare it.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // 51 loaded plus the 10 left over make 61: 60 original events and Bruno's edit.
    ASSERT_TRUE(waitUntil([&] { return feed.items().size() == 61 && !feed.loading(); }, kBoundMs))
        << feed.items().size();
    EXPECT_FALSE(feed.next());
    EXPECT_EQ(list->property("count").toInt(), 61);
    // The list has grown since the first jump, so its old end is now in the middle and the oldest
    // row may not have been created yet.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] { return rowsShown(root).size() > 0; }, kBoundMs));
    const QString oldest = feed.items().last().id;
    EXPECT_TRUE(waitUntil([&] { return findItem(root, QStringLiteral("activityRow-") + oldest) != nullptr; }, kBoundMs));
    // The note's creation came before every edit, so it closes the log.
    EXPECT_EQ(feed.items().last().kind, ActivityItem::Kind::created);
}

} // namespace
} // namespace vx::e2e
