// The board page end to end: the real page, hosted by its native side, on a
// board of the stand-in service shared by two users.

#include "board_page.h"
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "editor/editor_scheme.h"
#include "service/note_event.h"
#include "support/before_application.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUuid>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

using namespace std::chrono_literals;

// Built as a namespace-scope object because both calls must come before the application object: Qt
// WebEngine takes custom schemes and its Quick setup only ahead of that.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// Real pages, a real render process and a real service: bounded real waits.
constexpr int kSyncBoundMs = 20000;
// Longer than the sync bound, since a page that lost its socket has to notice that the service is
// back and connect again before it can sync.
constexpr int kReconnectBoundMs = 60000;

const BoardUser kAna{QString::fromLatin1(kAnaId), QStringLiteral("Ana Souza"), QStringLiteral("#1F5FBF")};
const BoardUser kBruno{QString::fromLatin1(kBrunoId), QStringLiteral("Bruno Lima"), QStringLiteral("#B4441B")};

// Makes a script string literal by letting the JSON writer do the escaping: n-1 becomes ["n-1"],
// and dropping the first and last character leaves "n-1". Quotes and backslashes in the text come
// out escaped.
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A person's hand on a page's window: presses, drags, the wheel and keys.
class Hand {
public:
    // The window is borrowed and must outlive the hand.
    explicit Hand(QQuickWindow *window) : m_window(window) {}

    // Moves in equal steps, the last of them exactly on the target, before the release. From (300,
    // 275) to (420, 335) in 8 steps, each move adds (15, 7.5).
    void drag(QPointF from, QPointF to, int steps = 8)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            mouse(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton);
        }
        // Qt's button state is the one after the event, so a release of the one held button
        // reports none.
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    void click(QPointF at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // The angle is in eighths of a degree, so 120 is one notch of a common wheel, and a negative
    // value turns it towards the user.
    void wheel(QPointF at, int angle, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &event);
    }

    // The events carry no text, so this serves for shortcuts such as Delete or Ctrl+Z, not for
    // typing.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QGuiApplication::sendEvent(m_window, &press);
        QGuiApplication::sendEvent(m_window, &release);
    }

private:
    // A move has no button that caused it, just the ones held, so the two button arguments differ
    // there. Sending delivers to the window at once, but the page reacts in its own process, which
    // is why the tests wait for results.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, m_window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &event);
    }

    QQuickWindow *m_window;
};

// Sets up one board that Ana owns and Bruno has joined, plus a local store the page scheme reads.
// A test calls machines() first, then open() for each page it needs.
class BoardPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data file lies in the fixture's own directory, so it stays in place while a test
        // stops and restarts the service.
        service = LocalService::start({QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))});
        ASSERT_TRUE(service);
        trustService(*service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
        NotesAPI::NewNote board = newNote(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Plano"));
        board.kind = NoteKind::board;
        boardNote = awaited(ana->createNote(board));
        awaited(ana->invite(boardNote.id, QString::fromLatin1(kBrunoEmail)));
        // The invitation has to be accepted before Bruno's page opens the same board.
        awaited(bruno->answerInvite(InviteKind::note, boardNote.id, true));
        // The store is filled by hand: it gets the note the service returned and a folder that
        // exists nowhere but here. Tests find these again as the file name Plano.png and the
        // project name Casa.
        store->apply(NoteEvent{NoteEvent::Upsert{boardNote}});
        Folder folder;
        folder.id = QStringLiteral("f-casa");
        folder.name = QStringLiteral("Casa");
        folder.updatedAt = 1;
        store->apply(NoteEvent{NoteEvent::FolderUpsert{folder}});
    }

    // What the application's scheme serves a user's board pages: tickets
    // from the service with the user's token, notes and folders from a store.
    SchemeMedia mediaFor(const char *token)
    {
        clients.push_back(clientFor(*service, QString::fromLatin1(token)));
        SchemeMedia media;
        media.directory = SchemeDirectory::of(store, clients.back());
        media.directory.service = service->url(QString());
        return media;
    }

    BoardPageHost &open(Machine &machine, const char *token, const BoardUser &me)
    {
        // Pages are held by pointer, so a reference returned earlier stays valid when the vector
        // grows.
        pages.push_back(std::make_unique<BoardPageHost>(*service, engine, machine, token, me, boardNote.id));
        BoardPageHost &page = *pages.back();
        // Not fatal, because a fatal assertion can't be used in a function that returns a value.
        EXPECT_TRUE(page.waitOnline()) << "the page never came online: " << page.status().toStdString();
        return page;
    }

    // Adds a node through the page's own model, as its toolbar does; its id.
    QString add(BoardPageHost &page, const QString &kind, const QString &fieldsJson)
    {
        // The kind is quoted, but the fields go in as they are, so callers write a script object
        // literal such as {x: 0, y: 0}.
        return page.evaluate(QStringLiteral("boardPage.model.addNode(%1, %2)").arg(quoted(kind), fieldsJson)).toString();
    }

    QTemporaryDir data;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::shared_ptr<APIClient> bruno;
    Note boardNote;
    std::shared_ptr<NotesStore> store = std::make_shared<NotesStore>(NotesStore::Services{}, Clock::live(), std::nullopt);
    std::vector<std::shared_ptr<APIClient>> clients;
    QQmlEngine engine;
    std::unique_ptr<Machine> anaLaptop;
    std::unique_ptr<Machine> brunoLaptop;
    std::unique_ptr<Machine> anaDesktop;
    std::vector<std::unique_ptr<BoardPageHost>> pages;

    // Ana's desktop is left out: it must be a machine that has not seen the board, so the test
    // that needs it makes it late.
    void machines()
    {
        anaLaptop = std::make_unique<Machine>(kAnaId, mediaFor(kAnaToken));
        brunoLaptop = std::make_unique<Machine>(kBrunoId, mediaFor(kBrunoToken));
    }

    void TearDown() override
    {
        // Pages hold references to the machines, the engine and the service, so they go before any
        // of those.
        pages.clear();
    }
};

TEST_F(BoardPageTest, TwoUsersConvergeAfterConcurrentMovesAndEditsAndTheServiceKeepsTheBoard)
{
    machines();
    BoardPageHost &anaPage = open(*anaLaptop, kAnaToken, kAna);
    BoardPageHost &brunoPage = open(*brunoLaptop, kBrunoToken, kBruno);

    const QString text = add(anaPage, QStringLiteral("text"), QStringLiteral("{text: 'lista', x: 0, y: 0}"));
    const QString sticky = add(anaPage, QStringLiteral("sticky"), QStringLiteral("{noteId: 'n-1', x: 400, y: 0}"));
    // Bruno's script below reads and changes these nodes, so they have to be on his page first.
    ASSERT_TRUE(waitUntil([&] { return brunoPage.nodes().contains(sticky); }, kSyncBoundMs));

    // At about the same moment: each moves a node and both edit the same
    // text, at its end and at its start.
    anaPage.evaluate(QStringLiteral("boardPage.model.move([%1], 100, 0);"
                                    " boardPage.model.setText(%1, boardPage.model.node(%1).text + ' de compras')")
                         .arg(quoted(text)));
    brunoPage.evaluate(QStringLiteral("boardPage.model.move([%1], 0, 50);"
                                      " boardPage.model.setText(%2, 'nova ' + boardPage.model.node(%2).text)")
                           .arg(quoted(sticky), quoted(text)));

    // Each page shows its own edit at once, so the two lists can't match until the edits have
    // crossed. Comparing the JSON text also compares the order of the nodes.
    ASSERT_TRUE(waitUntil([&] { return anaPage.nodes() == brunoPage.nodes(); }, kSyncBoundMs))
        << anaPage.nodes().toStdString() << "\n" << brunoPage.nodes().toStdString();
    const QJsonArray nodes = QJsonDocument::fromJson(anaPage.nodes().toUtf8()).array();
    ASSERT_EQ(nodes.size(), 2);
    for (const auto &value : nodes) {
        const QJsonObject node = value.toObject();
        if (node.value(QStringLiteral("id")).toString() == text) {
            EXPECT_EQ(node.value(QStringLiteral("x")).toInt(), 100);
            const QString words = node.value(QStringLiteral("text")).toString();
            EXPECT_EQ(words, QStringLiteral("nova lista de compras"));
        } else {
            // With two nodes on the board, the one that isn't the text is the sticky Bruno moved.
            EXPECT_EQ(node.value(QStringLiteral("y")).toInt(), 50);
        }
    }

    // A machine that never saw the board gets the same nodes from the service.
    anaDesktop = std::make_unique<Machine>(kAnaId, mediaFor(kAnaToken));
    BoardPageHost &fresh = open(*anaDesktop, kAnaToken, kAna);
    EXPECT_TRUE(waitUntil([&] { return fresh.nodes() == anaPage.nodes(); }, kSyncBoundMs)) << fresh.nodes().toStdString();
}

TEST_F(BoardPageTest, AnEditMadeWithTheServiceDownSurvivesAReloadThenSyncs)
{
    machines();
    BoardPageHost &writer = open(*anaLaptop, kAnaToken, kAna);
    BoardPageHost &reader = open(*brunoLaptop, kBrunoToken, kBruno);

    service->stop();
    // Waiting for "offline" first makes sure the new node can't slip out to the service before the
    // reload.
    ASSERT_TRUE(waitUntil([&] { return writer.status() == QStringLiteral("offline"); }, kSyncBoundMs));
    const QString id = add(writer, QStringLiteral("text"), QStringLiteral("{text: 'sem rede'}"));
    // The tab's flush before it closes: the page answers once its copy is written.
    auto flushed = finish(writer.bridge->flushRender(3s));
    // Has to be read before reopen(), which empties the record of messages.
    ASSERT_TRUE(writer.last(QStringLiteral("renderFlushed")));

    writer.reopen();
    // Waits for the bridge alone: waitOnline() would also want the socket online, which can't
    // happen while the service is down.
    ASSERT_TRUE(waitUntil([&] { return writer.bridge->isReady(); }, kSyncBoundMs));
    EXPECT_TRUE(waitUntil([&] { return writer.nodes().contains(QStringLiteral("sem rede")); }, kSyncBoundMs))
        << writer.nodes().toStdString();

    ASSERT_TRUE(service->restart());
    // The id was created offline, so Bruno's page can have it only after both pages reconnect by
    // themselves; his was never reloaded.
    EXPECT_TRUE(waitUntil([&] { return reader.nodes().contains(id); }, kReconnectBoundMs)) << reader.nodes().toStdString();
}

TEST_F(BoardPageTest, HitTestsAndFlushesAreAnsweredAndAnExportIsAPngOfTheContent)
{
    machines();
    BoardPageHost &page = open(*anaLaptop, kAnaToken, kAna);
    add(page, QStringLiteral("project"), QStringLiteral("{folderId: 'f-casa', x: 0, y: 0, w: 300, h: 200}"));
    add(page, QStringLiteral("sticky"), QStringLiteral("{noteId: 'n-1', x: 40, y: 40, w: 100, h: 100}"));
    page.evaluate(QStringLiteral("boardPage.refreshDirectory(); boardPage.stage.setView({x: 20, y: 10, scale: 0.5})"));
    // The project's name is taken from the directory, which is refreshed asynchronously, so the
    // hit tests wait until the folder has arrived.
    ASSERT_TRUE(waitUntil([&] { return page.evaluate(QStringLiteral("boardPage.directory.folders.size")).toInt() == 1; },
                          kSyncBoundMs));

    // Window position is the view's offset plus the board position times the scale. Board point
    // (150, 90) becomes (95, 55): right of the sticky, which ends at 140, yet inside the project.
    // The second point, at 310, lies past the project's edge at 300 and must find none.
    page.bridge->post(BoardIn(BoardIn::ProjectAt{QStringLiteral("r1"), 20 + 150 * 0.5, 10 + 90 * 0.5}));
    page.bridge->post(BoardIn(BoardIn::ProjectAt{QStringLiteral("r2"), 20 + 310 * 0.5, 10 + 90 * 0.5}));
    ASSERT_TRUE(waitUntil([&] { return page.services->hits.size() == 2; }, kSyncBoundMs));
    EXPECT_EQ(page.services->hits.at(0).requestId, QStringLiteral("r1"));
    EXPECT_EQ(page.services->hits.at(0).folderId, QStringLiteral("f-casa"));
    EXPECT_EQ(page.services->hits.at(0).name, QStringLiteral("Casa"));
    EXPECT_EQ(page.services->hits.at(1).folderId, std::nullopt);

    auto flushed = finish(page.bridge->flushRender(3s));
    EXPECT_TRUE(page.last(QStringLiteral("renderFlushed")));

    QTemporaryDir out;
    // Set before the command, because the save panel answers with whatever path it holds when
    // asked.
    page.panels->path = out.filePath(QStringLiteral("board.png"));
    page.bridge->post(BoardIn(BoardIn::Command{BoardCommand::exportBoard}));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(page.panels->path); }, kSyncBoundMs));
    EXPECT_EQ(page.panels->suggestedNames, QStringList{QStringLiteral("Plano.png")});
    QImage png(page.panels->path, "PNG");
    ASSERT_FALSE(png.isNull());
    // The content (300 × 200 and a margin of 40 all round) at twice its size.
    EXPECT_EQ(png.size(), QSize(760, 560));
    // The sticky's paper is there, 100 units in from the corner.
    EXPECT_EQ(png.pixelColor(2 * (40 + 90), 2 * (40 + 90)).name(), QStringLiteral("#ffe680"));
}

TEST_F(BoardPageTest, APersonMovesZoomsDeletesAndUndoesWithMouseAndKeys)
{
    machines();
    BoardPageHost &page = open(*anaLaptop, kAnaToken, kAna);
    const QString sticky = add(page, QStringLiteral("sticky"), QStringLiteral("{noteId: 'n-1', x: 200, y: 200, w: 200, h: 150}"));
    // With no offset and a scale of 1, window and board positions are the same, so the mouse
    // positions below can be read as board units.
    page.evaluate(QStringLiteral("boardPage.stage.setView({x: 0, y: 0, scale: 1}); boardPage.stage.select([])"));
    const auto node = [&](const char *field) {
        // A deleted node reads as an empty object, so its fields come back undefined instead of
        // raising a script error.
        return page.evaluate(QStringLiteral("(boardPage.model.node(%1) || {})[%2]").arg(quoted(sticky), quoted(QLatin1String(field))));
    };
    Hand hand(page.window());

    // Grabs the sticky at its centre, (200 + 100, 200 + 75), and moves it by (120, 60), so its
    // corner goes from (200, 200) to (320, 260).
    hand.drag({300, 275}, {420, 335});
    ASSERT_TRUE(waitUntil([&] { return node("x").toInt() == 320; }, kSyncBoundMs)) << node("x").toInt();
    EXPECT_EQ(node("y").toInt(), 260);

    // Ctrl and the wheel zoom around the pointer; the wheel alone pans.
    hand.wheel({100, 100}, -120, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return page.evaluate(QStringLiteral("boardPage.stage.view.scale")).toDouble() < 1; }, kSyncBoundMs));
    const double scale = page.evaluate(QStringLiteral("boardPage.stage.view.scale")).toDouble();
    // The board point under the pointer must stay put: 100 = x + 100 × scale. At a scale of 0.9,
    // for example, x would be 10.
    EXPECT_NEAR(page.evaluate(QStringLiteral("boardPage.stage.view.x")).toDouble(), 100 - 100 * scale, 0.5);
    // Undoes the zoom, so that the positions used next match board units again.
    page.evaluate(QStringLiteral("boardPage.stage.setView({x: 0, y: 0, scale: 1})"));

    // The sticky is selected since it was dragged: Delete removes it, Ctrl+Z
    // brings it back, where it was.
    hand.click({420, 335});
    hand.key(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return !page.nodes().contains(sticky); }, kSyncBoundMs));
    hand.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return page.nodes().contains(sticky); }, kSyncBoundMs));
    // Still 320 and not 200: one undo takes back the deletion and leaves the earlier drag in
    // place.
    EXPECT_EQ(node("x").toInt(), 320);

    // A marquee over empty board selects what it crosses.
    hand.drag({20, 500}, {700, 300});
    EXPECT_TRUE(waitUntil([&] {
        // Comparing the joined ids with the one id also rules out anything else being selected.
        return page.evaluate(QStringLiteral("[...boardPage.stage.selection].join(',')")).toString() == sticky;
    }, kSyncBoundMs));
}

} // namespace
} // namespace vx::e2e
