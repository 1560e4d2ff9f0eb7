#include "application/app_link.h"

#include "platform/app_config.h"
#include "service/record_id.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace vx {

namespace {

// The parts of a URL exactly as written (the splitting expression of RFC 3986,
// appendix B): 1 scheme, 2 authority, 3 path, 4 query, 5 fragment.
const QRegularExpression &urlParts()
{
    static const QRegularExpression parts(QStringLiteral(R"(^(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(?:\?([^#]*))?(?:#(.*))?$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return parts;
}

std::optional<QString> captured(const QRegularExpressionMatch &match, int group)
{
    if (match.capturedStart(group) < 0) {
        return std::nullopt;
    }
    return match.captured(group);
}

// The host of an authority: without user information and port.
QString hostOf(const QString &authority)
{
    const QString host = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        return close < 0 ? host : host.left(close + 1);
    }
    const qsizetype colon = host.indexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

QString percentDecoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// The first query item named "node" when it carries a value ("node=..."),
// else the fragment. A value that is not an id gives no node: it does not
// fall back to the fragment.
std::optional<QString> boardNode(const std::optional<QString> &query, const std::optional<QString> &fragment)
{
    std::optional<QString> candidate;
    if (query) {
        for (const QString &item : query->split(u'&')) {
            const qsizetype equals = item.indexOf(u'=');
            if (percentDecoded(equals < 0 ? item : item.left(equals)) != QLatin1String("node")) {
                continue;
            }
            if (equals >= 0) {
                candidate = percentDecoded(item.mid(equals + 1));
            }
            break;
        }
    }
    if (!candidate) {
        candidate = fragment;
    }
    if (candidate && AppLink::isID(*candidate)) {
        return candidate;
    }
    return std::nullopt;
}

} // namespace

bool AppLink::isID(const QString &text)
{
    return isRecordID(text);
}

std::optional<AppLink> AppLink::fromUrl(const QString &url)
{
    return fromUrl(url, AppConfig::siteHost());
}

std::optional<AppLink> AppLink::fromUrl(const QString &url, const QString &siteHost)
{
    const QRegularExpressionMatch match = urlParts().match(url);
    const auto scheme = captured(match, 1);
    if (!match.hasMatch() || !scheme) {
        return std::nullopt;
    }
    const QString host = hostOf(captured(match, 2).value_or(QString()));
    const QStringList pathSegments = match.captured(3).split(u'/', Qt::SkipEmptyParts);

    QStringList segments;
    const QString lowerScheme = scheme->toLower();
    if (lowerScheme == QLatin1String("vellumix")) {
        segments << host << pathSegments;
    } else if (lowerScheme == QLatin1String("https") || lowerScheme == QLatin1String("http")) {
        if (siteHost.isEmpty() || host.toLower() != siteHost.toLower()) {
            return std::nullopt;
        }
        segments = pathSegments;
    } else {
        return std::nullopt;
    }
    if (segments.isEmpty()) {
        return std::nullopt;
    }

    const QString &first = segments.first();
    if (first == QLatin1String("tasks")) {
        if (segments.size() == 1) {
            return tasks();
        }
        if (segments.size() == 2 && isID(segments.at(1))) {
            return tasks(segments.at(1));
        }
        return std::nullopt;
    }
    if (segments.size() < 2 || !isID(segments.at(1))) {
        return std::nullopt;
    }
    if (first == QLatin1String("sticky") || first == QLatin1String("note")) {
        return sticky(segments.at(1));
    }
    if (first == QLatin1String("board")) {
        return board(segments.at(1), boardNode(captured(match, 4), captured(match, 5)));
    }
    return std::nullopt;
}

} // namespace vx
