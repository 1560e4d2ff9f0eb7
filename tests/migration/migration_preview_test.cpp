/*
 * Checks the three steps that turn a note's text into a preview, mostly through tables of input
 * and expected output. blocks cuts the markdown into titles, headings and lines, attributed
 * resolves the {{…}} references of one line into plain runs and chips, and richText makes escaped
 * HTML of such runs. The small helpers build the expected values from UTF-8 literals.
 */
#include "migration/migration_preview.h"

#include <gtest/gtest.h>

using namespace vx;
using Block = MigrationPreview::Block;
using TextRun = MigrationPreview::Run;

namespace {

Block title(const char *text)
{
    return {Block::Kind::title, QString::fromUtf8(text)};
}
Block heading(const char *text)
{
    return {Block::Kind::heading, QString::fromUtf8(text)};
}
Block line(const char *text)
{
    return {Block::Kind::line, QString::fromUtf8(text)};
}
TextRun plain(const char *text)
{
    return {QString::fromUtf8(text), false};
}
TextRun chip(const char *text)
{
    return {QString::fromUtf8(text), true};
}

} // namespace

TEST(MigrationPreview, BlocksReadTheSmallMarkdownSubset)
{
    // Lines are trimmed before their marker is read, so "# " shrinks to "#" and stays a line. A
    // marker takes exactly one space: "#  Casa" keeps the second. In the last case the accent
    // combines with the space, so no marker is seen. A comment hides only the line it starts on.
    const struct Case {
        const char *markdown;
        QList<Block> blocks;
    } cases[] = {
        {"", {}},
        {"   ## Tarefas", {heading("Tarefas")}},
        {"\t# Casa\u00A0", {title("Casa")}},
        {"#  Casa", {title(" Casa")}},
        {"# ", {line("#")}},
        {"##Sem espaço", {line("##Sem espaço")}},
        {"### Três", {line("### Três")}},
        {"---", {}},
        {"----", {line("----")}},
        {"<!-- comentário\ncontinua -->", {line("continua -->")}},
        {"um\n\n\n   \ndois", {line("um"), line("dois")}},
        {"- [ ] comprar", {line("○ comprar")}},
        {"- [/] pintar", {line("◐ pintar")}},
        {"- [x] feito", {line("● feito")}},
        {"- [X] feito", {line("• [X] feito")}},
        {"- item", {line("• item")}},
        {"* estrela\n1. um", {line("* estrela"), line("1. um")}},
        {"-  dois espaços", {line("•  dois espaços")}},
        {"# \u0301x", {line("# \u0301x")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MigrationPreview::blocks(QString::fromUtf8(c.markdown)), c.blocks) << c.markdown;
    }
}

TEST(MigrationPreview, ReferencesBecomeChipsNamesAndValues)
{
    // A chip's title gets one space on each side, so an empty title gives two spaces. Neighbouring
    // plain text joins into one run: "{{prazo:amanhã}}!" gives "amanhã!". An unclosed reference
    // stays as typed, while a closed one with neither colon nor @ vanishes.
    const struct Case {
        const char *line;
        QList<TextRun> runs;
    } cases[] = {
        {"sem nada", {plain("sem nada")}},
        {"veja {{nota:n1|Compras}} hoje", {plain("veja "), chip(" Compras "), plain(" hoje")}},
        {"{{nota:n1}}", {plain("n1")}},
        {"{{nota:n1|}}", {chip("  ")}},
        {"{{nota:n1||Compras|extra}}", {chip(" Compras ")}},
        {"com {{@Ana}}", {plain("com Ana")}},
        {"{{prazo:amanhã}}!", {plain("amanhã!")}},
        {"a{{semdois}}b", {plain("ab")}},
        {"a{{}}b", {plain("ab")}},
        {"aberto {{nota:n1|x", {plain("aberto {{nota:n1|x")}},
        {"}} antes {{@b}}", {plain("}} antes b")}},
        {"{{@a}}{{nota:n|T}}{{x:y}}", {plain("a"), chip(" T "), plain("y")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MigrationPreview::attributed(QString::fromUtf8(c.line)), c.runs) << c.line;
    }
}

TEST(MigrationPreview, RichTextEscapesTheTextAndKeepsSpaces)
{
    const QString html = MigrationPreview::richText({plain("<b>a</b>  "), chip(" T&C ")});
    // The two trailing spaces must still be there; HTML would collapse them without the pre-wrap
    // checked below.
    EXPECT_TRUE(html.contains("&lt;b&gt;a&lt;/b&gt;  ")) << html.toStdString();
    EXPECT_TRUE(html.contains("> T&amp;C </span>")) << html.toStdString();
    EXPECT_TRUE(html.contains("white-space:pre-wrap"));
}
