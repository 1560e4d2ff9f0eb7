/*
 * Cuts a live transcript into words numbered by position and packs word boxes into wrapped lines.
 * The packing is one pass that stores nothing in the flow, so measuring a width and placing the
 * words give the same result.
 */
#include "speech/transcript_flow.h"

#include <algorithm>

namespace vx {

QList<TranscriptWord> transcriptWords(const QString &display, const QString &stable)
{
    const qsizetype settled = stable.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    const QStringList pieces = display.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<TranscriptWord> words;
    words.reserve(pieces.size());
    for (int i = 0; i < pieces.size(); ++i) {
        words.append({i, pieces[i], i < settled});
    }
    return words;
}

TranscriptFlow::Arrangement TranscriptFlow::arrange(const QList<QSizeF> &words, double width) const
{
    Arrangement result;
    result.origins.reserve(words.size());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    double widest = 0;
    for (const QSizeF &word : words) {
        // With width 100 and spacing 6, words 40, 50 and 30 wide start at 0 and 46, then on a new
        // line because 102 + 30 exceeds 100. `widest` is 96: the gap after a line's last word is
        // not counted.
        if (x > 0 && x + word.width() > width) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        result.origins.append(QPointF(x, y));
        x += word.width() + spacing;
        widest = std::max(widest, result.origins.last().x() + word.width());
        lineHeight = std::max(lineHeight, word.height());
    }
    if (!words.isEmpty()) {
        result.size = QSizeF(std::min(width, widest), y + lineHeight);
    }
    return result;
}

QSizeF TranscriptFlow::sizeThatFits(const QList<QSizeF> &words, std::optional<double> proposedWidth) const
{
    return arrange(words, std::min(proposedWidth.value_or(maxWidth), maxWidth)).size;
}

} // namespace vx
