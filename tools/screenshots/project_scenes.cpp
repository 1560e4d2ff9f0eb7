// A project's own sticky: its text, then the project's stickies as cards, a
// suggested sticky with its reason, and the aggregates as a two-level tree
// with their outlines; narrow (below the text) and wide (beside it).

#include "scene.h"

#include "page_harness.h"

#include <QCoro/QCoroTimer>

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>

namespace {

using vx::harness::PageHarness;

// The bool only carries the call: its initialiser runs during static initialisation, so the scheme
// is registered before main begins and before a harness is made.
const bool kSchemeRegistered = [] {
    PageHarness::registerScheme();
    return true;
}();

// The title is the preview's first line: "Budget\nFloor: $3,200" gives "Budget", and a preview
// without a line break is its own title. The time is in milliseconds, so 12 minutes ago is now
// minus 720000.
QJsonObject card(const QString &id, const QString &preview, const QString &color, qint64 minutesAgo)
{
    return QJsonObject{{QStringLiteral("noteId"), id}, {QStringLiteral("title"), preview.section(QLatin1Char('\n'), 0, 0)},
                       {QStringLiteral("preview"), preview}, {QStringLiteral("color"), color},
                       {QStringLiteral("updatedAt"), QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60000}};
}

// Builds one row of a flat list; the tree exists only through parentId. An empty parent or
// description leaves its key out of the object, so the page sees a missing field and not an empty
// string.
QJsonObject aggregate(const QString &id, const QString &parent, qint64 position, const QString &title,
                      const QString &description, const QJsonArray &outline)
{
    QJsonObject row{{QStringLiteral("noteId"), id}, {QStringLiteral("position"), position},
                    {QStringLiteral("title"), title}, {QStringLiteral("outline"), outline}};
    if (!parent.isEmpty()) {
        row.insert(QStringLiteral("parentId"), parent);
    }
    if (!description.isEmpty()) {
        row.insert(QStringLiteral("description"), description);
    }
    return row;
}

// Depth counts from 0: "Deadlines" is at 0 and "Handover in March", at 1, sits under it.
QJsonObject heading(const QString &label, int depth)
{
    return QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("depth"), depth}};
}

// The name and size are taken by value because the task suspends almost at once, when the caller's
// temporaries may be gone. The context is a reference and must outlive the task.
QCoro::Task<> projectScene(vx::shots::Context &context, QString name, QSize size)
{
    // A zero timer puts the rest of the scene on a fresh turn of the event loop instead of inside
    // the caller's stack. It is started before the await, since there is nothing to wait for in a
    // timer that is not running.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    const bool dark = context.isDark();
    const bool en = vx::rawValue(context.language()) == QStringLiteral("en");
    // Picks the language and decodes UTF-8 in one place, so the accented literals come out right.
    const auto say = [en](const char *pt, const char *english) { return QString::fromUtf8(en ? english : pt); };
    // Given both to the harness and to the init message, so the window around the page and the
    // page itself agree on the paper.
    const QString paper = dark ? QStringLiteral("#1E1E21") : QStringLiteral("#FFE680");
    PageHarness harness(size, paper);
    // Without the page, the later messages would have no receiver, so the scene ends with an error
    // and saves no picture.
    if (!harness.load()) {
        throw std::runtime_error("the editor page did not load");
    }
    // The standard init with a project added, which marks the sticky as the project's own. The
    // folder id "f1" is the one the suggestion below names as its projectId.
    QJsonObject init = PageHarness::init(vx::rawValue(context.language()), dark, paper);
    init.insert(QStringLiteral("project"),
                QJsonObject{{QStringLiteral("folderId"), QStringLiteral("f1")}, {QStringLiteral("name"), say("Reforma", "Renovation")}});
    // Sent ahead of the text and the two lists, so the page knows its language, colours and
    // project before it gets content.
    harness.send(init);
    harness.pasteHtml(en ? QStringLiteral("<h1>Renovation</h1><p>Kitchen and living room by March.</p>")
                         : QStringLiteral("<h1>Reforma</h1><p>Cozinha e sala até março.</p>"));

    // The ages are in minutes and spread out on purpose: 12 minutes, 180 for three hours, and 3 *
    // 24 * 60 = 4320 for three days.
    const QJsonArray cards{
        card(QStringLiteral("n1"), say("Orçamento\nPiso: R$ 3.200\nPintura: R$ 1.450", "Budget\nFloor: $3,200\nPaint: $1,450"),
             QStringLiteral("#FFB8D1"), 12),
        card(QStringLiteral("n2"), say("Fornecedores\nMadeireira Bom Jesus", "Suppliers\nBom Jesus timber yard"),
             QStringLiteral("#A8D8FF"), 180),
        card(QStringLiteral("n3"), say("Cronograma\nDemolição até dia 12", "Schedule\nDemolition by the 12th"),
             QStringLiteral("#B9F0B0"), 3 * 24 * 60)};
    // The suggested sticky has an id that none of the cards uses, so it stands for one not yet in
    // the project.
    const QJsonArray suggestions{QJsonObject{
        {QStringLiteral("noteId"), QStringLiteral("n9")}, {QStringLiteral("title"), say("Ligar para o eletricista", "Call the electrician")},
        {QStringLiteral("color"), QStringLiteral("#D7C4FF")}, {QStringLiteral("projectId"), QStringLiteral("f1")},
        {QStringLiteral("projectName"), say("Reforma", "Renovation")},
        {QStringLiteral("reason"), say("Fala da elétrica da reforma", "Mentions the renovation's wiring")}}};
    harness.send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("projectCards")},
                             {QStringLiteral("cards"), cards}, {QStringLiteral("suggestions"), suggestions}});
    // Positions count among siblings: "a1" and "a3" are 0 and 1 at the top level, while "a2"
    // starts again at 0 under "a1". "a3" has no outline, which shows a row without headings.
    const QJsonArray items{
        aggregate(QStringLiteral("a1"), {}, 0, say("Resumo da obra", "Renovation summary"),
                  say("O que já foi decidido", "What has been decided"),
                  QJsonArray{heading(say("Prazos", "Deadlines"), 0), heading(say("Entrega em março", "Handover in March"), 1)}),
        aggregate(QStringLiteral("a2"), QStringLiteral("a1"), 0, say("Decisões", "Decisions"), {},
                  QJsonArray{heading(say("Piso vinílico", "Vinyl floor"), 0)}),
        aggregate(QStringLiteral("a3"), {}, 1, say("Compras", "Purchases"), say("Itens a comprar", "Things to buy"), {})};
    harness.send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("projectAggregates")},
                             {QStringLiteral("items"), items}});
    // Text drawn before the fonts are loaded could be captured in a fallback face with other line
    // breaks, so the page is asked for its font status before the final wait.
    harness.waitUntil([&] { return harness.evaluate(QStringLiteral("document.fonts.status === 'loaded'")).toBool(); });
    co_await context.settle(600);
    context.save(harness.window(), name);
}

// At 420 wide the lists fall below the text. The name is given twice, to register the scene and to
// name the picture, and the two should be changed together.
const vx::shots::SceneRegistrar kNarrow("editor-project-page", [](vx::shots::Context &context) {
    return projectScene(context, QStringLiteral("editor-project-page"), {420, 760});
});
// The same content at 860 wide, where the lists have room beside the text.
const vx::shots::SceneRegistrar kWide("editor-project-page-wide", [](vx::shots::Context &context) {
    return projectScene(context, QStringLiteral("editor-project-page-wide"), {860, 560});
});

} // namespace
