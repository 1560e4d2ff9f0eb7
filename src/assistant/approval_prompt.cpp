#include "assistant/approval_prompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace vx::ApprovalPrompt {

QString title(const AgentApproval &approval)
{
    return approval.kind == AgentApproval::Kind::spec
        ? QCoreApplication::translate("Approvals", "O Tolvar pede a aprovação da spec")
        : QCoreApplication::translate("Approvals", "O Tolvar pede aprovação");
}

QString menuTitle(int count)
{
    // Portuguese, the source language, has no translation file of its own:
    // its singular is chosen here, the translations carry both forms.
    if (count == 1) {
        return QCoreApplication::translate("Approvals", "%n aprovação pendente",
                                           "Tolvar menu: pending approvals, opens the first", count);
    }
    return QCoreApplication::translate("Approvals", "%n aprovações pendentes",
                                       "Tolvar menu: pending approvals, opens the first", count);
}

QList<Choice> choices(const AgentApproval &approval)
{
    QList<Choice> list{Choice::approve, Choice::deny, Choice::later};
    if (approval.kind == AgentApproval::Kind::spec) {
        list.append(Choice::openSpec);
    }
    return list;
}

QString label(Choice choice)
{
    switch (choice) {
    case Choice::approve:
        return QCoreApplication::translate("Approvals", "Aprovar");
    case Choice::deny:
        return QCoreApplication::translate("Approvals", "Negar");
    case Choice::later:
        return QCoreApplication::translate("Approvals", "Depois");
    case Choice::openSpec:
        return QCoreApplication::translate("Approvals", "Abrir a spec");
    }
    return {};
}

Choice ask(const AgentApproval &approval, QWidget *parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(title(approval));
    box.setText(title(approval));
    box.setInformativeText(approval.text);
    box.setTextFormat(Qt::PlainText);
    std::map<QAbstractButton *, Choice> buttons;
    for (const Choice choice : choices(approval)) {
        // One role for all keeps the buttons in their order; each of the
        // three answers has its first letter as a mnemonic.
        const QString text = choice == Choice::openSpec ? label(choice) : QLatin1Char('&') + label(choice);
        QPushButton *button = box.addButton(text, QMessageBox::ActionRole);
        buttons.emplace(button, choice);
        if (choice == Choice::approve) {
            box.setDefaultButton(button);
        } else if (choice == Choice::later) {
            box.setEscapeButton(button);
        }
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
    const auto pressed = buttons.find(box.clickedButton());
    return pressed == buttons.end() ? Choice::later : pressed->second;
}

void present(const AgentApproval &approval, ApprovalDecider &decider)
{
    if (!decider.showsPrompts()) {
        return;
    }
    decider.activate();
    // The prompt runs its own event loop: what it answers is acted on by id,
    // and the decision itself reads the service's list again.
    switch (ask(approval)) {
    case Choice::approve:
        decider.decideApproval(approval.id, true);
        break;
    case Choice::deny:
        decider.decideApproval(approval.id, false);
        break;
    case Choice::openSpec:
        decider.openRequestNote(approval.noteId);
        break;
    case Choice::later:
        break;
    }
}

} // namespace vx::ApprovalPrompt
