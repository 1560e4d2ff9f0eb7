// The assistant's requests: the status menu's entry and the prompt it opens.

#include "scene.h"

#include "application/menus/menu_renderer.h"
#include "application/menus/status_menu.h"
#include "assistant/approval_prompt.h"

#include <QMenu>
#include <QDialog>

namespace vx::shots {

namespace {

// Only the kind and the text vary. The ids and the creation time are constants, so the request
// itself is the same on every run.
AgentApproval request(AgentApproval::Kind kind, const QString &text)
{
    AgentApproval approval;
    approval.id = QStringLiteral("a1");
    approval.kind = kind;
    approval.noteId = QStringLiteral("n1");
    approval.text = text;
    approval.createdAt = 1;
    return approval;
}

// `approval` is a reference held across a suspension. That works because callers await this task
// in the same expression that makes the temporary, which therefore lives until the task ends.
// Starting the task and awaiting it later would leave the reference dangling.
QCoro::Task<> promptScene(Context &context, const AgentApproval &approval, QString name)
{
    const QString sticky = context.language() == AppLanguage::en ? QStringLiteral("Release notes") : QStringLiteral("Notas da versão");
    const std::unique_ptr<QDialog> prompt = ApprovalPrompt::box(approval, sticky);
    // In the application's colours, as the menus and alerts are pictured.
    prompt->setPalette(menuPalette(context.appearance().colors()));
    // show() returns at once, where exec() would block in a loop of its own, so the coroutine can
    // go on to take the picture.
    prompt->show();
    co_await context.settle(300);
    context.save(prompt->grab().toImage(), name);
    prompt->hide();
}

const SceneRegistrar menu("approvals-status-menu", [](Context &context) -> QCoro::Task<> {
    MenuState state;
    state.signedIn = true;
    // The same count is passed to menuTitle() below; change both together, or the menu's state and
    // its entry disagree.
    state.pendingApprovals = 1;
    MenuActions actions;
    actions.newNote = actions.quit = [] {};
    // Returns an optional, as an entry may be absent; here it is always given, with an action that
    // does nothing.
    actions.approvalsEntry = [] {
        return std::optional<MenuItem>(
            MenuItem::action(QStringLiteral("approvals"), ApprovalPrompt::menuTitle(1), [] {}));
    };
    QMenu shown;
    renderMenu(shown, statusMenu(state, actions));
    // popup() doesn't wait for a choice as exec() does, so the menu is still open when it is
    // grabbed.
    shown.popup({40, 40});
    co_await context.settle(150);
    context.save(shown.grab().toImage(), QStringLiteral("approvals-status-menu"));
    shown.hide();
});

const SceneRegistrar command("approvals-prompt-command", [](Context &context) -> QCoro::Task<> {
    co_await promptScene(context,
                         request(AgentApproval::Kind::command,
                                 QStringLiteral("git push --force-with-lease origin release/2026-12\n"
                                                "(depois de rodar os testes de integração)")),
                         QStringLiteral("approvals-prompt-command"));
});

// Differs from the command scene just in the kind and the text of the request.
const SceneRegistrar spec("approvals-prompt-spec", [](Context &context) -> QCoro::Task<> {
    co_await promptScene(context,
                         request(AgentApproval::Kind::spec,
                                 QStringLiteral("Spec: exportar os stickies de um projeto como Markdown, "
                                                "um arquivo por sticky, com as tarefas em listas.")),
                         QStringLiteral("approvals-prompt-spec"));
});

} // namespace

} // namespace vx::shots
