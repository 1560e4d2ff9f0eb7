#pragma once

#include <QString>

class QMessageBox;

namespace vx {

// A message box whose text is shown exactly as written: never read as rich
// text, so text from the service or a peer cannot bring links or markup
// into it. Deleted when closed.
QMessageBox *plainMessageBox(const QString &text);
// The same for a box made elsewhere, once its texts are set (the
// informative text included).
void showAsPlainText(QMessageBox &box);

} // namespace vx
