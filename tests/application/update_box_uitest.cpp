/*
 * Checks that text from outside is shown letter by letter in message boxes. Both tests put markup
 * into a box and then look at Qt's own labels inside it, because those decide whether a link is
 * drawn and can be followed.
 */
#include "application/plain_message_box.h"
#include "application/updater.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace vx {
namespace {

// offer() gives no handle to its box, so it is looked for among the visible top-level widgets.
// Returns null when none is shown.
QMessageBox *openBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The offer must return while its box is still open, otherwise the box could not be examined here.
// Under Qt's automatic text format this version would be taken for rich text and appear as a link.
TEST(UpdateBox, ShowsTheFeedsVersionAsTextNeverAsALink)
{
    const QString version = QStringLiteral("<a href=\"file:///tmp/x.desktop\">2.0</a>");
    bool opened = false;
    UpdatePrompt::live()->offer(version, [&] { opened = true; });
    QMessageBox *box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->text().contains(version)) << label->text().toStdString();
    EXPECT_FALSE(label->openExternalLinks());
    EXPECT_FALSE(opened);
    // The callback refers to the local opened, so the box is closed before the test ends.
    box->close();
}

TEST(UpdateBox, AnInformativeTextIsShownAsText)
{
    // The alert of a failed action shows the service's message this way.
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("<b>x</b>"), QMessageBox::Ok);
    box.setInformativeText(QStringLiteral("<a href=\"smb://host/share\">ver</a>"));
    // Qt creates the informative label when its text is first set, so the text has to be there
    // before the label can be changed.
    showAsPlainText(box);
    const QLabel *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_FALSE(informative->openExternalLinks());
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
}

} // namespace
} // namespace vx
