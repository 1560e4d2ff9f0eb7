/*
 * Splits a URL with one regular expression, compiled once, and cuts the host out of the authority
 * by hand.
 */
#include "platform/url_parts.h"

#include <QRegularExpression>

namespace vx {

namespace {

// 1 scheme, 2 authority, 3 path, 4 query, 5 fragment. Every text matches.
const QRegularExpression &expression()
{
    static const QRegularExpression parts(
        QStringLiteral(R"(^(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(?:\?([^#]*))?(?:#(.*))?$)"),
        QRegularExpression::DotMatchesEverythingOption);
    return parts;
}

std::optional<QString> captured(const QRegularExpressionMatch &match, int group)
{
    // A start of -1 means the group took no part: "a?" has an empty query, "a" has none.
    if (match.capturedStart(group) < 0) {
        return std::nullopt;
    }
    return match.captured(group);
}

} // namespace

UrlParts UrlParts::split(const QString &url)
{
    const QRegularExpressionMatch match = expression().match(url);
    return {captured(match, 1), captured(match, 2), match.captured(3), captured(match, 4), captured(match, 5)};
}

QString UrlParts::host() const
{
    if (!authority) {
        return {};
    }
    // Without an @ lastIndexOf() gives -1, so mid(0) keeps everything.
    const QString host = authority->mid(authority->lastIndexOf(u'@') + 1);
    // An IPv6 literal has colons of its own: "[::1]:80" gives "[::1]", brackets kept.
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        return close < 0 ? host : host.left(close + 1);
    }
    const qsizetype colon = host.indexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

} // namespace vx
