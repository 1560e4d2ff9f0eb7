/*
 * Splits a note's preview into lines, recognises task markers and tallies the tasks.
 * PreviewLine::parse cuts the text at line breaks and hands each non-empty piece to parseLine,
 * which may reject it; TaskCounts::fromLines then works on the resulting list.
 */
#include "service/preview_line.h"

#include "service/unicode_text.h"

namespace vx {

namespace {

// Each marker is four UTF-16 units long: two brackets, the character between them and a space.
constexpr qsizetype kMarkerLength = 4;

std::optional<PreviewLine> parseLine(QStringView piece)
{
    PreviewLine line;
    // Must look at the untrimmed piece, since trimming removes the evidence. front() needs a
    // non-empty piece, which takePiece guarantees.
    line.indented = text::isWhiteSpace(piece.front());
    const QStringView trimmed = text::trimmedHorizontalSpace(piece);

    // The order of these tests is part of the rule.
    if (trimmed.startsWith(u"[ ] ")) {
        line.task = false;
    } else if (trimmed.startsWith(u"[x] ") || trimmed.startsWith(u"[X] ")) {
        line.task = true;
    } else if (trimmed.startsWith(u"[/] ")) {
        line.task = false;
        line.doing = true;
    }

    // Tests whether `task` is present, not its value, so open tasks lose their marker too: "[ ]
    // Milk" becomes "Milk".
    if (line.task) {
        line.text = trimmed.mid(kMarkerLength).toString();
    } else if (!trimmed.isEmpty()) {
        line.text = trimmed.toString();
    } else {
        return std::nullopt;
    }
    return line;
}

} // namespace

QList<PreviewLine> PreviewLine::parse(QStringView preview)
{
    QList<PreviewLine> lines;
    qsizetype start = 0;
    const auto takePiece = [&](qsizetype end) {
        if (end > start) {
            if (auto line = parseLine(preview.mid(start, end - start))) {
                lines.append(std::move(*line));
            }
        }
    };
    for (qsizetype i = 0; i < preview.size(); ++i) {
        if (text::isLineBreak(preview[i])) {
            takePiece(i);
            start = i + 1;
        }
    }
    // The last line has no break after it to trigger the call in the loop.
    takePiece(preview.size());
    return lines;
}

TaskCounts TaskCounts::fromLines(const QList<PreviewLine> &lines)
{
    TaskCounts counts;
    for (const PreviewLine &line : lines) {
        if (!line.task || line.indented) {
            continue;
        }
        if (*line.task) {
            ++counts.done;
        } else if (line.doing) {
            ++counts.doing;
        } else {
            ++counts.todo;
        }
    }
    return counts;
}

} // namespace vx
