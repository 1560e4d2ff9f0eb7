#include "assistant/approval_prompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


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

std::unique_ptr<QDialog> box(const AgentApproval &approval, QWidget *parent)
{
    auto prompt = std::make_unique<QDialog>(parent);
    prompt->setWindowTitle(title(approval));
    auto *layout = new QVBoxLayout(prompt.get());

    auto *heading = new QLabel(title(approval), prompt.get());
    heading->setObjectName(QStringLiteral("approvalTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    // What would run, character for character: markup in it stays text, so
    // nothing can be hidden in tiny or invisible type nor open as a link.
    auto *request = new QPlainTextEdit(prompt.get());
    request->setObjectName(QStringLiteral("requestText"));
    request->setPlainText(approval.text);
    request->setReadOnly(true);
    request->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    request->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    request->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    request->setMinimumSize(480, 160);
    layout->addWidget(request, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const Choice choice : choices(approval)) {
        // Each of the three answers has its first letter as a mnemonic.
        const QString text = choice == Choice::openSpec ? label(choice) : QLatin1Char('&') + label(choice);
        auto *button = new QPushButton(text, prompt.get());
        button->setProperty(kChoiceProperty, int(choice));
        button->setAutoDefault(false);
        if (choice == Choice::approve) {
            button->setDefault(true);
        }
        QDialog *dialog = prompt.get();
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice] {
            dialog->setProperty(kChoiceProperty, int(choice));
            dialog->accept();
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    prompt->setWindowFlag(Qt::WindowStaysOnTopHint);
    prompt->resize(560, 320);
    return prompt;
}

std::optional<Choice> choiceOf(const QObject *button)
{
    if (!button || !button->property(kChoiceProperty).isValid()) {
        return std::nullopt;
    }
    return Choice(button->property(kChoiceProperty).toInt());
}

Choice ask(const AgentApproval &approval, QWidget *parent)
{
    const std::unique_ptr<QDialog> prompt = box(approval, parent);
    // Modal from the moment it shows: shown before exec(), it would stay
    // modeless.
    prompt->setWindowModality(Qt::ApplicationModal);
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    // Escape or closing the window answers "Depois".
    if (prompt->exec() != QDialog::Accepted) {
        return Choice::later;
    }
    return choiceOf(prompt.get()).value_or(Choice::later);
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
