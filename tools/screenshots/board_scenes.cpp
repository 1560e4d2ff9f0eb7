// The board page with every kind of node (a text, stickies, a board, a
// project holding a sticky, an image, a file, a link, a frame, and a node of
// a kind from a newer page), connectors between them, on the main board:
// the map, the same in glass, and the graph view; and an empty board after
// three items were added one after another.

#include "scene.h"

#include "page_harness.h"

#include <QCoro/QCoroTimer>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTimer>

namespace {

using vx::harness::PageHarness;

// The initialiser runs during static initialisation, before main() creates the application object,
// which is when Qt WebEngine needs custom schemes to be registered. The value itself carries
// nothing; it only gives the call a place to run.
const bool kSchemeRegistered = [] {
    PageHarness::registerScheme();
    return true;
}();

// Used twice: as the key the picture is served under and as the key of the image node in fill().
// The two must match for the page to find the picture.
const QString kImageKey = QStringLiteral("u/ana/9c1f0c2e-4b3d-4e5f-9a8b-7c6d5e4f3a2c.png");
// Only named in the file node, along with a title, a size and a type. No bytes are served for it.
const QString kFileKey = QStringLiteral("u/ana/1d2e3f4a-5b6c-4d7e-8f90-a1b2c3d4e5f6.pdf");

// A phone screen, drawn here so the scene needs no picture file.
QByteArray screen()
{
    // A new QImage has undefined pixels, so the first fillRect below covers the whole of it before
    // anything else is drawn.
    QImage image(390, 844, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor(0xF2, 0xF2, 0xF7));
    painter.fillRect(QRect(0, 0, 390, 120), QColor(0x4A, 0x47, 0xB8));
    painter.setPen(Qt::NoPen);
    // Rows are 110 apart and 90 high, so the last starts at 150 + 5 * 110 = 700 and ends at 790,
    // inside the 844 of the image. Each circle is centred on its card: 195 is 150 plus half of 90.
    for (int row = 0; row < 6; ++row) {
        painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
        painter.drawRoundedRect(QRectF(24, 150 + row * 110, 342, 90), 14, 14);
        painter.setBrush(QColor(0xFF, 0xB8, 0xD1));
        painter.drawEllipse(QPointF(66, 195 + row * 110), 24, 24);
    }
    // Painting ends before the image is read for saving.
    painter.end();
    QByteArray bytes;
    // The buffer writes into `bytes`, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The version and the type are inserted after the fields are copied, so they win over fields of
// the same name. The "setView" call in boardScene() gives {"type": "setView", "v": 1, "view":
// "graph"}.
QJsonObject message(const QString &type, const QJsonObject &fields = {})
{
    QJsonObject out = fields;
    out.insert(QStringLiteral("v"), 1);
    out.insert(QStringLiteral("type"), type);
    return out;
}

// The board's id is also in the list that answers() serves. The ".invalid" domain is reserved and
// never resolves, so requests to the service can't reach a real one.
QJsonObject init(bool english, bool dark, bool glass)
{
    return message(QStringLiteral("init"),
                   {{QStringLiteral("noteId"), QStringLiteral("board-1")},
                    {QStringLiteral("token"), QStringLiteral("t")},
                    {QStringLiteral("apiBase"), QStringLiteral("https://service.invalid/")},
                    {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")},
                                                         {QStringLiteral("name"), QStringLiteral("Ana")},
                                                         {QStringLiteral("color"), QStringLiteral("#1F5FBF")}}},
                    {QStringLiteral("theme"), QJsonObject{{QStringLiteral("chrome"), dark ? QStringLiteral("dark") : QStringLiteral("light")},
                                                          {QStringLiteral("glass"), glass}}},
                    {QStringLiteral("locale"), english ? QStringLiteral("en") : QStringLiteral("pt-BR")},
                    {QStringLiteral("build"), 1},
                    {QStringLiteral("main"), true}});
}

// The notes and folders the application's hosts would list.
void answers(PageHarness &harness, bool english)
{
    const auto text = [english](const char *pt, const char *en) { return QString::fromUtf8(english ? en : pt); };
    // These ids are the ones fill() puts on its nodes: n1, n2 and n3 on stickies and b2 on a
    // board. n1 and n3 belong to the folder f1 and n2 to none. The title of n2 is markup, carried
    // here as an ordinary JSON string.
    const QJsonArray notes{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("board-1")}, {QStringLiteral("title"), text("Mudança", "Office move")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}, {QStringLiteral("title"), text("Reservar o caminhão", "Book the truck")},
                    {QStringLiteral("color"), QStringLiteral("#FFE680")}, {QStringLiteral("folderId"), QStringLiteral("f1")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("n2")}, {QStringLiteral("title"), QStringLiteral("<img src=x>")},
                    {QStringLiteral("color"), QStringLiteral("#A8D8FF")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("n3")}, {QStringLiteral("title"), text("Planta do andar", "Floor plan")},
                    {QStringLiteral("color"), QStringLiteral("#FFB8D1")}, {QStringLiteral("folderId"), QStringLiteral("f1")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("b2")}, {QStringLiteral("title"), text("Ideias da recepção", "Reception ideas")},
                    {QStringLiteral("kind"), QStringLiteral("board")}},
    };
    // boardScene() waits until the page knows exactly one folder, so adding another here means
    // changing that condition too.
    const QJsonArray folders{QJsonObject{{QStringLiteral("id"), QStringLiteral("f1")}, {QStringLiteral("name"), text("Escritório novo", "New office")}}};
    harness.files().addAnswer(QStringLiteral("notes"), QJsonDocument(QJsonObject{{QStringLiteral("notes"), notes}}).toJson(QJsonDocument::Compact));
    harness.files().addAnswer(QStringLiteral("folders"), QJsonDocument(QJsonObject{{QStringLiteral("folders"), folders}}).toJson(QJsonDocument::Compact));
}

// A JavaScript string literal.
QString quoted(const QString &text)
{
    // Wraps the text in a one-element array, because QJsonDocument writes arrays and objects and
    // not bare strings, then cuts off the two brackets. a"b becomes ["a\"b"] and then "a\"b", with
    // its quotes kept. Quotes, backslashes and line breaks come out escaped, so any text can go
    // into a script.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Every kind of node, placed by hand, and a few connectors.
QString fill(bool english)
{
    const auto text = [english](const char *pt, const char *en) { return QString::fromUtf8(english ? en : pt); };
    // The text is a function called on the spot, so its names stay out of the page's globals and
    // its `true` is the script's result. The text node lies inside the frame's rectangle, and the
    // stickies n1 and n3 inside the project's. The "poll" node is written straight into the node
    // map, in a transaction, with a map of the same class. One arg() call fills all six places in
    // a single pass, so a percent sign in a text isn't taken for a marker.
    return QStringLiteral(R"((() => {
        const m = boardPage.model;
        const frame = m.addNode('frame', { title: %1, x: 20, y: 70, w: 300, h: 250 });
        const words = m.addNode('text', { text: %2, x: 40, y: 90, w: 260, h: 90 });
        const file = m.addNode('file', { key: %3, name: %4, size: 482133, mime: 'application/pdf', x: 40, y: 200, w: 260, h: 88 });
        const project = m.addNode('project', { folderId: 'f1', x: 360, y: 70, w: 480, h: 250 });
        const truck = m.addNode('sticky', { noteId: 'n1', x: 380, y: 120, w: 200, h: 150 });
        const plan = m.addNode('sticky', { noteId: 'n3', x: 610, y: 120, w: 200, h: 150 });
        const odd = m.addNode('sticky', { noteId: 'n2', x: 40, y: 360, w: 200, h: 150 });
        const board = m.addNode('board', { boardId: 'b2', x: 270, y: 360, w: 220, h: 110 });
        const link = m.addNode('link', { url: 'https://exemplo.com.br/mudanca', title: %5, x: 270, y: 490, w: 260, h: 88 });
        const image = m.addNode('image', { key: %6, x: 560, y: 350, w: 130, h: 281 });
        m.transact(() => {
          const poll = new (m.nodes.constructor)();
          for (const [k, v] of Object.entries({ kind: 'poll', x: 720, y: 350, w: 150, h: 110, z: 99, question: '?' })) poll.set(k, v);
          m.nodes.set('poll-1', poll);
        });
        m.connect(words, truck);
        m.connect(truck, plan);
        m.connect(board, link);
        m.connect(odd, board);
        boardPage.refreshDirectory();
        boardPage.stage.setView({ x: 20, y: 10, scale: 1 });
        return true;
    })())")
        .arg(quoted(text("Entrada", "Entrance")), quoted(text("Tudo pronto até sexta-feira", "Everything ready by Friday")),
             quoted(kFileKey), quoted(text("contrato.pdf", "lease.pdf")),
             quoted(text("Guia da mudança", "Moving guide")), quoted(kImageKey));
}

// Three texts added from the toolbar's way in, one after another.
QString threeAdds(bool english)
{
    // No position is given, unlike in fill(), so where each text lands is left to the page. The
    // loop adds them in the order of the list, which makes the placement of each follow the ones
    // before it.
    return QStringLiteral(R"((() => {
        for (const words of [%1, %2, %3]) boardPage.addNode('text', { text: words });
        return true;
    })())")
        .arg(quoted(english ? QStringLiteral("First idea") : QStringLiteral("Primeira ideia")),
             quoted(english ? QStringLiteral("Second idea") : QStringLiteral("Segunda ideia")),
             quoted(english ? QStringLiteral("Third idea") : QStringLiteral("Terceira ideia")));
}

QCoro::Task<> boardScene(vx::shots::Context &context, bool glass, bool graph, QString name, bool added = false)
{
    // Start from the running event loop: everything below waits in nested
    // loops, and the tool's exit must come from inside the main one.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    const bool dark = context.isDark();
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    // The harness takes this colour as the paper behind the page. Glass gets a tinted one, unlike
    // the near-neutral greys of the plain look, and each has a dark and a light form.
    const QString behind = glass ? (dark ? QStringLiteral("#3A2E5C") : QStringLiteral("#C9D8F0"))
                                 : (dark ? QStringLiteral("#1C1C1E") : QStringLiteral("#F5F5F7"));
    PageHarness harness({900, 660}, behind);
    // The picture and the answers are in place before the page loads, so that its first requests
    // already find them.
    harness.files().addImage(kImageKey, screen(), QStringLiteral("image/png"));
    answers(harness, english);
    // Blocks in a nested loop for up to 30 seconds. Without a loaded page the scripts below would
    // have no `boardPage` to work on, so the scene stops here.
    if (!harness.load(30000, QStringLiteral("board.html"))) {
        throw std::runtime_error("the board page did not load");
    }
    // The page gets its "init" before any script touches the model, as from the real host.
    harness.send(init(english, dark, glass));
    // Waits for the script's result, so the nodes are in the model before a change of view is
    // sent.
    harness.evaluate(added ? threeAdds(english) : fill(english));
    if (graph) {
        harness.send(message(QStringLiteral("setView"), {{QStringLiteral("view"), QStringLiteral("graph")}}));
    }
    // Asks the page again and again, each time through a nested wait of its own. Both the fonts
    // and the folder list arrive asynchronously, and a picture taken earlier could show fallback
    // letters or missing names. The result isn't looked at: when the time is up, the picture is
    // taken as the page stands.
    harness.waitUntil([&] {
        return harness.evaluate(QStringLiteral("document.fonts.status === 'loaded' && boardPage.directory.folders.size === 1")).toBool();
    });
    co_await context.settle(800);
    context.save(harness.window(), name);
}

// The two flags are glass and graph, in that order; all of the scenes here share boardScene() and
// differ by them, by the name and by the optional last flag.
const vx::shots::SceneRegistrar kMap("board-map", [](vx::shots::Context &context) {
    return boardScene(context, false, false, QStringLiteral("board-map"));
});
const vx::shots::SceneRegistrar kGlass("board-glass", [](vx::shots::Context &context) {
    return boardScene(context, true, false, QStringLiteral("board-glass"));
});
const vx::shots::SceneRegistrar kGraph("board-graph", [](vx::shots::Context &context) {
    return boardScene(context, false, true, QStringLiteral("board-graph"));
});
// The last argument swaps fill() for threeAdds(), so the board starts empty and holds just the
// three texts.
const vx::shots::SceneRegistrar kThreeAdds("board-three-adds", [](vx::shots::Context &context) {
    return boardScene(context, false, false, QStringLiteral("board-three-adds"), true);
});

} // namespace
