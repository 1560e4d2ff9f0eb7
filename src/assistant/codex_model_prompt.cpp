/*
 * Builds and runs a small modal dialog with one text field and a save and cancel pair. `ask` owns
 * the dialog that `make` returns, runs it, and reads the text back through the field's object
 * name, the one thing the two functions have to agree on.
 */
#include "assistant/codex_model_prompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vx::CodexModelPrompt {

namespace {

constexpr int kFieldWidth = 260;
constexpr int kFieldHeight = 24;


} // namespace

// The dialog has no parent, so the caller must delete it; the widgets are its children and go with
// it.
QDialog *make(const QString &current)
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QCoreApplication::translate("CodexModelPrompt", "Modelo do Codex"));
    auto *layout = new QVBoxLayout(dialog);

    auto *message = new QLabel(QCoreApplication::translate("CodexModelPrompt", "Modelo do Codex"), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    layout->addWidget(new QLabel(QCoreApplication::translate("CodexModelPrompt", "Deixe vazio para usar o padrão do Codex."), dialog));

    auto *field = new QLineEdit(current, dialog);
    // `ask` looks the field up by this exact name; if the two strings differ, findChild gives null
    // and the read after a save crashes.
    field->setObjectName(QStringLiteral("codexModel"));
    field->setPlaceholderText(QStringLiteral("gpt-5.5-codex"));
    field->setFixedSize(kFieldWidth, kFieldHeight);
    layout->addWidget(field);

    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *save = buttons->addButton(QCoreApplication::translate("CodexModelPrompt", "Salvar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("CodexModelPrompt", "Cancelar"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    field->setFocus();
    return dialog;
}

std::optional<QString> ask(const QString &current)
{
    const std::unique_ptr<QDialog> dialog(make(current));
    if (dialog->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Read while the dialog is still alive. A cleared field comes back as an empty string, not as
    // nullopt, so the caller can tell clearing the model from cancelling.
    return dialog->findChild<QLineEdit *>(QStringLiteral("codexModel"))->text();
}

} // namespace vx::CodexModelPrompt
