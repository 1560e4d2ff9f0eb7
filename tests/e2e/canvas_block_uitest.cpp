// A canvas block end to end: the real editor page and its host, with the
// application's board services answered by the stand-in service, and the
// board itself open in a board page beside it, as the main window's board
// tab has it.

#include "board_page.h"
#include "local_service.h"
#include "note_page.h"
#include "service_client.h"
#include "wait.h"

#include "editor/editor_scheme.h"
#include "service/note_event.h"
#include "support/before_application.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUuid>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The web engine has to be initialised before the application object is created, so this cannot
// wait for SetUp().
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// Real pages, a real render process and a real service: bounded real waits.
constexpr int kBoundMs = 20000;

const BoardUser kAna{QString::fromLatin1(kAnaId), QStringLiteral("Ana Souza"), QStringLiteral("#1F5FBF")};

// Gives a JavaScript string literal for use in a script: a one-element JSON array without its
// brackets, so a/b "c" becomes "a/b \"c\"".
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A small PNG of one colour.
QByteArray picture()
{
    // Eight pixels wide. The test later reads this width in the block to tell that the image was
    // decoded, so the two numbers belong together.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0x1B, 0x24));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Holds one sticky page and, once a test opens it, a board page beside it. Both run on the same
// Machine and engine against one service, and the three lists record what the sticky asked its
// host for.
class CanvasBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start({QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))});
        ASSERT_TRUE(service);
        trustService(*service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        host = awaited(ana->createNote(newNote(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Festa"))));
        // The store gets the note by hand, as no live feed from the service is connected here.
        store->apply(NoteEvent{NoteEvent::Upsert{host}});
        SchemeMedia media;
        media.directory = SchemeDirectory::of(store, ana);
        media.directory.service = service->url(QString());
        laptop = std::make_unique<Machine>(kAnaId, std::move(media));
    }

    // The sticky's page, with the application's board services over the
    // service.
    NotePage &openSticky()
    {
        page = std::make_unique<NotePage>(*service, engine, *laptop, kAnaToken, Peer{QStringLiteral("Ana"), QStringLiteral("#1F5FBF")}, host);
        // The handlers are set before the waits below, so a ready page finds these and not the
        // defaults.
        auto &on = page->services().on;
        // The id is noted before the request is sent, so a failed request would still count as
        // asked for.
        on.createCanvas = [this](QString noteId, QString boardId) -> QCoro::Task<> {
            created << boardId;
            co_await ana->createCanvas(std::move(noteId), std::move(boardId));
        };
        // Passes the bytes on from the service and notes each source asked for, which lets the
        // test see a repeated fetch.
        on.boardAsset = [this](QString boardId, QString src) -> QCoro::Task<Download> {
            fetched << src;
            co_return co_await ana->boardAsset(std::move(boardId), std::move(src));
        };
        // Only records the request; no board page is opened by it.
        on.openBoard = [this](const QString &boardId) { opened << boardId; };
        EXPECT_TRUE(page->waitReady());
        EXPECT_TRUE(waitUntil([&] { return page->status() == QStringLiteral("online"); }, kBoundMs));
        return *page;
    }

    // A script about the page's one canvas block (`view`) and its picture
    // (`preview`).
    QVariant aboutBlock(const QString &expression)
    {
        // The expression is pasted in as source and can use both names. With several blocks it
        // would see just the first one.
        return page->evaluate(QStringLiteral("(() => { const view = [...editorPage.canvases.views][0]; "
                                             "const preview = view && view.preview; return %1; })()")
                                  .arg(expression));
    }

    QTemporaryDir data;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    Note host;
    std::shared_ptr<NotesStore> store = std::make_shared<NotesStore>(NotesStore::Services{}, Clock::live(), std::nullopt);
    QQmlEngine engine;
    std::unique_ptr<Machine> laptop;
    std::unique_ptr<NotePage> page;
    std::unique_ptr<BoardPageHost> boardTab;
    QStringList created;
    QStringList fetched;
    QStringList opened;

    // Releases the pages while the whole fixture is alive. The lists are declared after the pages
    // and would otherwise be destroyed first, although the sticky's handlers still write to them.
    void TearDown() override
    {
        boardTab.reset();
        page.reset();
    }
};

TEST_F(CanvasBlockTest, AnInsertedBoardIsMadeShowsItsAssetsAndItsEditsAndOpensOnAClick)
{
    NotePage &sticky = openSticky();
    // Ends in true, so the script's result is a plain value and not what insert() returns.
    sticky.evaluate(QStringLiteral("editorPage.editor.commands.focus('end'), editorPage.canvases.insert(), true"));

    // 36 is the length of a UUID in text with its hyphens and without braces. Until the block has
    // its board, the attribute is shorter or missing.
    ASSERT_TRUE(waitUntil([&] { return aboutBlock(QStringLiteral("view.node.attrs.boardId")).toString().size() == 36; }, kBoundMs))
        << "the block never got its board";
    const QString board = aboutBlock(QStringLiteral("view.node.attrs.boardId")).toString();
    // Compares the whole list, so a second request fails here even if it named the same board.
    EXPECT_EQ(created, QStringList{board}) << "one board asked for";
    const auto notes = awaited(ana->notes());
    const auto made = std::find_if(notes.begin(), notes.end(), [&](const Note &note) { return note.id == board; });
    ASSERT_NE(made, notes.end()) << "the board is on the service";
    EXPECT_EQ(made->kind, NoteKind::board);
    ASSERT_TRUE(waitUntil([&] { return aboutBlock(QStringLiteral("view.dom.classList.contains('empty')")).toBool(); }, kBoundMs))
        << "the new board's picture says it is empty";

    // The board tab puts an image, stored on the service as a board asset,
    // and a card on the board.
    Note boardNote = *made;
    // Makes the new board known to the local store, which has not heard of it from the service.
    store->apply(NoteEvent{NoteEvent::Upsert{boardNote}});
    boardTab = std::make_unique<BoardPageHost>(*service, engine, *laptop, kAnaToken, kAna, board);
    ASSERT_TRUE(boardTab->waitOnline());
    const QByteArray png = picture();
    awaited(ana->putImage(png, QStringLiteral("image/png"), true));
    // The key is put together here from the user, the board and the hex SHA-256 of the picture's
    // bytes. A change to picture() therefore changes the key by itself.
    const QString asset = QStringLiteral("u/%1/board/%2/assets/%3")
                              .arg(QLatin1String(kAnaId), board,
                                   QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()));
    boardTab->evaluate(QStringLiteral("boardPage.model.addNode('image', {key: %1, x: 300, y: 0, w: 80, h: 60})").arg(quoted(asset)));
    boardTab->evaluate(QStringLiteral("boardPage.model.addNode('text', {text: 'Cartão', x: 0, y: 0})"));

    ASSERT_TRUE(waitUntil([&] {
        return aboutBlock(QStringLiteral("preview.stage.nodeLayer.find('Text').some((t) => t.text() === 'Cartão')")).toBool();
    }, kBoundMs)) << "the card drawn in the board tab does not show in the block";
    ASSERT_TRUE(waitUntil([&] {
        // Gives 0 while the image is missing or not decoded yet, and the picture's width of 8 once
        // it is.
        return aboutBlock(QStringLiteral("(preview.stage.images.get(%1) || {}).naturalWidth || 0").arg(quoted(asset))).toInt() == 8;
    }, kBoundMs)) << "the image never showed";
    // Holds only if a single fetch took place, although the block was redrawn for the card and the
    // image.
    EXPECT_EQ(fetched, QStringList{asset}) << "the image came through the host, once";
    EXPECT_FALSE(aboutBlock(QStringLiteral("view.dom.classList.contains('empty')")).toBool());

    // A click on the picture opens the board.
    const QJsonObject box = QJsonDocument::fromJson(
        aboutBlock(QStringLiteral("JSON.stringify(view.dom.getBoundingClientRect())")).toString().toUtf8()).object();
    // Half the width and height are added to the corner: a box at x 20 that is 300 wide is clicked
    // at 170. The page's coordinates are used directly as the window's.
    const QPointF centre(box.value(QStringLiteral("x")).toDouble() + box.value(QStringLiteral("width")).toDouble() / 2,
                         box.value(QStringLiteral("y")).toDouble() + box.value(QStringLiteral("height")).toDouble() / 2);
    QQuickWindow *window = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().first());
    // More than one window can be open by now; the sticky's is picked by its width of 420. The
    // first window stands if none matches.
    for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(candidate); quick && quick->width() == 420) {
            window = quick;
        }
    }
    ASSERT_NE(window, nullptr);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On the press the left button is among those held down; on the release none is held any
        // more, although the left button is still the one that caused the event.
        QMouseEvent event(type, centre, window->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &event);
    }
    EXPECT_TRUE(waitUntil([&] { return opened == QStringList{board}; }, kBoundMs)) << opened.join(' ').toStdString();
}

} // namespace
} // namespace vx::e2e
