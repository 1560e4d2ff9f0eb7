// The invitations Ana receives, in the running application's object graph
// against the stand-in service, under a virtual display of its own: her main
// window's files pane shows Bruno's invitation with its badge; accepting it
// brings his sticky into her library, and a refusal by the service brings the
// row back and says why.

#include "live_app.h"
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "editor/editor_scheme.h"
#include "support/before_application.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/virtual_display.h"
#include "ui/item_tree.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Runs the application's model and main window in the test process, signed in as Ana, while Bruno
// acts through an API client of his own. The test finds items in the window by object name, clicks
// them with mouse events and waits for the rows, the badge and the library to change. SetUp lets
// the application connect before it opens the window, so an invitation sent later meets a running
// session. The display and the web engine are prepared by static objects, in the order they are
// declared, ahead of the application.
const test::ProgramDisplay display(1280, 800);
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

struct Invitations : ::testing::Test {
    std::unique_ptr<LocalService> service = LocalService::start();
    QTemporaryDir dir;
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    test::MemorySecretStore secrets;
    std::unique_ptr<AppDelegate> delegate;
    std::shared_ptr<APIClient> bruno;
    QStringList alerts;

    void SetUp() override
    {
        // Checked first, since without a display the later waits would only time out and hide the
        // cause.
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_TRUE(service);
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
        delegate = liveDelegateFor(*service, dir.path(), defaults, secrets, QString::fromLatin1(kAnaToken));
        // The modal alert box, as what it would say.
        app().showAlert = [this](const QString &message, const QString &) { alerts.append(message); };
        // The alert hook is already in place, so an alert raised during the start is recorded as
        // well.
        app().launch();
        ASSERT_TRUE(waitUntil(
            [this] { return app().syncing() && app().socket().state() == UserSocket::State::connected; }, 20000));
        app().showHome();
        ASSERT_TRUE(waitUntil([this] { return item("filesList") != nullptr; }, 20000)) << "the main window shows";
    }
    // The application ends here, while the whole fixture still exists. The alerts list is declared
    // after the delegate and would otherwise be destroyed before it, although the alert hook
    // writes to it.
    void TearDown() override { delegate.reset(); }

    AppModel &app() { return *delegate->model(); }

    // Looks the window up afresh on each call and knows it by the sidebar it contains, so other
    // top-level windows are passed over. The result is null while the window is hidden.
    QQuickWindow *mainWindow() const
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (quick && quick->isVisible() && findItem(quick->contentItem(), QStringLiteral("librarySidebar"))) {
                return quick;
            }
        }
        return nullptr;
    }
    // Gives null both when there is no main window and when the item is not shown, which lets the
    // waits call it at any time.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickWindow *window = mainWindow();
        return window ? findShownItem(under ? under : window->contentItem(), name) : nullptr;
    }

    // The invitation rows as they show now, in order, as "title|subtitle"; a
    // row fading out is on its way out and not counted.
    QStringList rows() const
    {
        QStringList out;
        QQuickItem *list = item(QStringLiteral("inviteRows"));
        QQuickItem *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        // While the invitations section is not shown the result is empty, whatever rows the list
        // may still hold.
        if (!content || !item(QStringLiteral("invitations"))) {
            return out;
        }
        QList<QQuickItem *> shown;
        for (QQuickItem *child : content->childItems()) {
            // The content item can have children other than rows, so rows are picked out by the
            // prefix of their object name.
            if (child->objectName().startsWith(QLatin1String("invite:")) && child->isVisible() &&
                child->opacity() > 0.99) {
                shown.append(child);
            }
        }
        // Child items are not kept in the order they appear on screen, so the rows are sorted by
        // their vertical position.
        std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        for (QQuickItem *row : shown) {
            out << findItem(row, QStringLiteral("inviteTitle"))->property("text").toString() + QLatin1Char('|') +
                       findItem(row, QStringLiteral("inviteSubtitle"))->property("text").toString();
        }
        return out;
    }
    QQuickItem *firstRow() const
    {
        QQuickItem *list = item(QStringLiteral("inviteRows"));
        return list ? findShownItem(list, QStringLiteral("invite:0")) : nullptr;
    }
    // What the heading's badge says.
    QString badge() const
    {
        // The badge sits in a loader whose item is null while nothing is loaded. Its text is taken
        // from the first child, so the order of the badge's children matters here; value(0) gives
        // null when there are none.
        QQuickItem *loader = item(QStringLiteral("inviteBadge"));
        QQuickItem *shown = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        QQuickItem *text = shown ? shown->childItems().value(0) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    // Whether the files pane lists a row titled `title`.
    bool listed(const QString &title) const { return findRow(item(QStringLiteral("filesList")), title) != nullptr; }
    // Searches depth first and skips a hidden item together with everything below it. Only an item
    // with a rowStyle property counts as a row, since other items may have a title too. Null is
    // accepted, so listed() is simply false when the pane is missing.
    static QQuickItem *findRow(QQuickItem *under, const QString &title)
    {
        if (!under || !under->isVisible()) {
            return nullptr;
        }
        if (under->property("rowStyle").isValid() && under->property("title").toString() == title) {
            return under;
        }
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = findRow(child, title)) {
                return found;
            }
        }
        return nullptr;
    }

    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        QQuickWindow *window = mainWindow();
        ASSERT_NE(window, nullptr);
        // Scene coordinates are the window's own: an item of 40 by 20 at (100, 50) is clicked at
        // (120, 60). The click goes through the window's normal delivery, so an item lying on top
        // would receive it instead.
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    }
};

TEST_F(Invitations, AnInvitationIsAnsweredFromTheFilesPane)
{
    EXPECT_EQ(item(QStringLiteral("invitations")), nullptr) << "no heading without invitations";

    // Bruno invites Ana to his sticky while her window is open.
    awaited(bruno->createNote(newNote(QStringLiteral("festa-1"), QStringLiteral("Festa"))));
    awaited(bruno->invite(QStringLiteral("festa-1"), QStringLiteral("ana@e2e.localhost")));
    // The whole list is compared, so a duplicate or a leftover row would keep the wait from
    // succeeding.
    ASSERT_TRUE(waitUntil([this] { return rows() == QStringList{"Festa|Nota de Bruno Lima"}; }, 15000))
        << rows().join(',').toStdString();
    EXPECT_EQ(badge(), QStringLiteral("1"));
    EXPECT_FALSE(listed(QStringLiteral("Festa")));

    // "Aceitar": the row fades out at once, and the sticky comes into her
    // library.
    QPointer<QQuickItem> row = firstRow();
    ASSERT_NE(row, nullptr);
    click(findItem(row, QStringLiteral("inviteAccept")));
    // The list may delete the row once it is gone. The QPointer then becomes null instead of
    // dangling, and that counts as faded.
    EXPECT_TRUE(waitUntil([&] { return !row || row->opacity() < 1.0; }, 5000)) << "fading";
    EXPECT_TRUE(waitUntil([this] { return item(QStringLiteral("invitations")) == nullptr; }, 5000));
    EXPECT_TRUE(waitUntil([this] { return listed(QStringLiteral("Festa")); }, 15000)) << "the sticky is in the library";
    // Asks the service through a new client, so this shows that the answer was stored there and
    // not just hidden in the window.
    EXPECT_TRUE(awaited(clientFor(*service, QString::fromLatin1(kAnaToken))->invites()).isEmpty());

    // His project; the service refuses her "Recusar": the row comes back and
    // she is told why.
    const QString project = awaited(bruno->createProject(QStringLiteral("Obra"))).id;
    awaited(bruno->inviteToFolder(project, QStringLiteral("ana@e2e.localhost")));
    ASSERT_TRUE(waitUntil([this] { return rows() == QStringList{"Obra|Projeto de Bruno Lima"}; }, 15000))
        << rows().join(',').toStdString();
    EXPECT_EQ(badge(), QStringLiteral("1"));
    // Injected only once the row is shown and limited to the path of folder invitations, so that
    // the application's other requests do not use it up before the click.
    service->injectFault(R"({"status":500,"pathPrefix":"/invites/folder/"})");
    click(findItem(firstRow(), QStringLiteral("inviteDecline")));
    ASSERT_TRUE(waitUntil([this] { return !alerts.isEmpty(); }, 15000)) << "the refusal is told";
    // The expected list has one entry, so a second alert for the same refusal would fail here.
    EXPECT_EQ(alerts, QStringList{APIError::sentence(QStringLiteral("injected fault"))});
    // rows() leaves out a row that is still fading, so this waits until the row is fully visible
    // again.
    EXPECT_TRUE(waitUntil([this] { return rows() == QStringList{"Obra|Projeto de Bruno Lima"}; }, 5000))
        << rows().join(',').toStdString();
    EXPECT_EQ(badge(), QStringLiteral("1"));
    // Looked up again, because the row that came back need not be the same item as the one
    // clicked.
    QQuickItem *back = firstRow();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(findItem(back, QStringLiteral("inviteDecline"))->isEnabled()) << "answerable again";
}

} // namespace
} // namespace vx::e2e
