#pragma once

#include <QString>
#include <QStringView>

namespace vx {

// Text is counted and cut by user-perceived characters (grapheme clusters):
// an emoji, a flag or a letter with its combining marks is one character, as
// the person reading it sees it. Every "first character", "at most N
// characters" and character count in the application goes through here.
namespace Characters {

// The first character of `text`; empty for empty text.
QString first(QStringView text);
qsizetype count(QStringView text);
// The first `n` characters of `text` (all of it when it has no more).
QString left(QStringView text, qsizetype n);

} // namespace Characters

} // namespace vx
