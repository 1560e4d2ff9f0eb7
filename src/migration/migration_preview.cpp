/*
 * Turns marked-up text into display-ready pieces in stages that the caller chains. blocks() splits
 * the text, trims each line and lets classify() drop or tag it; attributed() cuts one line into
 * plain and chip runs; richText() joins runs into escaped HTML. No stage keeps state or calls the
 * next, so a caller can send some blocks through the last two and leave others as they are.
 */
#include "migration/migration_preview.h"

#include "platform/characters.h"

#include <QStringList>

namespace vx {

namespace {

using Block = MigrationPreview::Block;
using Run = MigrationPreview::Run;

// Tab and the Unicode space separators; line breaks are not horizontal.
bool isHorizontalSpace(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin))) {
        ++begin;
    }
    // Stopping at begin gives a text of nothing but spaces an empty result, which classify() then
    // drops.
    while (end > begin && isHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// Prefixes are compared character by character as a reader sees them: a
// space carrying a combining mark is not a space.
bool beginsWith(const QString &text, const QString &prefix)
{
    return Characters::left(text, Characters::count(prefix)) == prefix;
}

// Relies on beginsWith() having succeeded for the same pair; otherwise it would cut the same
// number of characters off unrelated text.
QString afterPrefix(const QString &text, const QString &prefix)
{
    return text.mid(Characters::left(text, Characters::count(prefix)).size());
}

std::optional<Block> classify(const QString &line)
{
    // The plain bullet comes last because it also begins the three task marks: "- [x] Pão" must
    // become "● Pão", and with "- " tried first it would become "• [x] Pão".
    static const QList<std::pair<QString, QString>> kMarks{
        {QStringLiteral("- [ ] "), QStringLiteral("○ ")},
        {QStringLiteral("- [/] "), QStringLiteral("◐ ")},
        {QStringLiteral("- [x] "), QStringLiteral("● ")},
        {QStringLiteral("- "), QStringLiteral("• ")},
    };
    if (beginsWith(line, QStringLiteral("## "))) {
        return Block{Block::Kind::heading, afterPrefix(line, QStringLiteral("## "))};
    }
    if (beginsWith(line, QStringLiteral("# "))) {
        return Block{Block::Kind::title, afterPrefix(line, QStringLiteral("# "))};
    }
    // The rule must match the whole line, so "----" goes on as ordinary text.
    if (line == QLatin1String("---") || beginsWith(line, QStringLiteral("<!--")) || line.isEmpty()) {
        return std::nullopt;
    }
    for (const auto &[mark, symbol] : kMarks) {
        if (beginsWith(line, mark)) {
            return Block{Block::Kind::line, symbol + afterPrefix(line, mark)};
        }
    }
    return Block{Block::Kind::line, line};
}

// Keeps two rules for the list: no empty plain run, and no two plain runs in a row. "Oi {{@Ana}}!"
// therefore ends as the single run "Oi Ana!".
void appendPlain(QList<Run> &runs, const QString &text)
{
    if (text.isEmpty()) {
        return;
    }
    if (!runs.isEmpty() && !runs.last().chip) {
        runs.last().text += text;
    } else {
        runs.append({text, false});
    }
}

// What a reference between the braces shows.
void appendReference(QList<Run> &runs, const QString &reference)
{
    const QString note = QStringLiteral("nota:");
    // Without a bar, "nota:7" falls through to the colon case and shows "7" as plain text. Empty
    // pieces are skipped, so "nota:7||Feira" still gives the title "Feira".
    if (reference.startsWith(note) && reference.contains(QLatin1Char('|'))) {
        const QString afterBar = reference.mid(reference.indexOf(QLatin1Char('|')) + 1);
        const QStringList pieces = afterBar.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        const QString title = pieces.isEmpty() ? QString() : pieces.first();
        runs.append({QLatin1Char(' ') + title + QLatin1Char(' '), true});
    } else if (reference.startsWith(QLatin1Char('@'))) {
        // Tested before the colon, so "@a:b" shows "a:b" and not "b".
        appendPlain(runs, reference.mid(1));
    } else if (const qsizetype colon = reference.indexOf(QLatin1Char(':')); colon >= 0) {
        appendPlain(runs, reference.mid(colon + 1));
    }
}

} // namespace

QList<Block> MigrationPreview::blocks(const QString &markdown)
{
    QList<Block> blocks;
    for (const QString &piece : markdown.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const auto block = classify(trimmedHorizontally(piece))) {
            blocks.append(*block);
        }
    }
    return blocks;
}

QList<Run> MigrationPreview::attributed(const QString &line)
{
    const QString open = QStringLiteral("{{");
    const QString close = QStringLiteral("}}");
    QList<Run> runs;
    qsizetype cursor = 0;
    while (true) {
        const qsizetype start = line.indexOf(open, cursor);
        if (start < 0) {
            break;
        }
        // An opening without a closing ends the loop, and the braces stay visible as part of the
        // tail.
        const qsizetype end = line.indexOf(close, start + open.size());
        if (end < 0) {
            break;
        }
        // In "Ver {{nota:7|Feira}} hoje" start is 4 and end is 18, so "Ver " goes in first, then
        // the 12 characters from 6, and the cursor moves to 20 for " hoje".
        appendPlain(runs, line.mid(cursor, start - cursor));
        appendReference(runs, line.mid(start + open.size(), end - start - open.size()));
        cursor = end + close.size();
    }
    appendPlain(runs, line.mid(cursor));
    return runs;
}

QString MigrationPreview::richText(const QList<Run> &runs)
{
    // Without pre-wrap, HTML would collapse repeated spaces and could lose the ones that pad a
    // chip's title.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Run &run : runs) {
        if (run.chip) {
            html += QStringLiteral("<span style=\"font-size:11.5px; font-weight:500; "
                                   "background-color:rgba(255,255,255,60%);\">")
                + run.text.toHtmlEscaped() + QStringLiteral("</span>");
        } else {
            html += run.text.toHtmlEscaped();
        }
    }
    return html + QStringLiteral("</span>");
}

} // namespace vx
