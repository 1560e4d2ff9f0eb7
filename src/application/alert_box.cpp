/*
 * Builds the application's warning boxes and runs the confirming one. makeAlertBox and
 * makeConfirmBox hand an unshown box to the caller, who owns it; confirmInAlertBox builds its own,
 * blocks in exec and destroys it on return.
 */
#include "application/alert_box.h"

#include "application/plain_message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace vx {

std::unique_ptr<QMessageBox> makeAlertBox(const QString &message, const QString &informative)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vellumix"), message,
                                             QMessageBox::Ok);
    box->setObjectName(QStringLiteral("alert"));
    box->setInformativeText(informative);
    showAsPlainText(*box);
    return box;
}

std::unique_ptr<QMessageBox> makeConfirmBox(const QString &message, const QString &informative,
                                            const QString &destructive, const QString &cancel)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vellumix"), message,
                                             QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("alert"));
    box->setInformativeText(informative);
    box->addButton(destructive, QMessageBox::DestructiveRole);
    QPushButton *keep = box->addButton(cancel, QMessageBox::RejectRole);
    // Enter and Escape both land on the cancel button, so the destructive action takes a
    // deliberate choice.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    showAsPlainText(*box);
    return box;
}

bool confirmInAlertBox(const QString &message, const QString &informative, const QString &destructive,
                       const QString &cancel)
{
    const std::unique_ptr<QMessageBox> box = makeConfirmBox(message, informative, destructive, cancel);
    box->exec();
    // The answer comes from the clicked button's role, since exec's return value does not identify
    // custom buttons in a documented way.
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace vx
