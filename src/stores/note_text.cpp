/*
 * Brings titles to one stored form, collapsing white space before cutting to length, and compares
 * texts regardless of how accents are composed.
 */
#include "stores/note_text.h"

#include "service/unicode_text.h"

namespace vx {

QString cleanTitle(QStringView title)
{
    QString joined;
    joined.reserve(title.size());
    qsizetype index = 0;
    while (index < title.size()) {
        while (index < title.size() && text::isWhiteSpace(title[index])) {
            ++index;
        }
        const qsizetype start = index;
        while (index < title.size() && !text::isWhiteSpace(title[index])) {
            ++index;
        }
        // After trailing white space start is already the end of the title, so neither a word nor
        // a space is appended.
        if (index > start) {
            if (!joined.isEmpty()) {
                joined.append(u' ');
            }
            joined.append(title.mid(start, index - start));
        }
    }

    // Cut after the 200th scalar; a surrogate pair is one scalar.
    qsizetype scalars = 0;
    qsizetype end = 0;
    while (end < joined.size() && scalars < kMaxTitleScalars) {
        // An unpaired surrogate counts as one scalar by itself, and the cut never splits a pair.
        const bool pair = joined[end].isHighSurrogate() && end + 1 < joined.size() && joined[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
        ++scalars;
    }
    joined.truncate(end);
    return joined;
}

bool sameText(const QString &a, const QString &b)
{
    if (a == b) {
        return true;
    }
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace vx
