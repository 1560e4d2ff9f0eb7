/*
 * Drives the application's answers to editor pages and sticky windows from end to end: a test
 * sends a page message as JSON, the editor host passes it to the application's services, and these
 * act on the model, the viewer, the bell or the desk. Results are read from recording doubles,
 * from the shared trail of named events, or from the scripts sent back to the page. Time moves
 * only when a test advances the clock, and queued work finishes in settle(), so assertions made
 * straight after a send also prove that the reaction was immediate. Tests that need no page call
 * make() directly and build their own pieces.
 */
#include "app_fixture.h"

#include "application/app_editor_services.h"
#include "application/app_note_window.h"
#include "desk/live_desk_platform.h"
#include "desk/window_manager.h"
#include "editor/editor_host.h"
#include "notewindow/controller_fixture.h"
#include "notewindow/sticky_geometry.h"
#include "platform/desktop_bell.h"
#include "platform/reduce_motion.h"
#include "stores/image_viewer.h"
#include "style/desktop_color_scheme.h"
#include "support/recording_editor_page.h"

#include <QBuffer>
#include <QDir>
#include <QQmlEngine>

using namespace vx;
using namespace vx::test;
using namespace std::chrono_literals;

namespace {

class CountingBell final : public DesktopBell {
public:
    void ring() override { ++rings; }
    int rings = 0;
};

// Keeps the rectangle and image size of each show. The callback is dropped without being called,
// so nothing here ever reports back to the viewer.
class RecordingOverlay final : public ImageOverlayPresenting {
public:
    void show(const QImage &image, const QRectF &from, std::function<void()>) override
    {
        shown << from;
        sizes << image.size();
    }
    QList<QRectF> shown;
    QList<QSize> sizes;
};

class RecordingPeek final : public ImagePeekPresenting {
public:
    void show(const QString &file, std::function<void()>) override { files << file; }
    void hide() override { ++hides; }
    QStringList files;
    int hides = 0;
};

// The application's answers to the editor pages and sticky windows, over the
// model signed in as Ana, with a page a test speaks for.
struct Wiring : AppFixture {
    DesktopColorScheme desktop;
    CountingBell bell;
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    std::shared_ptr<RecordingPeek> peek = std::make_shared<RecordingPeek>();
    std::unique_ptr<ImageViewer> viewer;
    // The desk the pages speak to, with no stickies of its own.
    std::unique_ptr<WindowManager> windows;
    std::shared_ptr<AppEditorServices> services;
    // Not owning: the page belongs to the host, so this pointer is valid only while the host
    // lives.
    RecordingEditorPage *page = nullptr;
    std::unique_ptr<EditorHost> host;

    // Builds the chain from the model outwards, since each piece takes the ones before it. Inside
    // this fixture the name hides the start(task) helper that other tests use to run asynchronous
    // work.
    void start()
    {
        make(QStringLiteral("tok-ana"));
        viewer = std::make_unique<ImageViewer>(overlay, peek, dir.filePath(QStringLiteral("peek")));
        windows = std::make_unique<WindowManager>(model->store(), *clock, desk, WindowManager::Services{});
        services = std::make_shared<AppEditorServices>(*model, *windows, desktop, viewer.get(), bell);
        auto recording = std::make_unique<RecordingEditorPage>();
        // Taken before the move below, after which the unique pointer is empty.
        page = recording.get();
        host = std::make_unique<EditorHost>(QStringLiteral("here"), services, std::move(recording));
        settle();
        // Drops what building and settling recorded, so a test sees only the entries it causes.
        trail.clear();
    }
    ~Wiring() override
    {
        // The host shares ownership of the services, so it has to go first: resetting the services
        // alone would leave them alive through its copy. Both go while the model, windows and
        // viewer still exist.
        host.reset();
        services.reset();
    }
};

TEST_F(Wiring, AnApplicationLinkInAPageOpensItsStickyAndAnUnknownOneOnlyRingsTheBell)
{
    start();
    const QString id = model->store().create(std::nullopt, std::nullopt);
    settle();
    trail.clear();

    page->send(QStringLiteral(R"({"v":1,"type":"openLink","href":"vellumix://note/%1"})").arg(id));
    EXPECT_TRUE(contains(trail, "hint:focus:" + id)) << "the sticky opens (or comes to the front)";
    EXPECT_EQ(bell.rings, 0);

    trail.clear();
    // One link has an unknown destination, the other a known one with no note id; each must ring
    // once, which gives the two rings below.
    for (const char *unknown : {"vellumix://nowhere/x", "vellumix://note/"}) {
        page->send(QStringLiteral(R"({"v":1,"type":"openLink","href":"%1"})").arg(QLatin1String(unknown)));
    }
    EXPECT_EQ(bell.rings, 2);
    EXPECT_TRUE(trail.empty()) << "nothing opens";
}

// A link to a block of another sticky opens that sticky, and the desk its
// pages speak to scrolls the window it opens there.
TEST_F(Wiring, ALinkToABlockOpensItsStickyScrolledThere)
{
    start();
    const QString id = model->store().create(std::nullopt, std::nullopt);
    settle();
    trail.clear();

    page->send(QStringLiteral(R"({"v":1,"type":"openNote","noteId":"%1","blockId":"b7"})").arg(id));
    EXPECT_TRUE(contains(trail, "hint:focus:" + id));
    // The sticky has no window on this desk, so the scroll stays pending under the note's id,
    // where the test can read it.
    EXPECT_EQ(windows->pendingScrolls().value(id), "b7");
    EXPECT_EQ(bell.rings, 0);
}

TEST_F(Wiring, ImagesOfAPageOpenInTheViewerAndPeekWhileTheKeyIsHeld)
{
    start();
    const QString key = QStringLiteral("u/ana/12345678-1234-1234-1234-123456789abc.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString cache = Paths::under(dir.path()).cache(QStringLiteral("images"));
    QDir().mkpath(cache);
    // The cache names a file after its key with each slash turned into an underscore, here
    // u_ana_12345678-…png. Putting the picture there beforehand lets the viewer find it without an
    // answer from the service. The key is copied because replace() changes the string in place.
    ASSERT_TRUE(picture.save(cache + QLatin1Char('/') + QString(key).replace(QLatin1Char('/'), QLatin1Char('_'))));
    // The page reports rectangles in its own coordinates. Adding this offset gives the screen
    // position: 100 + 10 and 200 + 20 make 110, 220, while the size stays 40 by 30.
    page->screenOffset = QRectF(100, 200, 0, 0);

    page->send(QStringLiteral(R"({"v":1,"type":"imageOpen","src":"%1","rect":{"x":10,"y":20,"w":40,"h":30}})")
                   .arg(key));
    settle();
    ASSERT_EQ(overlay->shown.size(), 1);
    EXPECT_EQ(overlay->shown.first(), QRectF(110, 220, 40, 30)) << "zooming from the thumbnail on the screen";
    EXPECT_EQ(overlay->sizes.first(), QSize(40, 30));

    page->send(QStringLiteral(R"({"v":1,"type":"imagePeek","src":"%1","down":true})").arg(key));
    settle();
    ASSERT_EQ(peek->files.size(), 1);
    page->send(QStringLiteral(R"({"v":1,"type":"imagePeek","src":"%1","down":false})").arg(key));
    settle();
    EXPECT_EQ(peek->hides, 1);
}

TEST_F(Wiring, ACreateTheServiceRefusesIsToldOnceAndTheNoteStays)
{
    // The refusal is in place before the model exists, so even the first create meets it.
    service->answers.emplace(QStringLiteral("notes"),
                             HttpResponse{422, {}, R"({"error":"invalid","code":"invalid"})"});
    make(QStringLiteral("tok-ana"));
    QStringList alerts;
    model->showAlert = [&alerts](const QString &message, const QString &) { alerts << message; };
    const auto createAndFlush = [this] {
        const QString id = model->store().create(std::nullopt, std::nullopt);
        // A create is sent after a delay on the test clock; five seconds is enough for it to go
        // out and be refused before the helper returns.
        clock->advance(5s);
        settle();
        return id;
    };

    const QString first = createAndFlush();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), "Não foi possível criar este sticky no servidor.");
    EXPECT_TRUE(model->store().note(first).has_value()) << "what was typed stays here";
    // The refused create also stays queued in the outbox, not just in the list of notes.
    EXPECT_TRUE(model->store().outbox().creates.contains(first));

    // This is a different note, but its alert has the same text, and that is enough for it to be
    // held back.
    createAndFlush();
    EXPECT_EQ(alerts.size(), 1) << "the same message just dismissed is held back";
    clock->advance(AlertGate::kQuietPeriod);
    createAndFlush();
    EXPECT_EQ(alerts.size(), 2) << "and comes again once the quiet period is over";
}

// Every open sticky asks the setting when an animation starts: switched on
// while they are open, deleting fades instead of morphing into the pill.
TEST_F(Wiring, TheReducedMotionSettingReachesEveryOpenStickyAtOnce)
{
    make(QStringLiteral("tok-ana"));
    // This and the engine, platform and desk are declared before the controllers that use them, so
    // they are destroyed after them. The local desk hides the fixture's member of that name.
    AppNoteWindow stickies(*model, desktop);
    QQmlEngine engine;
    LiveDeskPlatform platform(engine, model->defaults());
    WindowManager desk(model->store(), *clock, platform, {});
    struct Open {
        std::shared_ptr<FakeStickyWindow> window = std::make_shared<FakeStickyWindow>();
        std::unique_ptr<NoteWindowController> controller;
    };
    std::vector<Open> open(2);
    for (std::size_t i = 0; i < open.size(); ++i) {
        const QString id = model->store().create(std::nullopt, std::nullopt);
        const Note note = *model->store().note(id);
        // The two stickies start at x 100 and 500, each 300 wide, so they do not overlap.
        open[i].controller = std::make_unique<NoteWindowController>(
            note, Rect{100.0 + 400 * double(i), 300, 300, 250}, open[i].window, nullptr, stickies, desk, *clock);
        // The window is needed to construct the controller, so the link back can be set only
        // afterwards.
        open[i].window->controller = open[i].controller.get();
    }
    // Set after both controllers exist: a value read once at construction would fail the checks
    // below.
    defaults->setBool(QLatin1String(kReduceMotionKey), true);

    for (Open &sticky : open) {
        const Rect before = sticky.window->frame();
        sticky.controller->morphToPill(QStringLiteral("Sticky apagado"));
        EXPECT_TRUE(sticky.controller->isCrossfading()) << "a fade, not the spring";
        EXPECT_TRUE(sticky.window->snapshotRequests.isEmpty()) << "no snapshot for a morph";
        // At 50 ms the fade is still running and the frame has not moved; 300 ms later it has
        // ended and the paper has the pill's height.
        clock->advance(Millis(50));
        EXPECT_EQ(sticky.window->frame(), before) << "fading out where it was";
        clock->advance(Millis(300));
        EXPECT_EQ(StickyGeometry::paperOf(sticky.window->frame()).height, StickyGeometry::pillPaper(
                                                                             StickyGeometry::paperOf(before)).height);
        EXPECT_FALSE(sticky.controller->isCrossfading());
    }

    defaults->setBool(QLatin1String(kReduceMotionKey), false);
    // The first sticky is a pill by now, so it is brought back and given a full second to finish
    // before it can morph again.
    open[0].controller->morphBack();
    clock->advance(Millis(1000));
    open[0].controller->morphToPill(QStringLiteral("Sticky apagado"));
    EXPECT_FALSE(open[0].controller->isCrossfading()) << "switched off again: the morph is back";
}

TEST_F(Wiring, ACanvasBlockCreatesItsBoardInTheNoteFetchesItsImagesAndOpensItAsASection)
{
    start();
    const QString board = QStringLiteral("0b0a4d1e-2c3f-4a5b-8c9d-0e1f2a3b4c5d");
    const QString src = QStringLiteral("u/ana/board/%1/assets/%2").arg(board, QString(64, QLatin1Char('a')));
    // The whole source key, slashes included, follows images/ in the path, so the board id appears
    // twice in it.
    const QString assetPath = QStringLiteral("boards/%1/images/%2").arg(board, src);
    service->answers.emplace(assetPath, HttpResponse{200, {{"Content-Type", "image/png"}}, QByteArray("\x89PNG", 4)});
    page->send(QStringLiteral(R"({"v":1,"type":"ready"})"));
    settle();
    // The answers of one type the page got since the last look.
    const auto answers = [this](const char *type) {
        QList<QJsonObject> found;
        for (const QJsonObject &message : page->received()) {
            if (message.value("type") == QLatin1String(type)) {
                found << message;
            }
        }
        page->scripts.clear();
        return found;
    };
    // Called only to discard what the page received while getting ready.
    answers("");
    trail.clear();

    page->send(QStringLiteral(R"({"v":1,"type":"createCanvas","blockId":"b1","boardId":"%1"})").arg(board));
    settle();
    // The path holds "here", the note id the host was built with: the board is created inside the
    // page's own note.
    EXPECT_EQ(count(trail, "POST notes/here/canvas"), 1u);
    const auto ready = answers("canvasReady");
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().value("boardId"), board);
    EXPECT_EQ(ready.first().value("blockId"), QStringLiteral("b1"));

    page->send(QStringLiteral(R"({"v":1,"type":"fetchBoardAsset","requestId":"r1","boardId":"%1","src":"%2"})")
                   .arg(board, src));
    settle();
    EXPECT_TRUE(contains(trail, "GET " + assetPath));
    const auto asset = answers("boardAsset");
    ASSERT_EQ(asset.size(), 1);
    EXPECT_EQ(asset.first().value("requestId"), QStringLiteral("r1"));
    // The four bytes 89 50 4E 47 in base64: three fill iVBO, and the last gives Rw plus two
    // padding signs.
    EXPECT_EQ(asset.first().value("dataBase64"), QStringLiteral("iVBORw=="));
    EXPECT_EQ(asset.first().value("mime"), QStringLiteral("image/png"));

    // The good answer is still registered, but the failure takes precedence. It also shows that
    // the second request goes to the service again instead of reusing the first result.
    service->failing.insert(assetPath);
    page->send(QStringLiteral(R"({"v":1,"type":"fetchBoardAsset","requestId":"r2","boardId":"%1","src":"%2"})")
                   .arg(board, src));
    settle();
    const auto failed = answers("boardAssetFailed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().value("requestId"), QStringLiteral("r2"));

    trail.clear();
    // The noteId field carries the board's id here, and no settle follows, so the opening must
    // happen within the send.
    page->send(QStringLiteral(R"({"v":1,"type":"openBoard","noteId":"%1"})").arg(board));
    EXPECT_TRUE(contains(trail, "openBoard:" + board + " section")) << "a board the store does not know yet opens too";
}

} // namespace
