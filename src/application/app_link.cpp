/*
 * Parses link text into a sticky, board or tasks link, or into nothing when a part does not fit.
 * The address is split once, its scheme decides which parts become the path segments, and the
 * first segment then picks the kind. Ids in the path are not percent-decoded here; only a board's
 * node is.
 */
#include "application/app_link.h"

#include "platform/app_config.h"
#include "platform/url_parts.h"
#include "service/record_id.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace vx {

namespace {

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
                // For "a=1&node=b%2Dc" this gives "b-c". An empty "node=" gives an empty
                // candidate, which still rules out the fragment; a bare "node" leaves the fragment
                // in play.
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
    const UrlParts parts = UrlParts::split(url);
    const auto &scheme = parts.scheme;
    if (!scheme) {
        return std::nullopt;
    }
    const QString host = parts.host();
    const QStringList pathSegments = parts.path.split(u'/', Qt::SkipEmptyParts);

    QStringList segments;
    const QString lowerScheme = scheme->toLower();
    if (lowerScheme == QLatin1String("vellumix")) {
        segments << host << pathSegments;
    } else if (lowerScheme == QLatin1String("https") || lowerScheme == QLatin1String("http")) {
        // An empty site host turns web links off.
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
    // Segments past the id are ignored from here on, while a tasks link with more than two is
    // refused above.
    if (segments.size() < 2 || !isID(segments.at(1))) {
        return std::nullopt;
    }
    if (first == QLatin1String("sticky") || first == QLatin1String("note")) {
        return sticky(segments.at(1));
    }
    if (first == QLatin1String("board")) {
        return board(segments.at(1), boardNode(parts.query, parts.fragment));
    }
    return std::nullopt;
}

} // namespace vx
