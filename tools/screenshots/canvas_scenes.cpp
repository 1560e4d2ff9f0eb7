// A sticky's page holding a canvas block: a line of text and the live
// picture of its board (a card, two stickies and their connectors).

#include "scene.h"

#include "page_harness.h"

#include <QCoro/QCoroTimer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

using vx::harness::PageHarness;

// The initializer runs during static initialization, so the scheme is registered before main
// starts and before the scene builds a PageHarness. The bool exists only to give the lambda a
// place to run.
const bool kSchemeRegistered = [] {
    PageHarness::registerScheme();
    return true;
}();

const QString kBoard = QStringLiteral("0b0a4d1e-2c3f-4a5b-8c9d-0e1f2a3b4c5d");

// Turns text into a JavaScript string literal that can be spliced into a script. The text goes
// through a one-element JSON array, which takes care of quotes, backslashes and line breaks, and
// then the two brackets are cut off: ["a"] becomes "a". Compact output matters here, because
// indented output would leave line breaks and spaces around the literal.
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QCoro::Task<> canvasScene(vx::shots::Context &context)
{
    // The load and the waits below block in nested event loops, so the scene first yields once and
    // carries on from a turn of the running loop.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    const bool dark = context.isDark();
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    const auto text = [english](const char *pt, const char *en) { return QString::fromUtf8(english ? en : pt); };
    const QString paper = dark ? QStringLiteral("#1E1E21") : QStringLiteral("#FFE680");
    PageHarness harness({340, 300}, paper);
    const QJsonArray notes{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}, {QStringLiteral("title"), text("Fornecedores", "Suppliers")},
                    {QStringLiteral("color"), QStringLiteral("#A8D8FF")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("n2")}, {QStringLiteral("title"), text("Convites", "Invitations")},
                    {QStringLiteral("color"), QStringLiteral("#FFB8D1")}},
    };
    // The answer is in place before the page loads. Its ids n1 and n2 are the ones the sticky
    // nodes refer to further down, so they have to stay in step.
    harness.files().addAnswer(QStringLiteral("notes"),
                              QJsonDocument(QJsonObject{{QStringLiteral("notes"), notes}}).toJson(QJsonDocument::Compact));
    if (!harness.load()) {
        throw std::runtime_error("the editor page did not load");
    }
    harness.send(PageHarness::init(vx::rawValue(context.language()), dark, paper));
    harness.pasteHtml(QStringLiteral("<p>%1</p><div data-type=\"canvas\" data-block-id=\"c1\" data-board-id=\"%2\"></div>")
                          .arg(text("Festa de fim de ano", "End-of-year party"), kBoard));
    // The script below reads view.preview.model, so it can only run once some canvas view has its
    // preview.
    harness.waitUntil([&] {
        return harness.evaluate(QStringLiteral("[...editorPage.canvases.views].some((v) => v.preview)")).toBool();
    });
    // Positions are board units. The card ends at x 260 and the stickies start at 320, which
    // leaves a gap of 60 for the connectors; the stickies cover y -20 to 120 and 160 to 300. The
    // selection then moves to the start of the text, away from the canvas block.
    harness.evaluate(QStringLiteral(R"((() => {
        const view = [...editorPage.canvases.views].find((v) => v.preview);
        const m = view.preview.model;
        const plan = m.addNode('text', { text: %1, x: 0, y: 0, w: 260, h: 70 });
        const one = m.addNode('sticky', { noteId: 'n1', x: 320, y: -20, w: 200, h: 140 });
        const two = m.addNode('sticky', { noteId: 'n2', x: 320, y: 160, w: 200, h: 140 });
        m.connect(plan, one);
        m.connect(plan, two);
        editorPage.editor.commands.setTextSelection(1);
        return true;
    })())")
                         .arg(quoted(text("Tudo pronto até dia 20", "All set by the 20th"))));
    // Fonts load on their own schedule, and a picture taken earlier could show fallback glyphs.
    harness.waitUntil([&] { return harness.evaluate(QStringLiteral("document.fonts.status === 'loaded'")).toBool(); });
    co_await context.settle(800);
    context.save(harness.window(), QStringLiteral("editor-canvas"));
}

const vx::shots::SceneRegistrar kCanvas("editor-canvas", canvasScene);

} // namespace
