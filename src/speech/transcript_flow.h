#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vx {

// One word of a live transcript, identified by its position: a word the
// recogniser rewrites in place keeps its identity.
struct TranscriptWord {
    int index = 0;
    QString text;
    bool isStable = false;

    bool operator==(const TranscriptWord &) const = default;
};

// The words of `display` (split at spaces, empty pieces dropped); the first
// n are settled, n being the number of words of `stable`. Only the count of
// settled words matters, not their text.
QList<TranscriptWord> transcriptWords(const QString &display, const QString &stable);

// The wrapping flow of a transcript's words: left to right, a new line when
// the next word would run past the width. A word wider than the width on an
// empty line stays there.
struct TranscriptFlow {
    double spacing = 6;
    double lineSpacing = 4;
    double maxWidth = 0;

    struct Arrangement {
        QList<QPointF> origins;
        QSizeF size{0, 0};
    };

    // Places words of the given ideal sizes in `width`. The size is the
    // widest right edge (at most `width`) by the bottom of the last line;
    // no words give a zero size.
    Arrangement arrange(const QList<QSizeF> &words, double width) const;
    // The size for a proposed width (none: `maxWidth`), never wider than
    // `maxWidth`.
    QSizeF sizeThatFits(const QList<QSizeF> &words, std::optional<double> proposedWidth) const;
};

} // namespace vx
