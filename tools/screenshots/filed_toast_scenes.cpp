// The toast over a project a sticky was dropped on, in each of its phases:
// filing, filed (with the people who now see it), failed, refused, undone
// and a failed undo.

#include "scene.h"

#include "assistant/filed_toast_view.h"
#include "assistant/quick_filed_toast_window.h"
#include "notewindow/quick_sticky_window.h"
#include "service/api_error.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQmlEngine>

#include <deque>

namespace vx::shots {

namespace {

// The service answering at once, as each scene scripts it.
class ScriptedFiling final : public FilingAPI {
public:
    // Must be set unless moveError is, because fileNote reads it without a check. When both are
    // set, the error wins.
    std::optional<FiledMove> move;
    std::optional<APIError> moveError;
    // The same status is returned to each query of the run. Left at its default, the run does not
    // finish, which is what keeps a toast in its filing phase.
    ScribeRun::Status status = ScribeRun::Status::running;
    // Left empty, it makes the undo fail as if offline.
    std::optional<ScribeUndo> undone;

    QCoro::Task<FiledMove> fileNote(QString, QString) override
    {
        // A throw inside a coroutine does not leave the call itself; it is stored in the task and
        // raised where the task is awaited, as a failed request would be.
        if (moveError) {
            throw *moveError;
        }
        co_return *move;
    }
    QCoro::Task<ScribeRun> scribeRun(QString id) override
    {
        ScribeRun run;
        run.runId = id;
        run.status = status;
        co_return run;
    }
    QCoro::Task<ScribeUndo> undoScribe(QString) override
    {
        if (!undone) {
            throw APIError::offline();
        }
        co_return *undone;
    }
    QCoro::Task<QString> refreshProjectRun(QString) override { co_return QStringLiteral("r2"); }
};

// A successful move with a run to follow. The project id is the same p1 that toast gives to
// NoteFiling, and the list names the people the project is shared with; it is empty by default.
FiledMove moveWithRun(QStringList sharedWith = {})
{
    FiledMove move;
    move.runId = QStringLiteral("r1");
    move.sharedWith = std::move(sharedWith);
    move.projectId = QStringLiteral("p1");
    return move;
}

// Drives the filing to the phase the script leads to, then shows the toast over it and takes the
// picture. The strings and the api are held by value because they are needed across the waits.
QCoro::Task<> toast(Context &context, QString file, QString project, std::shared_ptr<ScriptedFiling> api,
                    bool undo)
{
    AppAppearance::setShared(&context.appearance());
    std::shared_ptr<Clock> clock = Clock::live();
    auto filing = std::make_shared<NoteFiling>(api, *clock, QStringLiteral("n1"), QStringLiteral("p1"), project,
                                               Millis(10), Millis(60000));
    CancelSource polling;
    // The task is kept but not awaited, because the picture may have to be taken while the filing
    // is still under way.
    QCoro::Task<> started = filing->start(polling.token());
    // The move and the run's status get time to arrive first, so that an undo starts from a filing
    // that has already been done.
    co_await context.settle(150);
    if (undo) {
        QCoro::Task<> undoing = filing->undo();
        // The undo's outcome, good or bad, is in before the toast's view is created.
        co_await context.settle(50);
    }
    // One engine for every toast scene: a window goes only once the loop it
    // was shown from turns again, after the scene.
    static QQmlEngine *engine = new QQmlEngine(qApp);
    auto window = std::make_unique<QuickFiledToastWindow>(*engine);
    FiledToastView view(filing, {});
    window->setView(&view);
    window->setFrame(FiledToastPanel::frameOver(Rect{200, 300, 400, 300}));
    window->orderFront();
    co_await context.settle(700);

    QImage image(QSize(500, 130), QImage::Format_ARGB32_Premultiplied);
    image.fill(context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6));
    QPainter painter(&image);
    // The toast is drawn at a fixed spot, 20 from the left and top, whatever place on the screen
    // its frame gave it.
    painter.drawImage(QPoint(20, 20), window->window()->grabWindow());
    painter.end();
    context.save(image, file);
    // The view is declared after the window and is destroyed before it, so the window has to let
    // go of its pointer first.
    window->setView(nullptr);
    // Ends the polling begun by start, which a run that is still running would otherwise keep
    // going after the picture.
    polling.cancel();
}

// The status is left at running, so the toast stays in its first phase.
const SceneRegistrar filing("filed-toast-filing", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun();
    return toast(context, "filed-toast-filing", "Casa nova", api, false);
});

const SceneRegistrar filed("filed-toast-filed", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun({"u2", "u3"});
    api->status = ScribeRun::Status::done;
    return toast(context, "filed-toast-filed", "Casa nova", api, false);
});

// Same phase as the scene before, with one person instead of two and a project name long enough to
// test the toast's width.
const SceneRegistrar filedLong("filed-toast-filed-long", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun({"u2"});
    api->status = ScribeRun::Status::done;
    return toast(context, "filed-toast-filed-long", "Planejamento do segundo semestre de marketing e vendas", api,
                 false);
});

// The move itself succeeds and the run that follows it fails, unlike the refused scene, where the
// move is turned down and there is no run.
const SceneRegistrar failed("filed-toast-failed", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun();
    api->status = ScribeRun::Status::failed;
    return toast(context, "filed-toast-failed", "Casa nova", api, false);
});

const SceneRegistrar refused("filed-toast-refused", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    // 429 is the HTTP status for too many requests. No move is scripted, since the error is thrown
    // before it would be read.
    api->moveError = APIError::server(429, "limit", "");
    return toast(context, "filed-toast-refused", "Casa nova", api, false);
});

const SceneRegistrar undone("filed-toast-undone", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun();
    api->status = ScribeRun::Status::done;
    // With a result present, undoScribe returns it instead of throwing.
    api->undone = ScribeUndo{3, 2};
    return toast(context, "filed-toast-undone", "Casa nova", api, true);
});

// The script of the undone scene without an undo result: the filing succeeds, and the undo then
// throws the offline error.
const SceneRegistrar undoFailed("filed-toast-undo-failed", [](Context &context) {
    auto api = std::make_shared<ScriptedFiling>();
    api->move = moveWithRun();
    api->status = ScribeRun::Status::done;
    return toast(context, "filed-toast-undo-failed", "Casa nova", api, true);
});

} // namespace

} // namespace vx::shots
