/*
 * Checks how a copilot answer in light Markdown becomes something to show. An answer is first
 * split by lines into paragraphs, bullets and numbered items; the text of a block is then turned
 * into escaped rich text, with fenced code kept literal inside a paragraph. Links are judged
 * twice, once when the HTML is written and once when an address is about to open. The expected
 * blocks come from small builders, and each table row carries a name or address that is printed on
 * failure.
 */
#include "copilot/copilot_answer_text.h"

#include <gtest/gtest.h>

using namespace vx;
using Block = CopilotAnswerText::Block;
using Kind = Block::Kind;

namespace {

// The literals hold accents and non-Latin digits, so they are read as UTF-8.
Block text(const char *t)
{
    return {Kind::text, QString::fromUtf8(t), {}, 0};
}
Block bullet(const char *t, int level = 0)
{
    return {Kind::bullet, QString::fromUtf8(t), {}, level};
}
// The marker comes first here, as it does in the answer, but the block stores it after the text.
Block numbered(const char *marker, const char *t, int level = 0)
{
    return {Kind::numbered, QString::fromUtf8(t), QString::fromUtf8(marker), level};
}

struct BlocksCase {
    const char *name;
    const char *answer;
    QList<Block> blocks;
};

} // namespace

namespace vx::CopilotAnswerText {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of Block;
// elsewhere a failure would print raw bytes.
void PrintTo(const Block &block, std::ostream *out)
{
    *out << int(block.kind) << ":" << block.marker.toStdString() << ":" << block.text.toStdString() << "@"
         << block.level;
}
} // namespace vx::CopilotAnswerText

TEST(CopilotAnswerTextTest, BlocksFollowTheLineRules)
{
    // A marker needs a space after it, so "7. " is an empty item while "1." is text, and just one
    // space is taken, which leaves " dois" in "1.  dois". Nesting stops at level 1: one space of
    // indent gives 0, two spaces or a tab give 1, and six spaces still give 1. Neighbouring text
    // lines stay in one block with their line feed. Inside a fence neither blank lines nor markers
    // split anything, and an unclosed fence runs to the end.
    const BlocksCase cases[] = {
        {"empty", "", {}},
        {"paragraph then bullets", "Veja:\n\n- um\n- dois", {text("Veja:"), bullet("um"), bullet("dois")}},
        {"star bullet", "* item", {bullet("item")}},
        {"hyphen without space", "-item\n-", {text("-item\n-")}},
        {"empty bullet", "- ", {bullet("")}},
        {"levels", " - a\n  - b\n\t- c\n \t- d\n      - e",
         {bullet("a", 0), bullet("b", 1), bullet("c", 1), bullet("d", 1), bullet("e", 1)}},
        {"a year is an item", "2024. foi bom", {numbered("2024.", "foi bom")}},
        {"parenthesis marker", "3) três", {numbered("3)", "três")}},
        {"decimal is text", "1.5 litro", {text("1.5 litro")}},
        {"marker at the end is text", "1.", {text("1.")}},
        {"dot then letter", "1.a", {text("1.a")}},
        {"empty numbered item", "7. ", {numbered("7.", "")}},
        {"second space kept", "1.  dois", {numbered("1.", " dois")}},
        {"arabic-indic digits are not items", "١. x", {text("١. x")}},
        {"fences take everything",
         "Código:\n```js\nlet a = 1;\n\n- não é item\n```\nfim",
         {text("Código:\n```js\nlet a = 1;\n\n- não é item\n```\nfim")}},
        {"unclosed fence keeps the rest", "```\n- a\n\n1. b", {text("```\n- a\n\n1. b")}},
        {"indented fence", "  ```py\nx\n  ```", {text("  ```py\nx\n  ```")}},
        {"blank line of spaces splits paragraphs", "um\n  dois\n   \ntrês", {text("um\n  dois"), text("três")}},
        {"no continuation lines", "- a\nb", {bullet("a"), text("b")}},
        {"CRLF is one line ending", "Lista:\r\n- um\r\n- dois\r\n", {text("Lista:"), bullet("um"), bullet("dois")}},
        {"trailing line feed", "a\n", {text("a")}},
    };
    for (const BlocksCase &c : cases) {
        EXPECT_EQ(CopilotAnswerText::blocks(QString::fromUtf8(c.answer)), c.blocks) << c.name;
    }
}

TEST(CopilotAnswerTextTest, InlineRunsBecomeEscapedRichText)
{
    struct Case {
        const char *name;
        const char *text;
        const char *html;
    };
    // Code spans win over emphasis, so stars inside backticks stay. Underscores within a word and
    // stars with spaces around them are plain characters. A link whose address is refused keeps
    // only its label, and a quote in the address is enough to refuse it, since it would end the
    // href attribute.
    const Case cases[] = {
        {"plain is escaped", "a < b & \"c\"", "a &lt; b &amp; &quot;c&quot;"},
        {"strong and emphasis", "**forte** e *leve*", "<b>forte</b> e <i>leve</i>"},
        {"underscores", "__forte__ _leve_ snake_case_name", "<b>forte</b> <i>leve</i> snake_case_name"},
        {"nested emphasis", "*a **b** c*", "<i>a <b>b</b> c</i>"},
        {"strong around emphasis", "**a *b* c**", "<b>a <i>b</i> c</b>"},
        {"code keeps stars", "`a*b*c` e *x*", "<code>a*b*c</code> e <i>x</i>"},
        {"code is escaped", "`<b>`", "<code>&lt;b&gt;</code>"},
        {"lonely stars stay", "2 * 3 * 4", "2 * 3 * 4"},
        {"unclosed", "**aberto", "**aberto"},
        {"https link", "[site](https://exemplo.com/a?b=1)",
         "<a href=\"https://exemplo.com/a?b=1\">site</a>"},
        {"javascript link is text", "[clique](javascript:alert(1))", "clique"},
        {"file link is text", "[arquivo](file:///etc/passwd)", "arquivo"},
        {"app link is text", "[abrir](vellumix://note/1)", "abrir"},
        {"link label keeps emphasis", "[*a*](http://x.org)", "<a href=\"http://x.org\"><i>a</i></a>"},
        {"attribute cannot be broken", "[x](https://a.org/\"onmouseover=)", "x"},
        {"parentheses in an address", "[w](https://a.org/x_(y))", "<a href=\"https://a.org/x_(y)\">w</a>"},
        {"line breaks", "um\ndois", "um<br/>dois"},
        {"escaped star", "\\*não\\*", "*não*"},
    };
    // Every result sits in this span; pre-wrap keeps runs of spaces that rich text would otherwise
    // collapse.
    const QString open = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Case &c : cases) {
        EXPECT_EQ(CopilotAnswerText::inlineHtml(QString::fromUtf8(c.text)).toStdString(),
                  (open + QString::fromUtf8(c.html) + QStringLiteral("</span>")).toStdString())
            << c.name;
    }
}

TEST(CopilotAnswerTextTest, FencedCodeInAParagraphIsShownAsItIs)
{
    const QString html = CopilotAnswerText::paragraphHtml(QStringLiteral("Veja *isto*:\n```\na*b*c <x>\n```"));
    EXPECT_TRUE(html.contains(QStringLiteral("Veja <i>isto</i>:"))) << html.toStdString();
    // The fence lines are shown as part of the code, the stars stay, and the angle brackets are
    // escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<code>```<br/>a*b*c &lt;x&gt;<br/>```</code>"))) << html.toStdString();
}

TEST(CopilotAnswerTextTest, OnlyWebAddressesOpen)
{
    const struct {
        const char *url;
        bool opens;
    } cases[] = {
        {"https://exemplo.com", true}, {"HTTP://exemplo.com/x", true}, {"http:///sem-host", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"vellumix://note/1", false},
        {"mailto:a@b.c", false},       {"", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopilotAnswerText::opensLink(QUrl(QString::fromUtf8(c.url))), c.opens) << c.url;
    }
}
