// The send-to-Claude popover of a sticky: connected with a request waiting
// on it, disconnected (no executor, so no project), and with tasks already
// with Claude, one of them waiting for an approval.

#include "scene.h"

#include "assistant/claude_task_rows.h"
#include "assistant/send_to_claude_sheet.h"
#include "service/api_error.h"
#include "platform/defaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

#include <optional>

namespace vx::shots {

namespace {

// The application as the popover sees it, answering at once.
class ShotHost final : public SendToClaudeHost {
public:
    // A scene fills these fields before render builds the sheet. The getters below hand them back
    // whatever id they are asked for, so the host knows a single sticky.
    std::optional<Note> sticky;
    QList<TaskRow> rows;
    QList<AgentApproval> pending;
    // Left empty, this means offline: fetchStatus then throws instead of answering.
    std::optional<AgentLiveStatus> status;
    std::unique_ptr<Defaults> store = Defaults::live();

    std::optional<Note> note(const QString &) const override { return sticky; }
    QList<TaskRow> taskRows() const override { return rows; }
    QList<AgentApproval> approvals(const QString &) const override { return pending; }
    QCoro::Task<> loadTasks() override { co_return; }
    QCoro::Task<AgentLiveStatus> fetchStatus() override
    {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // comes out where the caller awaits it, as a failed request would.
        if (!status) {
            throw APIError::offline();
        }
        const AgentLiveStatus answer = *status;
        co_return answer;
    }
    // True in each scene, as is canDelegate, so the disconnected picture comes from the missing
    // status and not from a missing connection or right.
    bool hasConnections() const override { return true; }
    QCoro::Task<> loadConnections() override { co_return; }
    bool canDelegate() const override { return true; }
    void handOff(const QString &, const QList<TaskRow> &, const std::optional<QString> &) override {}
    QCoro::Task<bool> openURL(const QUrl &) override { co_return true; }
    void openResume(const ClaudeLaunch::Resume &) override {}
    void presentApproval(const QString &) override {}
    // The method is const but hands out a changeable reference, which works because constness
    // stops at the pointer.
    Defaults &defaults() const override { return *store; }
};

// Ties each task to the note "n1", the same id that sticky() and the sheet use. The phase and
// agent arguments are for tasks that have already been handed over.
TaskRow task(const QString &blockId, const QString &text, TaskState state = TaskState::todo,
             std::optional<QString> phase = std::nullopt, bool agent = false)
{
    return test::claudeTask(QStringLiteral("n1"), blockId, text, state, std::move(phase), agent);
}

// The ids here meet those of the scenes: project "p1" is the sticky's folder, and the session on
// block "b3" belongs to the delegated scene's task of that id. The connected scene has no "b3", so
// there the session matches no row.
AgentLiveStatus online()
{
    AgentLiveStatus status;
    status.online = true;
    status.projects = {{QStringLiteral("site"), QStringLiteral("p1"), QStringLiteral("/home/ana/site")},
                       {QStringLiteral("vellumix"), QStringLiteral("p2"), QStringLiteral("/home/ana/vellumix")}};
    status.sessions = {{QStringLiteral("n1"), QStringLiteral("b3"), QStringLiteral("3f6c-91ab"),
                        QStringLiteral("/home/ana/site"), std::nullopt}};
    return status;
}

// Holding the host by shared pointer keeps it alive in this coroutine's frame for as long as the
// sheet, which refers to it, exists.
QCoro::Task<> render(Context &context, QString name, std::shared_ptr<ShotHost> host)
{
    AppAppearance::setShared(&context.appearance());
    // Cleared before the sheet is built, so that a value left by an earlier scene or run cannot
    // change the picture.
    host->store->remove(SendToClaudeSheet::kLastKey);
    SendToClaudeSheet sheet(*host, QStringLiteral("n1"));
    // Awaited before the view is created, so the view starts from the loaded state and needs no
    // second layout for it.
    co_await sheet.refresh();
    // Built on the first call and shared by later ones. As a child of the application object it
    // outlives each sheet and view.
    static QQmlEngine *engine = [] {
        auto *made = new QQmlEngine(qApp);
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Assistant/SendToClaudeSheetView.qml")));
    // The sheet is set while the object is being created, so bindings that read it find it on
    // their first evaluation.
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}));
    auto *view = qobject_cast<QQuickItem *>(made.get());
    // A failed load leaves made empty, and the cast of null is null too, so this covers both that
    // and a root that is not an item. The scene then logs the reason and ends without a picture.
    if (!view) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    QQuickWindow window;
    window.setColor(Qt::transparent);
    // This sets the visual parent only; made still owns the view.
    view->setParentItem(window.contentItem());
    // The window takes whole pixels, so the size is rounded up: an implicit width of 320.4 gives
    // 321 and nothing is cut off. The view keeps the exact size.
    window.resize(qCeil(view->implicitWidth()), qCeil(view->implicitHeight()));
    view->setSize(QSizeF(view->implicitWidth(), view->implicitHeight()));
    window.show();
    co_await context.settle(300);
    context.save(&window, name);
    // Drops the view while the window it sits in and the sheet it reads are both still alive; left
    // to scope, the window would go first.
    made.reset();
}

Note sticky()
{
    Note note;
    note.id = QStringLiteral("n1");
    note.preview = QStringLiteral("Lançamento do site");
    note.folderId = QStringLiteral("p1");
    return note;
}

// The lambda is itself a coroutine but captures nothing, so its frame does not depend on the
// closure once it suspends. The approval carries the note id "n1" and no block id.
const SceneRegistrar connected("send-to-claude-connected", [](Context &context) -> QCoro::Task<> {
    auto host = std::make_shared<ShotHost>();
    host->sticky = sticky();
    host->rows = {task("b1", "Escrever os testes do formulário"), task("b2", "Revisar o texto", TaskState::doing)};
    host->status = online();
    host->pending = {{QStringLiteral("a1"), AgentApproval::Kind::command, QStringLiteral("n1"), std::nullopt,
                      QStringLiteral("Rodar make deploy no servidor de testes"), 1}};
    co_await render(context, QStringLiteral("send-to-claude-connected"), host);
});

// The status is left unset, which is the whole difference that makes the host answer as offline.
const SceneRegistrar disconnected("send-to-claude-disconnected", [](Context &context) -> QCoro::Task<> {
    auto host = std::make_shared<ShotHost>();
    host->sticky = sticky();
    host->rows = {task("b1", "Escrever os testes do formulário")};
    co_await render(context, QStringLiteral("send-to-claude-disconnected"), host);
});

const SceneRegistrar delegated("send-to-claude-delegated", [](Context &context) -> QCoro::Task<> {
    auto host = std::make_shared<ShotHost>();
    host->sticky = sticky();
    // Each row shows a different stage: "b1" not handed over, "b3" run by the agent with a
    // matching live session, "b4" in progress with a phase that asks for approval, and "b5" done.
    host->rows = {task("b1", "Escrever os testes do formulário"),
                  task("b3", "Trocar o cabeçalho da página inicial", TaskState::doing, std::nullopt, true),
                  task("b4", "Migrar o banco de dados", TaskState::doing, QStringLiteral("Aprovar spec")),
                  task("b5", "Corrigir o link do rodapé", TaskState::done, QStringLiteral("pronto"))};
    host->status = online();
    co_await render(context, QStringLiteral("send-to-claude-delegated"), host);
});

} // namespace

} // namespace vx::shots
