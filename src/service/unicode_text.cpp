/*
 * Classifies single UTF-16 units and trims text with those classifiers. Trimming copies nothing:
 * the view returned points into the caller's text, which must outlive it.
 */
#include "service/unicode_text.h"

namespace vx::text {

bool isWhiteSpace(QChar c)
{
    // QChar::isSpace is exactly White_Space: the separator categories plus
    // U+0009..U+000D and U+0085.
    return c.isSpace();
}

bool isHorizontalSpace(QChar c)
{
    // The tab is a control character, not a Separator_Space, so it has to be named separately.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringView trimmed(QStringView text, bool (*isTrimmed)(QChar))
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin])) {
        ++begin;
    }
    // Stopping at begin makes text of nothing but trimmed characters an empty view, not one of
    // negative length.
    while (end > begin && isTrimmed(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QStringView trimmedWhiteSpace(QStringView text)
{
    return trimmed(text, isWhiteSpace);
}

QStringView trimmedHorizontalSpace(QStringView text)
{
    return trimmed(text, isHorizontalSpace);
}

} // namespace vx::text
