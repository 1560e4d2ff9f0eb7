#include "application/alert_box.h"

#include <QMessageBox>

namespace vx {

std::unique_ptr<QMessageBox> makeAlertBox(const QString &message, const QString &informative)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vellumix"), message,
                                             QMessageBox::Ok);
    box->setObjectName(QStringLiteral("alert"));
    box->setInformativeText(informative);
    return box;
}

} // namespace vx
