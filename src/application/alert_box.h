#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace vx {

// The application's warning: the message, the informative text under it and
// one button to dismiss it, in a window titled with the application's name
// (object name "alert").
std::unique_ptr<QMessageBox> makeAlertBox(const QString &message, const QString &informative);
// The same warning asking a question: the destructive button first, then the
// cancel button (the default, and Escape). The box is not shown yet.
std::unique_ptr<QMessageBox> makeConfirmBox(const QString &message, const QString &informative,
                                            const QString &destructive, const QString &cancel);
// Runs that box modally; true when the destructive button ended it.
bool confirmInAlertBox(const QString &message, const QString &informative, const QString &destructive,
                       const QString &cancel);

} // namespace vx
