#pragma once

#include <QString>
#include <QStringView>

namespace vx {

// The longest title a note takes, in Unicode scalars.
inline constexpr qsizetype kMaxTitleScalars = 200;

// A title as the service stores it: runs of white space (any character with
// the Unicode White_Space property) become one space, none at either end, and
// at most the first 200 scalars are kept.
QString cleanTitle(QStringView title);

// Text equality as users see it: a composed and a decomposed accent are the
// same text.
bool sameText(const QString &a, const QString &b);

} // namespace vx
