#pragma once

#include <QString>
#include <QStringView>

// The few Unicode character classes the text rules of notes rely on. Every
// character in these classes lies in the Basic Multilingual Plane, so testing
// UTF-16 code units one by one is exact: a surrogate is never white space.
namespace vx::text {

// The Unicode White_Space property (spaces, tabs, line breaks, NEL, the
// separators of categories Zs, Zl and Zp).
bool isWhiteSpace(QChar c);
// Horizontal white space: category Zs and the tab.
bool isHorizontalSpace(QChar c);
// A line-break character: LF, VT, FF, CR, NEL, U+2028 and U+2029.
bool isLineBreak(QChar c);

// `text` without the characters `isTrimmed` accepts at either end.
QStringView trimmed(QStringView text, bool (*isTrimmed)(QChar));
// `text` without white space (line breaks included) at either end.
QStringView trimmedWhiteSpace(QStringView text);
// `text` without horizontal white space at either end.
QStringView trimmedHorizontalSpace(QStringView text);

} // namespace vx::text
