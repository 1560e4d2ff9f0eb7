#include "editor/editor_host.h"
#include "support/editor_services_stub.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"

#include "platform/app_config.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/before_application.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace vx {
namespace {

const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// A small page speaking the bridge: it says "ready" once its channel is up,
// keeps what it receives, answers "init" with a preview naming the ticket
// (and whether its web storage had seen an "init" before),
// and reads a bundle file through the scheme. Most of it is one link.
const char *const kPage = R"(<!doctype html>
<html><body>
<a id="link" href="vellumix://sticky/n2" style="display:block;height:200px">n2</a>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<script>
window.received = [];
let post = null;
window.vellumix = {
  receive(message) {
    window.received.push(message.type);
    if (message.type === 'init') {
      const again = localStorage.getItem('seen') ? ' again' : '';
      localStorage.setItem('seen', 'yes');
      post({v: 1, type: 'preview', text: 'ticket ' + message.ticket + again});
      const request = new XMLHttpRequest();
      request.onload = () => post({v: 1, type: 'status', status: request.responseText.trim()});
      request.open('GET', 'vellumix-editor://app/status.txt');
      request.send();
    }
  }
};
new QWebChannel(qt.webChannelTransport, (channel) => {
  post = (message) => channel.objects.vellumix.postMessage(JSON.stringify(message));
  post({v: 1, type: 'ready'});
});
</script>
</body></html>
)";

// The page runs in a real render process: waits on it are real, bounded.
bool waitUntil(const std::function<bool()> &condition, int boundMs = 20000)
{
    return test::waitUntil(condition, boundMs);
}

class EditorHostUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("resources/editor"));
        QDir().mkpath(root);
        writeFile(root + QStringLiteral("/index.html"), kPage);
        writeFile(root + QStringLiteral("/status.txt"), "online\n");

        Note note;
        note.id = QStringLiteral("n1");
        note.color = QStringLiteral("yellow");
        note.font = QStringLiteral("sans");
        note.fontSize = 15;
        note.role = QStringLiteral("owner");
        note.updatedAt = 1;
        store.apply(NoteEvent{NoteEvent::Upsert{note}});

        services->on.notes = &store;
        services->on.clock = Clock::live();
        services->on.wsTicket = [this](QString noteId) -> QCoro::Task<WSTicket> {
            ++ticketFetches;
            co_return WSTicket{QStringLiteral("t-") + noteId, QStringLiteral("wss://service.vellumix.dev/n")};
        };
        services->on.me = [] { return Peer{QStringLiteral("Ana"), QStringLiteral("#123456")}; };
        services->on.theme = [](const Note &) { return Theme{}; };
        services->on.openAppLink = [this](const QString &url) {
            links.append(url);
            return true;
        };

        webData = std::make_unique<EditorWebData>(Paths::under(dir.filePath(QStringLiteral("home"))), SchemeMedia{},
                                                  root);
        window.resize(400, 300);
        window.show();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    EditorHost &open()
    {
        webData->useUser(QStringLiteral("u1"));
        auto page = std::make_unique<QuickEditorPage>(engine, *webData->profile());
        item = page->item();
        EXPECT_NE(item, nullptr);
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(400, 300));
        host = std::make_unique<EditorHost>(QStringLiteral("n1"), services, std::move(page));
        return *host;
    }

    void TearDown() override
    {
        host.reset();
        webData.reset();
    }

    QTemporaryDir dir;
    NotesStore store{NotesStore::Services{}, Clock::live(), std::nullopt};
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    int ticketFetches = 0;
    QStringList links;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<EditorWebData> webData;
    QQuickItem *item = nullptr;
    std::unique_ptr<EditorHost> host;
};

TEST_F(EditorHostUiTest, ThePageConnectsWithTheKeepersTicketAndItsPreviewReachesTheStore)
{
    int readies = 0;
    open().onReady = [&readies] { ++readies; };
    ASSERT_TRUE(waitUntil([&] { return store.note("n1")->preview == QLatin1String("ticket t-n1"); }))
        << store.note("n1")->preview.toStdString();
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(ticketFetches, 1);
    // A bundle file read by the page through the private scheme.
    ASSERT_TRUE(waitUntil([&] { return store.notes().value("n1").status == ConnectionStatus::online; }));
}

TEST_F(EditorHostUiTest, AWipeRemovesWhatTheUsersPagesStored)
{
    const auto previewAfterOpening = [this] {
        store.setPreview(QStringLiteral("n1"), QString(), false);
        open();
        waitUntil([&] { return !store.note("n1")->preview.isEmpty(); });
        const QString preview = store.note("n1")->preview;
        host.reset();
        return preview;
    };
    EXPECT_EQ(previewAfterOpening(), QStringLiteral("ticket t-n1"));
    EXPECT_EQ(previewAfterOpening(), QStringLiteral("ticket t-n1 again"));
    webData->wipeAll();
    // Nothing the pages stored is left (the engine may still write back its
    // network state as the profile goes).
    const QDir storage(webData->storageDir(QStringLiteral("u1")));
    for (const char *kept : {"Local Storage", "IndexedDB", "Session Storage"}) {
        EXPECT_FALSE(storage.exists(QLatin1String(kept))) << kept;
    }
    EXPECT_EQ(previewAfterOpening(), QStringLiteral("ticket t-n1"));
}

TEST_F(EditorHostUiTest, ThePagesKeepNoHttpCacheOnDisk)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return store.note("n1")->preview == QLatin1String("ticket t-n1"); }));
    // What the engine writes under the user's cache folder: its HTTP cache
    // stays in memory (no "Cache" folder, no index it keeps writing).
    const QDir cache(webData->cacheDir(QStringLiteral("u1")));
    ASSERT_TRUE(cache.exists());
    EXPECT_FALSE(cache.exists(QStringLiteral("Cache"))) << cache.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST_F(EditorHostUiTest, AKilledRenderProcessReloadsThePageWhichStartsAgain)
{
    int readies = 0;
    open().onReady = [&readies] { ++readies; };
    ASSERT_TRUE(waitUntil([&] { return readies == 1; }));
    const qint64 pid = item->property("renderProcessPid").toLongLong();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return readies == 2; }));
    EXPECT_TRUE(host->isStarted());
    EXPECT_NE(item->property("renderProcessPid").toLongLong(), pid);
}

// A page whose view is out of sight when its render process goes: in a
// hidden window, or taken off every window as a tab in the background is.
// The application lives on, and the page starts again once it is seen.
TEST_F(EditorHostUiTest, AKilledRenderProcessOfAViewOutOfSightLeavesTheApplicationRunning)
{
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "taken off the window" : "in a hidden window");
        window.show();
        int readies = 0;
        open().onReady = [&readies] { ++readies; };
        ASSERT_TRUE(waitUntil([&] { return readies == 1; }));
        const qint64 pid = item->property("renderProcessPid").toLongLong();
        ASSERT_GT(pid, 0);
        if (detached) {
            item->setVisible(false);
            item->setParentItem(nullptr);
        } else {
            window.hide();
        }
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ASSERT_TRUE(waitUntil([&] { return item->property("renderProcessPid").toLongLong() != pid; }));
        // What the engine deletes later goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (detached) {
            item->setParentItem(window.contentItem());
            item->setVisible(true);
        } else {
            window.show();
        }
        ASSERT_TRUE(waitUntil([&] { return readies == 2; }));
        host.reset();
    }
}

TEST_F(EditorHostUiTest, AClickedDeepLinkGoesToTheRouterAndTheViewStays)
{
    int readies = 0;
    open().onReady = [&readies] { ++readies; };
    ASSERT_TRUE(waitUntil([&] { return readies == 1; }));
    // A click of the user's on the link.
    const QPointF at(40, 40);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    ASSERT_TRUE(waitUntil([&] { return !links.isEmpty(); }));
    EXPECT_EQ(links, QStringList{QStringLiteral("vellumix://sticky/n2")});
    EXPECT_EQ(item->property("url").toUrl(), QUrl(QStringLiteral("vellumix-editor://app/index.html")));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// A hidden window's page is told it is hidden (it stops drawing); a window
// not shown yet leaves its view as it is, so that a page made ahead loads at
// full speed.
TEST_F(EditorHostUiTest, TheViewHidesAndShowsWithItsWindowOnceTheWindowChanges)
{
    window.hide();
    open();
    EXPECT_TRUE(item->isVisible());
    window.show();
    EXPECT_TRUE(item->isVisible());
    window.hide();
    EXPECT_FALSE(item->isVisible());
    window.show();
    EXPECT_TRUE(item->isVisible());

    QQuickWindow other;
    other.show();
    item->setParentItem(other.contentItem());
    window.hide();
    EXPECT_TRUE(item->isVisible());
    other.hide();
    EXPECT_FALSE(item->isVisible());
    item->setParentItem(window.contentItem());
}

TEST_F(EditorHostUiTest, TheEdgeFadeFollowsTheViewsHeight)
{
    int readies = 0;
    open().onReady = [&readies] { ++readies; };
    auto &page = static_cast<QuickEditorPage &>(host->page());
    QList<double> heights;
    page.setEdgeFade([&heights](double height) {
        heights.append(height);
        return QList<std::pair<double, double>>{{0, 0}, {30 / height, 1}, {1, 1}};
    });
    ASSERT_TRUE(waitUntil([&] { return readies == 1; }));
    item->setHeight(200);
    EXPECT_EQ(heights, (QList<double>{300, 200}));
    EXPECT_TRUE(item->property("edgeFade").toBool());
    EXPECT_DOUBLE_EQ(item->property("fadeAt1").toDouble(), 0.15);
    EXPECT_DOUBLE_EQ(item->property("fadeAt3").toDouble(), 1.0);

    page.setEdgeFade({});
    EXPECT_FALSE(item->property("edgeFade").toBool());
}

} // namespace
} // namespace vx
