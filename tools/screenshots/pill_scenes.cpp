// The dictation pill over a desktop, in each state it shows: listening,
// words settling, a long transcript, hands-free, finalising and sending,
// every problem's header, the receipt and "Desfeito".

#include "scene.h"

#include "dictation/pill_view_model.h"
#include "dictation/quick_pill_window.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>

namespace vx::shots {

namespace {

using Phase = PillSession::Phase;
using Problem = PillSession::Problem;

// The name serves twice, as the scene's registered name and as the name its picture is saved
// under. A raw pointer is enough because the names in the table are string literals, which live as
// long as the program.
struct Shot {
    const char *name;
    // Brings the session into the state the picture shows.
    std::function<void(PillSession &)> prepare;
};

// Takes the shot by value, so the copy lives in the coroutine's frame across the waits. The pill
// is first shown plain, then changed by prepare while it is on screen, and grabbed once the change
// has had time to play out. The context is a reference and must outlive the task.
QCoro::Task<> render(Context &context, Shot shot)
{
    AppAppearance::setShared(&context.appearance());
    // Static, so the clock is still there when the session and model built on it are deleted,
    // which happens after this coroutine has ended.
    static const std::shared_ptr<Clock> clock = Clock::live();
    // The window, its model and the session go in that order, once the loop
    // turns again after the scene.
    auto &session = *new PillSession(*clock);
    session.show(PillSession::Notice::none);
    auto &model = *new PillViewModel(session, *clock, [](const QString &) {});
    // One engine for every pill scene: a window goes only once the loop it
    // was shown from turns again, after the scene.
    static QQmlEngine *engine = new QQmlEngine(qApp);
    // Held by pointer so that it can be dropped at a chosen moment below, ahead of the model it
    // was given.
    auto window = std::make_unique<QuickPillWindow>(*engine);
    window->setModel(&model);
    window->setFrame(QRect(100, 100, PillPanelController::kWidth, PillPanelController::kHeight));
    window->orderFront();
    // A voice that rises and falls, for the meter's history.
    QTimer voice;
    int tick = 0;
    QObject::connect(&voice, &QTimer::timeout, [&] {
        ++tick;
        // Two sines of different rates keep the level from repeating in an obvious rhythm, and it
        // peaks below 0.85. Tick 1 gives 0.35 + 0.235 + 0.149, about 0.73; tick 2 gives 0.35 +
        // 0.292 - 0.199, about 0.44.
        session.updateLevel(static_cast<float>(0.35 + 0.3 * std::sin(tick * 0.9) + 0.2 * std::sin(tick * 2.3)));
    });
    // At 40 ms a tick, about 6 levels arrive before prepare runs and some 22 after it, so the
    // meter has a history in the picture. The ticks come while settle lets the event loop run.
    voice.start(40);
    co_await context.settle(250);
    // Runs after the first wait, so the state is reached from a pill already on screen.
    shot.prepare(session);
    co_await context.settle(900);
    // Stopped before the grab, so no new level arrives while the picture is put together.
    voice.stop();

    // Must come before the window is reset. The grab keeps transparent pixels only as far as the
    // window has them, so the desk is painted separately.
    const QImage pill = window->window()->grabWindow();
    // A QImage made from a size starts with undefined pixels; the fillRect over its whole area is
    // what gives each one a value.
    QImage image(QSize(700, 340), QImage::Format_ARGB32_Premultiplied);
    // A desktop behind the pill: the pill itself is always dark.
    QLinearGradient desk(0, 0, 700, 340);
    desk.setColorAt(0, context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xE4, 0xE8, 0xEE));
    desk.setColorAt(1, context.isDark() ? QColor(0x1B, 0x1C, 0x20) : QColor(0xC9, 0xD1, 0xDC));
    QPainter painter(&image);
    painter.fillRect(image.rect(), desk);
    painter.drawImage(QPoint(20, 20), pill);
    // The painter is a local that would stay active on the image until the coroutine ends, so it
    // is closed before the image is saved.
    painter.end();
    context.save(image, QString::fromLatin1(shot.name));
    // The window goes at once, while its model still exists. The other two are posted for
    // deletion, model first, because the model was built on the session and posted deletions are
    // handled in order.
    window.reset();
    model.deleteLater();
    session.deleteLater();
}

// Sends one transcript update. In the table the stable text is a prefix of the displayed one: with
// "Marcar a revisão do orçamento" stable, the words "com a Ana na" are still unsettled.
void words(PillSession &session, const char *display, const char *stable)
{
    AggregatedUpdate update;
    update.displayText = QString::fromUtf8(display);
    update.stableText = QString::fromUtf8(stable);
    session.apply(update);
}

// With note set to false the note id is nullopt, not an empty string, which is how a receipt says
// that there is no note to point to.
PillSession::Filed receipt(bool undone, bool note = true)
{
    return {QStringLiteral("r1"), QStringLiteral("Lançamento · Ideias"),
            note ? std::optional<QString>(QStringLiteral("n1")) : std::nullopt, undone};
}

const QString kText = QStringLiteral("Marcar a revisão do orçamento com a Ana na quinta às dez.");

// Adding an entry here is enough to get a new scene. The table has to stay above the registrations
// object: globals in one source file are initialised from top to bottom, and that object reads the
// table in its constructor.
const Shot kShots[] = {
    {"pill-listening", [](PillSession &) {}},
    {"pill-listening-notice",
     [](PillSession &session) { session.show(PillSession::Notice::needsAccessibility); }},
    {"pill-transcribing",
     [](PillSession &session) {
         words(session, "Marcar a revisão do orçamento com a Ana na", "Marcar a revisão do orçamento");
     }},
    {"pill-transcribing-long",
     [](PillSession &session) {
         words(session,
               "Preciso lembrar de mandar o relatório do trimestre para o financeiro antes de sexta e também "
               "pedir à equipe de design as novas telas do aplicativo para a reunião de segunda de manhã com "
               "o cliente",
               "Preciso lembrar de mandar o relatório do trimestre para o financeiro antes de sexta e também "
               "pedir à equipe de design as novas telas do aplicativo para a reunião");
     }},
    {"pill-hands-free",
     [](PillSession &session) {
         session.lock();
         words(session, "Ideias para o lançamento", "Ideias para");
     }},
    {"pill-hands-free-listening", [](PillSession &session) { session.lock(); }},
    {"pill-finalizing",
     [](PillSession &session) {
         // Displayed and stable text are the same, so no unsettled tail is left when finalising
         // begins.
         words(session, "Marcar a revisão do orçamento", "Marcar a revisão do orçamento");
         session.beginFinalizing();
     }},
    {"pill-sending",
     [](PillSession &session) {
         // Goes through finalising to reach sending, in the order the two steps have in a
         // dictation.
         session.beginFinalizing();
         session.beginSending();
     }},
    {"pill-result-needs-accessibility",
     [](PillSession &session) { session.settle(Problem::needsAccessibility, kText); }},
    {"pill-result-no-text-field", [](PillSession &session) { session.settle(Problem::noTextField, kText); }},
    {"pill-result-server-unavailable",
     [](PillSession &session) { session.settle(Problem::serverUnavailable, kText); }},
    {"pill-result-server-unavailable-empty",
     [](PillSession &session) { session.settle(Problem::serverUnavailable, QString()); }},
    {"pill-result-scribe-failed", [](PillSession &session) { session.settle(Problem::scribeFailed, kText); }},
    {"pill-result-microphone", [](PillSession &session) { session.settle(Problem::microphone, QString()); }},
    {"pill-result-paste-refused", [](PillSession &session) { session.settle(Problem::pasteRefused, kText); }},
    {"pill-result-undo-failed", [](PillSession &session) { session.settle(Problem::undoFailed, QString()); }},
    {"pill-result-answered", [](PillSession &session) { session.settle(Problem::answered, kText); }},
    {"pill-result-queued", [](PillSession &session) { session.settle(Problem::queued, kText); }},
    {"pill-receipt", [](PillSession &session) { session.filed(receipt(false)); }},
    {"pill-receipt-no-note", [](PillSession &session) { session.filed(receipt(false, false)); }},
    {"pill-receipt-undone", [](PillSession &session) { session.filed(receipt(true)); }},
};

// Exists for its constructor, which runs during static initialisation and turns the table into
// scenes.
struct Registrations {
    Registrations()
    {
        for (const Shot &shot : kShots) {
            // The registrar is a temporary, as its constructor does the work. The lambda keeps its
            // own copy of the shot and is no coroutine itself: it hands the copy to render, whose
            // frame then owns one.
            SceneRegistrar(shot.name, [shot](Context &context) { return render(context, shot); });
        }
    }
} registrations;

} // namespace

} // namespace vx::shots
