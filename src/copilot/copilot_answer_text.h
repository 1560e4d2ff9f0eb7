#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace vx {

// The copilot's answers as the panel shows them: plain text with light
// Markdown habits cut into paragraphs, bulleted and numbered items (levels 0
// and 1) by simple line rules, and each block's inline emphasis, strong
// emphasis, code and links turned into the rich text a text item shows.
// The text is the service's and is shown as it is, never looked up as a
// translation key.
namespace CopilotAnswerText {

struct Block {
    enum class Kind { text, bullet, numbered };
    Kind kind = Kind::text;
    QString text;
    // The digits with their "." or ")"; only for numbered items.
    QString marker;
    int level = 0;

    bool operator==(const Block &) const = default;
};

// The blocks of an answer, in order. Lines end at "\n" or "\r\n". Fenced
// code joins the paragraph open at the time; items have no continuation
// lines.
QList<Block> blocks(const QString &answer);

// The rich text of one block's text: HTML-escaped, line breaks and runs of
// spaces kept, with **strong**/__strong__, *emphasis*/_emphasis_, `code`
// and [links](address). Only http and https addresses become links; any
// other link shows its label as text.
QString inlineHtml(const QString &text);

// The rich text of a paragraph block: its fenced code (fence lines
// included) as code, shown as it is; the rest as inlineHtml.
QString paragraphHtml(const QString &paragraph);

// Whether an address from an answer may be opened: http or https with a host.
bool opensLink(const QUrl &url);

} // namespace CopilotAnswerText

} // namespace vx
