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
    // The text and the informative text have labels of their own that open
    // links; the informative one, made with its text, reads it as automatic
    // text.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto *label = box.findChild<QLabel *>(QLatin1String(name))) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
}

} // namespace vx
