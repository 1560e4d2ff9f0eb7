/*
 * Checks how preview text is split into lines, how task markers on those lines are read and
 * counted, and how a note's title is replaced inside its preview. Text goes through
 * PreviewLine::parse, whose lines feed TaskCounts::fromLines; previewRenamed works on the note's
 * raw preview instead. The last test runs the same parse and count path over examples from a JSON
 * fixture, to keep the counts in step with those recorded there.
 */
#include "service/note.h"
#include "service/preview_line.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vx;

namespace {

// An empty task optional means the line has no marker at all, which is a different value from a
// task that is not done.
PreviewLine plain(const char16_t *text, bool indented = false)
{
    return {QString::fromUtf16(text), std::nullopt, false, indented};
}

PreviewLine open(const char16_t *text, bool indented = false)
{
    return {QString::fromUtf16(text), false, false, indented};
}

PreviewLine done(const char16_t *text, bool indented = false)
{
    return {QString::fromUtf16(text), true, false, indented};
}

// A task in progress is stored as not done with the doing flag set, so code that looks at the task
// value alone sees it as open.
PreviewLine doing(const char16_t *text, bool indented = false)
{
    return {QString::fromUtf16(text), false, true, indented};
}

} // namespace

namespace vx {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// PreviewLine. It prints "absent" and "false" apart because those two task values compare unequal.
void PrintTo(const PreviewLine &line, std::ostream *out)
{
    *out << "{\"" << line.text.toStdString() << "\" task="
         << (line.task ? (*line.task ? "true" : "false") : "absent") << " doing=" << line.doing
         << " indented=" << line.indented << "}";
}
} // namespace vx

TEST(PreviewLineParse, Table)
{
    // For "  [x] pão" the leading spaces set indented, trimming leaves "[x] pão", and removing the
    // marker with one space gives a done line "pão". Exactly one space belongs to the marker: "[ ]
    // leite" keeps its second space, and "[x]leite", having none, stays plain text.
    const struct {
        const char16_t *preview;
        QList<PreviewLine> lines;
    } cases[] = {
        {u"", {}},
        {u" \n\t\n\u3000\r\n  ", {}},
        {u"Compras", {plain(u"Compras")}},
        {u"  Compras  ", {plain(u"Compras", true)}},
        {u"[ ] leite", {open(u"leite")}},
        {u"  [x] pão", {done(u"pão", true)}},
        {u"[X] café", {done(u"café")}},
        {u"[/] ovos", {doing(u"ovos")}},
        // The marker alone loses its trailing space and is plain text.
        {u"[ ] ", {plain(u"[ ]")}},
        {u"[ ]  leite", {open(u" leite")}},
        {u"[x]leite", {plain(u"[x]leite")}},
        {u"[o] leite", {plain(u"[o] leite")}},
        // A tab or a no-break space indents and is trimmed.
        {u"\t[ ] a", {open(u"a", true)}},
        {u"\u00A0b\u00A0", {plain(u"b", true)}},
        // Every line-break character splits; empty pieces are dropped.
        {u"a\nb\rc\r\nd\u000Be\u000Cf\u0085g\u2028h\u2029i",
         {plain(u"a"), plain(u"b"), plain(u"c"), plain(u"d"), plain(u"e"), plain(u"f"), plain(u"g"), plain(u"h"),
          plain(u"i")}},
        {u"\n\nTítulo\n\n\n[ ] x\n", {plain(u"Título"), open(u"x")}},
        // Characters outside the Basic Multilingual Plane pass through whole.
        {u"[ ] \U0001F600 feliz", {open(u"\U0001F600 feliz")}},
        // A zero-width space is not white space.
        {u"\u200B[ ] x", {plain(u"\u200B[ ] x")}},
    };
    for (const auto &test : cases) {
        const QString preview = QString::fromUtf16(test.preview);
        EXPECT_EQ(PreviewLine::parse(preview), test.lines) << preview.toStdString();
    }
}

TEST(PreviewLineParse, AbsentTaskDiffersFromOpenTask)
{
    EXPECT_NE(plain(u"a"), open(u"a"));
    // Both lines hold a task value of false, so the doing flag alone tells them apart.
    EXPECT_NE(open(u"a"), doing(u"a"));
}

TEST(TaskCountsFromLines, CountsTopLevelTasksOnly)
{
    const struct {
        const char16_t *preview;
        TaskCounts counts;
    } cases[] = {
        {u"", {0, 0, 0}},
        {u"[ ] a\n[x] b\n[/] c\n  [ ] d\nplain", {1, 1, 1}},
        {u"[X] a\n[x] b\n\t[x] c", {0, 0, 2}},
        {u"[ ] \n[/]x\n  [/] y", {0, 0, 0}},
        {u"[/] a\n[/] b\n[ ] c", {1, 2, 0}},
    };
    for (const auto &test : cases) {
        const QString preview = QString::fromUtf16(test.preview);
        EXPECT_EQ(TaskCounts::fromLines(PreviewLine::parse(preview)), test.counts) << preview.toStdString();
    }
}

TEST(NotePreviewRenamed, Table)
{
    // For a plain note the new title replaces the text of the first line that has any, keeping
    // blank lines before it, its indentation and its marker. So "\n  [x] feito\nfim" becomes "\n
    // [x] Mercado\nfim". With no such line, or for a board, the title becomes the whole preview.
    const struct {
        NoteKind kind;
        const char16_t *preview;
        const char16_t *renamed;
    } cases[] = {
        {NoteKind::note, u"Compras\n[ ] leite", u"Mercado\n[ ] leite"},
        {NoteKind::note, u"\n  [x] feito\nfim", u"\n  [x] Mercado\nfim"},
        {NoteKind::note, u"\t[/] antigo texto", u"\t[/] Mercado"},
        {NoteKind::note, u"[X] a\n[ ] b", u"[X] Mercado\n[ ] b"},
        {NoteKind::note, u"   \n\u00A0velho\n\n", u"   \n\u00A0Mercado\n\n"},
        // The marker alone is a line with text; its marker stays.
        {NoteKind::note, u"[ ] ", u"[ ] Mercado"},
        {NoteKind::note, u"", u"Mercado"},
        {NoteKind::note, u"  \n\t\n", u"Mercado"},
        {NoteKind::board, u"Quadro\nmais", u"Mercado"},
    };
    for (const auto &test : cases) {
        Note note;
        note.kind = test.kind;
        note.preview = QString::fromUtf16(test.preview);
        EXPECT_EQ(note.previewRenamed("Mercado"), QString::fromUtf16(test.renamed)) << note.preview.toStdString();
    }
}

// The page writes these previews (the page's own tests check the same
// file): counting the tasks of its preview text gives what the page counts
// in the document.
TEST(TaskCounts, OfThePagesPreviewsAreThePagesCounts)
{
    // The path is joined at compile time from a source directory macro, so the test does not
    // depend on the working directory.
    QFile file(QStringLiteral(VX_SOURCE_DIR "/tests/fixtures/bridge/previews.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    // Unparsable JSON gives an empty array, and without this check the loop would then pass with
    // nothing tested.
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue &value : cases) {
        const QJsonObject example = value.toObject();
        SCOPED_TRACE(example.value(QStringLiteral("name")).toString().toStdString());
        const QJsonObject counts = example.value(QStringLiteral("counts")).toObject();
        const TaskCounts expected{counts.value(QStringLiteral("todo")).toInteger(),
                                  counts.value(QStringLiteral("doing")).toInteger(),
                                  counts.value(QStringLiteral("done")).toInteger()};
        EXPECT_EQ(TaskCounts::fromLines(PreviewLine::parse(example.value(QStringLiteral("preview")).toString())),
                  expected);
    }
}
