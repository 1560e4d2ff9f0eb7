#include "assistant/approval_prompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>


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

namespace {

const char *const kChoiceProperty = "approvalChoice";

} // namespace

QString stickyLine(const QString &noteTitle)
{
    if (noteTitle.isEmpty()) {
        return {};
    }
    //: Under the approval prompt's title: the sticky the assistant's request is for
    return QCoreApplication::translate("Approvals", "No sticky “%1”").arg(noteTitle);
}

std::unique_ptr<QMessageBox> box(const AgentApproval &approval, const QString &noteTitle, QWidget *parent)
{
    auto prompt = std::make_unique<QMessageBox>(parent);
    prompt->setIcon(QMessageBox::Information);
    prompt->setWindowTitle(title(approval));
    const QString sticky = stickyLine(noteTitle);
    prompt->setText(sticky.isEmpty() ? title(approval) : title(approval) + QLatin1Char('\n') + sticky);
    prompt->setInformativeText(approval.text);
    prompt->setTextFormat(Qt::PlainText);
    for (const Choice choice : choices(approval)) {
        // One role for all keeps the buttons in their order; each of the
        // three answers has its first letter as a mnemonic.
        const QString text = choice == Choice::openSpec ? label(choice) : QLatin1Char('&') + label(choice);
        QPushButton *button = prompt->addButton(text, QMessageBox::ActionRole);
        button->setProperty(kChoiceProperty, int(choice));
        if (choice == Choice::approve) {
            prompt->setDefaultButton(button);
        } else if (choice == Choice::later) {
            prompt->setEscapeButton(button);
        }
    }
    prompt->setWindowFlag(Qt::WindowStaysOnTopHint);
    return prompt;
}

Choice ask(const AgentApproval &approval, const QString &noteTitle, QWidget *parent)
{
    const std::unique_ptr<QMessageBox> prompt = box(approval, noteTitle, parent);
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    prompt->exec();
    const QAbstractButton *pressed = prompt->clickedButton();
    if (!pressed || !pressed->property(kChoiceProperty).isValid()) {
        return Choice::later;
    }
    return Choice(pressed->property(kChoiceProperty).toInt());
}

void present(const AgentApproval &approval, ApprovalDecider &decider)
{
    if (!decider.showsPrompts()) {
        return;
    }
    decider.activate();
    // The prompt runs its own event loop: what it answers is acted on by id,
    // and the decision itself reads the service's list again.
    switch (ask(approval, decider.noteTitle(approval.noteId))) {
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
