#include "application/plain_message_box.h"

#include <QLabel>
#include <QMessageBox>

namespace vx {

QMessageBox *plainMessageBox(const QString &text)
{
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    showAsPlainText(*box);
    return box;
}

void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The informative text has a label of its own, made with the text, that
    // reads it as automatic text and opens links.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace vx
