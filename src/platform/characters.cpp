#include "platform/characters.h"

#include <QTextBoundaryFinder>

namespace vx::Characters {

namespace {

// The end (in UTF-16 units) of the first `n` characters, or -1 when the text
// holds fewer; counts them in `found`.
qsizetype endOf(QStringView text, qsizetype n, qsizetype &found)
{
    found = 0;
    if (n <= 0) {
        return 0;
    }
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (boundaries.toNextBoundary() != -1) {
        if (++found == n) {
            return boundaries.position();
        }
    }
    return -1;
}

} // namespace

QString first(QStringView text)
{
    return left(text, 1);
}

qsizetype count(QStringView text)
{
    qsizetype found = 0;
    endOf(text, text.size() + 1, found);
    return found;
}

QString left(QStringView text, qsizetype n)
{
    qsizetype found = 0;
    const qsizetype end = endOf(text, n, found);
    return (end < 0 ? text : text.left(end)).toString();
}

} // namespace vx::Characters
