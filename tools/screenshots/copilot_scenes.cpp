// The copilot's window over a desktop: the pill live, paused, writing the
// sticky and ready; the panel with cards and an answer holding a list and
// code, with an unsaved end, and with a notice.

#include "scene.h"

#include "copilot/copilot_fakes.h"
#include "copilot/copilot_panel_controller.h"
#include "copilot/copilot_soniox_terms.h"
#include "copilot/quick_copilot_window.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>

namespace vx::shots {

namespace {

using namespace vx::test;

// A conversation over stand-ins, on the live clock.
struct Stage {
    // The members below are already built when this body runs. The controller shares the fakes
    // with the stage, so a scene can go on scripting the server, turns, microphone and scribe
    // after the controller has been created.
    Stage()
    {
        CopilotController::Collaborators parts;
        parts.server = server;
        parts.turns = turns;
        parts.mic = mic;
        parts.screen = std::make_shared<FakeScreen>();
        parts.scribe = scribe;
        parts.terms = std::make_shared<CopilotTermsSlot>();
        parts.clock = clock;
        parts.app = std::make_shared<FakeCopilotApp>();
        parts.systemAudio = std::make_shared<FakeSystemAudio>();
        controller = std::make_unique<CopilotController>(std::move(parts), CopilotController::standardTiming());
    }

    // Must stay above the server, whose initializer reads it; members are initialized in the order
    // they are declared.
    std::shared_ptr<Clock> clock = Clock::live();
    std::shared_ptr<FakeCopilotServer> server = std::make_shared<FakeCopilotServer>(clock);
    std::shared_ptr<FakeTurns> turns = std::make_shared<FakeTurns>();
    std::shared_ptr<FakeEngine> mic = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeScribe> scribe = std::make_shared<FakeScribe>();
    // Empty until the constructor's body fills it. Being last, it is destroyed first, while the
    // stage still holds the fakes.
    std::unique_ptr<CopilotController> controller;
};

// The text is decoded as UTF-8 because the cards carry accented Portuguese, while the ids are
// plain ASCII. The task flag is written only when it is true; otherwise the card keeps its
// default.
CopilotCard card(const char *id, CopilotCard::Kind kind, const char *text, std::optional<qint64> atMs,
                 QList<CopilotCard::Ref> refs = {}, bool task = false)
{
    CopilotCard c;
    c.id = QLatin1String(id);
    c.type = kind;
    c.text = QString::fromUtf8(text);
    c.atMs = atMs;
    c.refs = std::move(refs);
    if (task) {
        c.task = true;
    }
    return c;
}

struct Shot {
    const char *name;
    // Brings the conversation into the state the picture shows.
    std::function<void(Stage &)> prepare;
};

// Starts the conversation without waiting for it, so a shot's prepare can stay an ordinary
// function. The spawned task borrows the controller, which means the stage has to outlive it;
// render's settle gives it time to finish.
void goLive(Stage &stage)
{
    CopilotController *copilot = stage.controller.get();
    spawn(lcCopilot(), "shots start", [copilot]() -> QCoro::Task<> { co_await copilot->start(std::nullopt); });
}

// The counterpart of goLive, spawned in the same way. Whatever the server and scribe should answer
// has to be scripted before this call.
void stop(Stage &stage)
{
    CopilotController *copilot = stage.controller.get();
    spawn(lcCopilot(), "shots stop", [copilot]() -> QCoro::Task<> { co_await copilot->stop(); });
}

// Plays a whole exchange: two spoken lines, a request for help, then the reply as three cards, an
// answer and the closing event. The times are milliseconds and cover short and long forms: 42000
// is 42 seconds, 65000 is 1:05 and 3725000 is 1:02:05. Only c3 has references and is marked as a
// task.
void cardsAndAnswer(Stage &stage)
{
    goLive(stage);
    stage.mic->say({{QStringLiteral("1"), 60000, 64000, QStringLiteral("Então fechamos a entrega para sexta?")},
                    {QStringLiteral("1"), 64500, 69000, QStringLiteral("Sim, e a Ana revisa o orçamento.")}});
    stage.controller->act(CopilotAction::assist);
    stage.turns->deliver(CopilotEvent::makeCard(card("c1", CopilotCard::Kind::ideia,
                                                     "Mostrar o protótipo antes da revisão do orçamento.", 42000)));
    stage.turns->deliver(CopilotEvent::makeCard(card("c2", CopilotCard::Kind::pergunta,
                                                     "Quem aprova o orçamento final?", 3725000)));
    stage.turns->deliver(CopilotEvent::makeCard(
        card("c3", CopilotCard::Kind::combinado, "Entrega na sexta; a Ana revisa o orçamento.", 65000,
             {{QStringLiteral("n1"), QStringLiteral("Lançamento")}, {QStringLiteral("n2"), QStringLiteral("Orçamento")}},
             true)));
    // One answer mixes bold, italic, a nested list, a numbered item and a fenced block, so a
    // single picture shows how each is rendered.
    stage.turns->deliver(CopilotEvent::makeAnswer(QStringLiteral(
        "Sugestão para agora:\n\n- Confirme **quem aprova** o orçamento\n- Peça o prazo da *Ana*\n  - e o do design\n"
        "1. Resumo em uma frase\n\n```\nentrega: sexta\n```")));
    stage.turns->deliver(CopilotEvent::makeDone());
}

// Each name is both the shot's identity and its picture's file name. The prepare functions work on
// the stage alone, before the panel is shown.
const Shot kShots[] = {
    {"copilot-pill-live",
     [](Stage &stage) {
         goLive(stage);
         stage.controller->setCollapsed(true);
     }},
    {"copilot-pill-paused",
     [](Stage &stage) {
         goLive(stage);
         stage.controller->setCollapsed(true);
         stage.controller->requestPause();
     }},
    {"copilot-pill-writing",
     [](Stage &stage) {
         goLive(stage);
         // Set before the stop, so the end of the conversation is held back and the pill is still
         // writing when the picture is taken.
         stage.server->holdEnd = true;
         stop(stage);
     }},
    {"copilot-pill-ready",
     [](Stage &stage) {
         goLive(stage);
         // The answer to the end call and the finished run are both in place before the stop, so
         // the conversation can reach its ready state within render's single wait.
         stage.server->endAnswers.push_back(std::optional<QString>(QStringLiteral("run-1")));
         stage.scribe->run.status = ScribeRun::Status::done;
         stage.scribe->run.summary = QStringLiteral("Reunião de lançamento · 3 combinados, 2 tarefas");
         stop(stage);
     }},
    {"copilot-panel-off", [](Stage &) {}},
    {"copilot-panel-live", [](Stage &stage) { goLive(stage); }},
    {"copilot-panel-thinking",
     [](Stage &stage) {
         goLive(stage);
         stage.controller->act(CopilotAction::say);
     }},
    {"copilot-panel-cards", cardsAndAnswer},
    {"copilot-panel-excerpt",
     [](Stage &stage) {
         cardsAndAnswer(stage);
         stage.controller->setSeeScreen(true);
     }},
    {"copilot-panel-unsaved",
     [](Stage &stage) {
         // The unsaved end is built on the fake server's own session and handed straight to the
         // controller, with no live conversation before it.
         CopilotReceipt::UnsavedEnd end{stage.server->session, {}, {}, QString()};
         stage.controller->restoreUnsavedEnd(end);
     }},
    {"copilot-panel-notice",
     [](Stage &stage) {
         stage.controller->setNotice(QStringLiteral("O copiloto não está respondendo. Tentando de novo…"));
     }},
};

// Takes one picture. The stage and the panel are on the heap because they outlive this coroutine:
// the panel is deleted from the event loop later, and the stage after it.
QCoro::Task<> render(Context &context, const Shot &shot)
{
    AppAppearance::setShared(&context.appearance());
    auto *stage = new Stage;
    // Created by the first shot, shared by the later ones and owned by the application.
    static QQmlEngine *engine = new QQmlEngine(qApp);
    QuickCopilotWindow *window = nullptr;
    CopilotPanelController::Parts parts;
    // The panel owns the window it asks for; the raw pointer is kept aside so the picture can be
    // grabbed from it. The lambda writes to a local of this coroutine, so it must not be called
    // after render has ended.
    parts.makeWindow = [&window]() -> std::unique_ptr<CopilotWindow> {
        auto made = std::make_unique<QuickCopilotWindow>(*engine);
        window = made.get();
        return made;
    };
    parts.pointerScreen = []() -> std::optional<CopilotScreen> {
        return CopilotScreen{QRect(0, 0, 1400, 900), QRect(0, 0, 1400, 900)};
    };
    parts.modelId = [] { return QStringLiteral("claude-sonnet-5-5"); };
    auto *panel = new CopilotPanelController(*stage->controller, std::move(parts));
    shot.prepare(*stage);
    panel->show();
    // The excerpt is a state of the panel's view, which prepare cannot reach, so this shot is
    // finished here, once the panel is shown. Card c3 is the one with references.
    if (QString::fromLatin1(shot.name) == QLatin1String("copilot-panel-excerpt")) {
        panel->view()->toggleExcerpt(QStringLiteral("c3"));
    }
    co_await context.settle(900);

    const QImage picture = window->window()->grabWindow();
    // The picture is cropped to the drawn shapes plus a margin of 30 on each side, 20 above and 30
    // below. Shapes at (40, 30) sized 300 by 200 give a crop at (10, 10) sized 360 by 250.
    const QRect shapes = window->shapes().boundingRect().adjusted(-30, -20, 30, 30);
    QImage image(shapes.size(), QImage::Format_ARGB32_Premultiplied);
    QLinearGradient desk(0, 0, shapes.width(), shapes.height());
    desk.setColorAt(0, context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xE4, 0xE8, 0xEE));
    desk.setColorAt(1, context.isDark() ? QColor(0x1B, 0x1C, 0x20) : QColor(0xC9, 0xD1, 0xDC));
    QPainter painter(&image);
    painter.fillRect(image.rect(), desk);
    // The crop is used as the source rectangle, so the shapes land at the margin's offset over the
    // gradient that stands for the desktop.
    painter.drawImage(QPoint(0, 0), picture, shapes);
    painter.end();
    context.save(image, QString::fromLatin1(shot.name));
    panel->hide();
    // The panel refers to the stage's controller, so the stage has to go last. The destroyed
    // signal comes from the QObject base, after the panel's own destructor has run, and that is
    // when the stage is deleted.
    panel->deleteLater();
    // The conversation goes once the window has.
    QObject::connect(panel, &QObject::destroyed, qApp, [stage] { delete stage; });
}

} // namespace


// One scene name produces all the pictures. The shots run one after another, so a shot's panel is
// hidden before the next one is shown.
SceneRegistrar copilotScenes("copilot", [](Context &context) -> QCoro::Task<> {
    for (const Shot &shot : kShots) {
        co_await render(context, shot);
    }
});

} // namespace vx::shots
