#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace vx {

// The application's warning: the message, the informative text under it and
// one button to dismiss it, in a window titled with the application's name
// (object name "alert").
std::unique_ptr<QMessageBox> makeAlertBox(const QString &message, const QString &informative);

} // namespace vx
