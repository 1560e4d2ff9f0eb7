/*
 * Joins parts with "/" and percent-encodes the outside ones. A bad segment only marks the path
 * invalid; building goes on, so chained calls still work.
 */
#include "service/api_path.h"

#include <QUrl>

namespace vx {

void APIPath::append(const QByteArray &part)
{
    if (!m_encoded.isEmpty()) {
        m_encoded += '/';
    }
    m_encoded += part;
}

APIPath &APIPath::fixed(const char *part)
{
    append(QByteArray(part));
    return *this;
}

APIPath &APIPath::id(const QString &segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
        m_valid = false;
    }
    append(QUrl::toPercentEncoding(segment));
    return *this;
}

APIPath &APIPath::segments(const QString &key)
{
    // Empty pieces are kept by split, so "a//b" makes the path invalid.
    for (const QString &segment : key.split(QLatin1Char('/'))) {
        id(segment);
    }
    return *this;
}

} // namespace vx
