// A board tab end to end: the real board page in a window standing in for the
// main window, its tab, and the stand-in service.

#include "board_page.h"
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "board/board_tab.h"
#include "board/board_tab_view.h"
#include "editor/editor_scheme.h"
#include "notewindow/drop_targets.h"
#include "platform/compositing.h"
#include "platform/workspace.h"
#include "service/note_event.h"
#include "style/app_appearance.h"
#include "support/before_application.h"
#include "support/memory_defaults.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUuid>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <csignal>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

using namespace std::chrono_literals;

// Qt requires QtWebEngineQuick::initialize() to run before the application object exists. A
// fixture's SetUp() is too late for that, so the call sits in an object at namespace scope,
// together with the scheme registration.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// Milliseconds allowed for one wait on the page, its render process or the service. It is a
// ceiling for a slow machine and not an expected duration.
constexpr int kBoundMs = 20000;

const BoardUser kAna{QString::fromLatin1(kAnaId), QStringLiteral("Ana Souza"), QStringLiteral("#1F5FBF")};

// Turns text into a JavaScript string literal. A JSON document here takes an array or an object at
// its top, so the text is wrapped in a one-element array and the two brackets are cut off again:
// say "hi" becomes ["say \"hi\""] and then "say \"hi\"". Quotes, backslashes and line breaks
// arrive escaped, so they cannot end the literal early in the scripts built from it.
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The application as a board tab sees it, over the stand-in and a notes store.
class ServiceBoardApp final : public BoardApp {
public:
    ServiceBoardApp(std::shared_ptr<APIClient> client, std::shared_ptr<NotesStore> store)
        : m_client(std::move(client)), m_store(std::move(store))
    {
    }

    // Reads the public field at the time of the call, so a test picks the signed-in or signed-out
    // case by setting signedIn before open().
    BoardSession session() override { return signedIn; }
    bool isMainBoard(const QString &) override { return false; }
    bool isCreatePending(const QString &) override { return false; }
    // The id is noted before the store is asked, so `asked` shows that a request arrived even when
    // no such note exists. The frame test depends on this: its marker is not a note.
    bool hasNote(const QString &id) override
    {
        asked << id;
        return m_store->note(id).has_value();
    }
    // Notes, boards and addresses share one list, in the order of the calls.
    void openNote(const QString &id) override { opened << id; }
    void openBoard(const QString &id, const std::optional<QString> &) override { opened << id; }
    void openURL(const QUrl &url) override { opened << url.toString(); }
    // The way back for a drop look-up: the page's answer to a ProjectAt message ends here and is
    // handed to the DropTargets that asked. Outside the drag test `drops` is null and the answer
    // is dropped.
    void answerDrop(const QString &board, const QString &request, const std::optional<QString> &folder,
                    const std::optional<QString> &name) override
    {
        if (drops) {
            drops->answer(board, request, folder, name);
        }
    }
    // Does nothing, and its callback is not called.
    void openFile(const QString &, const QString &, std::function<void(const QString &)>) override {}
    void fileAlert(const QString &message) override { alerts << message; }
    QCoro::Task<std::optional<QString>> upload(QByteArray, QString) override { co_return std::nullopt; }
    // Returns a callable that takes one ticket for this board per call. The captures of a
    // coroutine lambda live in the lambda object and not in the coroutine's frame, so the client
    // is copied into `held` before the first suspension. Without that copy, destroying the
    // callable during a request would leave the coroutine without its own hold on the client.
    TicketFetch ticketFetch(const QString &id) override
    {
        return [client = m_client, id]() -> QCoro::Task<WSTicket> {
            const std::shared_ptr<APIClient> held = client;
            auto fetching = held->wsTicket(id);
            WSTicket ticket = co_await std::move(fetching);
            co_return ticket;
        };
    }

    BoardSession signedIn;
    // Not owned. It points to a local of the drag test, which sets it back to null before that
    // local goes out of scope.
    DropTargets *drops = nullptr;
    QStringList asked;
    QStringList opened;
    QStringList alerts;

private:
    std::shared_ptr<APIClient> m_client;
    std::shared_ptr<NotesStore> m_store;
};

// Reports compositing as active whatever the desktop really does, so the view is built the same
// way on each machine.
struct OnCompositing final : Compositing {
    bool active() const override { return true; }
};

class BoardTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data file lies in the fixture's temporary directory, so each test starts with a
        // service that has no data from another test.
        service = LocalService::start({QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))});
        ASSERT_TRUE(service);
        trustService(*service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        NotesAPI::NewNote board = newNote(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Plano"));
        board.kind = NoteKind::board;
        // The note has to exist on the service before a page asks for a ticket to it. The answer
        // is kept because its id names the board in the rest of the test.
        boardNote = awaited(ana->createNote(board));
        // The fixture connects no live feed between the service and the store, so the new board is
        // put in by hand. hasNote() looks only in this store.
        store->apply(NoteEvent{NoteEvent::Upsert{boardNote}});
        // This folder is put into the local store only; the service is not told of it. The drag
        // test refers to it by its id and expects its name back.
        Folder folder;
        folder.id = QStringLiteral("f-casa");
        folder.name = QStringLiteral("Casa");
        folder.updatedAt = 1;
        store->apply(NoteEvent{NoteEvent::FolderUpsert{folder}});
        // The directory and its service address are filled in first, because the media is moved
        // into the Machine and cannot be changed here afterwards.
        SchemeMedia media;
        media.directory = SchemeDirectory::of(store, ana);
        media.directory.service = service->url(QString());
        machine = std::make_unique<Machine>(kAnaId, std::move(media));
        app = std::make_shared<ServiceBoardApp>(ana, store);
        app->signedIn = BoardSession{QString::fromLatin1(kAnaToken), kAna, AppLanguage::pt};
        // The same 900 by 640 as the view gets in open(). The drag test calculates its screen
        // points with these numbers, so the three places have to change together.
        window.resize(900, 640);
        window.show();
    }

    // Closes the tab and gives it up to five seconds to finish while the window, the engine and
    // the service still exist. The check for null covers the test that has already closed and
    // released its tab, and a SetUp() that stopped early.
    void TearDown() override
    {
        if (tab) {
            tab->close();
            finish(tab->closed(), 5000);
        }
        tab.reset();
    }

    // Kept apart from SetUp() so that a test can change `app` first, as the signed-out one does.
    void open()
    {
        BoardEnvironment environment;
        environment.clock = Clock::live();
        environment.apiBase = service->url(QString());
        environment.defaults = &defaults;
        environment.appearance = &appearance;
        environment.compositing = &compositing;
        // The page uses the web profile of this test's Machine, so the Machine has to outlive the
        // tab.
        environment.makeWebView = [this] {
            return BoardWebView::live(engine, *machine->webData().profile(), Clock::live());
        };
        // Hands out the fixture's own panels object, so a test can set the path to answer with
        // beforehand and read the suggested names afterwards.
        environment.makePanels = [this] { return panels; };
        environment.makeView = [this](BoardTab &tab) { return makeBoardTabView(engine, tab); };
        environment.beep = [this] { ++beeps; };
        environment.openExternal = [this](const QUrl &url) { app->opened << url.toString(); };
        tab = BoardTab::create(boardNote.id, app, environment, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tab->view());
        // An item is drawn only once it belongs to a window's scene and has a size; the view gets
        // both here.
        tab->view()->setParentItem(window.contentItem());
        tab->view()->setSize(QSizeF(900, 640));
    }

    // Needs an open tab. The cast is to a reference, so a page of another type throws
    // std::bad_cast instead of giving a null item.
    QQuickItem &pageItem() { return *dynamic_cast<QuickEditorPage &>(tab->webView().page()).item(); }

    // Numbers the scripts 1, 2, 3 and so on across a test, so no two of them go to the shared
    // `results` under the same number.
    QVariant evaluate(const QString &script)
    {
        return evaluateIn(engine, pageItem(), *results, ++nextScript, script, 10000);
    }
    // Can be asked while the page is still loading: without a page or its sync object the script
    // answers 'none' instead of failing on a missing property.
    QString status()
    {
        return evaluate(QStringLiteral("window.boardPage && boardPage.sync ? boardPage.sync.status : 'none'")).toString();
    }
    // The whole model as one string, so comparing two calls reveals a changed node, and an id can
    // be searched for directly. It is empty before the page has loaded.
    QString nodes() { return evaluate(QStringLiteral("window.boardPage ? JSON.stringify(boardPage.model.list()) : ''")).toString(); }
    // `fields` is JavaScript source and goes into the script as it stands; only `kind` is quoted.
    // Returns the new node's id.
    QString add(const QString &kind, const QString &fields)
    {
        return evaluate(QStringLiteral("boardPage.model.addNode(%1, %2)").arg(quoted(kind), fields)).toString();
    }
    // Two separate conditions: the bridge has to be ready and the page's sync has to report
    // "online". The status script runs only once the bridge is ready.
    bool online() { return waitUntil([&] { return tab->bridge().isReady() && status() == QStringLiteral("online"); }, kBoundMs); }

    // Members are destroyed from the last to the first, and the order counts: the tab goes before
    // the window, the window before the engine, the engine before the Machine, and the service
    // before the directory that holds its data.
    QTemporaryDir data;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    Note boardNote;
    std::shared_ptr<NotesStore> store = std::make_shared<NotesStore>(NotesStore::Services{}, Clock::live(), std::nullopt);
    std::unique_ptr<Machine> machine;
    QQmlEngine engine;
    QQuickWindow window;
    // Owned by the window through setParent(), which is why a plain pointer is enough. The
    // initialiser uses `window`, so this has to be declared after it.
    ScriptResults *results = [this] {
        auto *sink = new ScriptResults;
        sink->setParent(&window);
        return sink;
    }();
    int nextScript = 0;
    test::MemoryDefaults defaults;
    // Declared before `appearance`, which is constructed from it.
    DesktopColorScheme desktop{ColorScheme::Light};
    AppAppearance appearance{desktop};
    OnCompositing compositing;
    std::shared_ptr<FixedSavePanels> panels = std::make_shared<FixedSavePanels>();
    std::shared_ptr<ServiceBoardApp> app;
    int beeps = 0;
    std::shared_ptr<BoardTab> tab;
};

TEST_F(BoardTabTest, TheCanvasShowsAfterInitAndAFrameCannotPost)
{
    open();
    ASSERT_TRUE(online()) << status().toStdString();
    EXPECT_TRUE(evaluate(QStringLiteral("!!document.querySelector('canvas')")).toBool());
    EXPECT_FALSE(tab->signedOut());
    EXPECT_TRUE(pageItem().isVisible());

    // A frame put into the page tries every way to post; then the page itself
    // posts a marker. Only the marker arrives.
    const QString framePost = QStringLiteral(
        "try { new QWebChannel(qt.webChannelTransport, (c) => c.objects.vellumix.postMessage("
        "'{\"v\":1,\"type\":\"openSticky\",\"noteId\":\"from-frame\"}')); } catch (e) {}"
        "try { parent.qt.webChannelTransport.send('{}'); } catch (e) {}");
    // The frame's script passes through quoted(), so its own quotes and backslashes survive inside
    // the outer script. The function ends with a plain true, a value that can be handed back.
    evaluate(QStringLiteral("(() => { const f = document.createElement('iframe'); f.srcdoc = '<script>' + %1 + "
                            "'</scr' + 'ipt>'; document.body.appendChild(f); return true; })()")
                 .arg(quoted(framePost)));
    // Half a second gives the frame's script time to run before the marker is posted. Absence
    // cannot be waited for; the marker's arrival is what ends the wait and makes the check for
    // "from-frame" meaningful.
    evaluate(QStringLiteral("new Promise((r) => setTimeout(r, 500)).then(() => "
                            "boardPage.bridge.post('openSticky', {noteId: 'marker'}))"));
    ASSERT_TRUE(waitUntil([&] { return app->asked.contains(QStringLiteral("marker")); }, kBoundMs));
    EXPECT_FALSE(app->asked.contains(QStringLiteral("from-frame")));
}

TEST_F(BoardTabTest, AKilledRendererReloadsAndThePageRejoinsThroughTheTicketHost)
{
    open();
    ASSERT_TRUE(online());
    // The node is added to the model in the render process that is about to be killed. Finding its
    // id later shows that the new page got it from elsewhere.
    const QString id = add(QStringLiteral("text"), QStringLiteral("{text: 'antes', x: 0, y: 0}"));
    bool reloaded = false;
    // The tab's own reload handler is kept and called from the replacement. Leaving it out would
    // record the reload but skip what the tab does on one.
    auto reset = tab->webView().onReload;
    tab->webView().onReload = [&, reset] {
        reloaded = true;
        reset();
    };
    const qint64 pid = pageItem().property("renderProcessPid").toLongLong();
    // Guards the kill below: a process id of 0 would send the signal to the test's own process
    // group.
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return reloaded; }, kBoundMs));
    // Readiness has to be gone at this point. If it were not, online() below could be satisfied by
    // the state of the page that died.
    EXPECT_FALSE(tab->bridge().isReady());
    // The second "init" carries no ticket: the page takes one from the
    // application's ticket host and is back online.
    ASSERT_TRUE(online()) << status().toStdString();
    EXPECT_TRUE(waitUntil([&] { return nodes().contains(id); }, kBoundMs));
}

TEST_F(BoardTabTest, ADraggedStickyOverAProjectNodeIsAnsweredAndTheProjectHighlighted)
{
    open();
    ASSERT_TRUE(online());
    // The project covers board points 0 to 300 across and 0 to 200 down.
    add(QStringLiteral("project"), QStringLiteral("{folderId: 'f-casa', x: 0, y: 0, w: 300, h: 200}"));
    // With this view a board point (x, y) lies at (20 + x * 0.5, 10 + y * 0.5) in the view. The
    // points further down are derived from these numbers.
    evaluate(QStringLiteral("boardPage.refreshDirectory(); boardPage.stage.setView({x: 20, y: 10, scale: 0.5})"));
    ASSERT_TRUE(waitUntil([&] { return evaluate(QStringLiteral("boardPage.directory.folders.size")).toInt() == 1; },
                          kBoundMs));

    // The drop look-up as the window manager runs it, with the tab's view as
    // the board's area (screen points, y up, on a screen 1000 high).
    constexpr double kScreenHeight = 1000;
    const QPointF origin = tab->view()->mapToGlobal(QPointF(0, 0));
    // Turns Qt's downward y into an upward one. With the view's top at 100, the frame's lower edge
    // is 1000 - 100 - 640 = 260 and its upper edge 900.
    const Rect frame{origin.x(), kScreenHeight - origin.y() - 640, 900, 640};
    const std::shared_ptr<Clock> clock = Clock::live();
    DropTargets drops(
        *clock, [&] { return QList<DropLayer>{DropLayer::board(frame, boardNote.id)}; },
        [&](const QString &board, const QString &request, Point point) {
            EXPECT_EQ(board, boardNote.id);
            // Back from screen points to the view's own, measured from its top left corner. The
            // point over the project comes out as (95, 55).
            const QPointF at(point.x - frame.x, frame.y + frame.height - point.y);
            tab->bridge().post(BoardIn(BoardIn::ProjectAt{request, at.x(), at.y()}));
        });
    // Has to be set before settle(), because the page's answer reaches `drops` only through the
    // application.
    app->drops = &drops;
    // Board point (150, 90), well inside the project: 20 + 75 = 95 across and 10 + 45 = 55 down
    // from the view's top left corner.
    const Point overProject{frame.x + 20 + 150 * 0.5, frame.y + frame.height - (10 + 90 * 0.5)};
    const auto settled = finish(drops.settle(overProject, {}, std::nullopt));
    ASSERT_TRUE(settled->value());
    EXPECT_EQ(settled->value()->projectId, QStringLiteral("f-casa"));
    EXPECT_EQ(settled->value()->name, QStringLiteral("Casa"));
    EXPECT_EQ(settled->value()->source, DropTarget::Source::board);

    tab->bridge().post(BoardIn(BoardIn::DropHint{QStringLiteral("f-casa")}));
    EXPECT_TRUE(waitUntil([&] { return evaluate(QStringLiteral("boardPage.stage.hint")).toString() == QStringLiteral("f-casa"); },
                          kBoundMs));
    // Board x 400 at the same height, which is 100 past the project's right edge.
    const Point outside{frame.x + 20 + 400 * 0.5, overProject.y};
    const auto missed = finish(drops.settle(outside, {}, std::nullopt));
    EXPECT_FALSE(missed->value());
    app->drops = nullptr;
}

TEST_F(BoardTabTest, OrganizeRearrangesAndExportWritesAPng)
{
    open();
    ASSERT_TRUE(online());
    const QString a = add(QStringLiteral("text"), QStringLiteral("{text: 'a', x: 900, y: 700}"));
    add(QStringLiteral("text"), QStringLiteral("{text: 'b', x: -500, y: 40}"));
    // Taken after both nodes are in, so a difference from here on comes from the organize command
    // and not from the adding.
    const QString before = nodes();
    tab->bridge().post(BoardIn(BoardIn::Command{BoardCommand::organize}));
    ASSERT_TRUE(waitUntil([&] { return nodes() != before; }, kBoundMs));

    QTemporaryDir out;
    // The path has to be in place before the export command, since the panel answers with it.
    panels->path = out.filePath(QStringLiteral("plano.png"));
    tab->bridge().post(BoardIn(BoardIn::Command{BoardCommand::exportBoard}));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(panels->path); }, kBoundMs));
    // The suggested name is built from the board's title, "Plano".
    EXPECT_EQ(panels->suggestedNames, QStringList{QStringLiteral("Plano.png")});
    // Naming the format makes the load fail for a file that exists but does not hold a PNG.
    EXPECT_FALSE(QImage(panels->path, "PNG").isNull());
}

TEST_F(BoardTabTest, AnEditRightBeforeClosingReachesTheService)
{
    open();
    ASSERT_TRUE(online());
    // There is no wait between this edit and the closing, so it may still be on its way out of the
    // page when close() is called.
    const QString id = add(QStringLiteral("text"), QStringLiteral("{text: 'por último', x: 0, y: 0}"));
    // Closing at once, as the main window does when the application quits.
    tab->close();
    finish(tab->closed(), 5000);
    // Ends the first page for good, so it cannot be the one that supplies the edit to the page
    // opened below. TearDown() then finds no tab.
    tab.reset();

    // Another machine that never saw the board gets the edit from the service.
    SchemeMedia media;
    media.directory = SchemeDirectory::of(store, ana);
    media.directory.service = service->url(QString());
    Machine other(kAnaId, std::move(media));
    BoardPageHost fresh(*service, engine, other, kAnaToken, kAna, boardNote.id);
    ASSERT_TRUE(fresh.waitOnline());
    EXPECT_TRUE(waitUntil([&] { return fresh.nodes().contains(id); }, kBoundMs)) << fresh.nodes().toStdString();
}

TEST_F(BoardTabTest, SignedOutTheNoticeShowsInPlaceOfThePage)
{
    // Has to come before open(), so that the tab finds an empty session when it starts.
    app->signedIn = BoardSession{};
    open();
    ASSERT_TRUE(waitUntil([&] { return tab->signedOut(); }, kBoundMs));
    auto *notice = tab->view()->findChild<QQuickItem *>(QStringLiteral("boardSignInNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    // The page item exists in this state as well, but hidden; the notice takes its place.
    EXPECT_FALSE(pageItem().isVisible());
    EXPECT_FALSE(tab->bridge().isReady());
}

} // namespace
} // namespace vx::e2e
