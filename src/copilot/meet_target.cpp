/*
 * Turns URLs into checked meeting values and those values back into addresses. A URL is first
 * reduced to an origin, which must equal the public site's; then its path is classified as a page,
 * and a meeting page's fragment yields the secret. In the other direction a target becomes a site
 * route, which is packed into the hand-off address. A target is also compared with what the window
 * shows, to decide whether it has to be loaded.
 */
#include "copilot/meet_target.h"

#include "service/record_id.h"

#include <QStringList>

namespace vx {

namespace {

const QString kHandoffPath = QStringLiteral("/app/handoff");
const QString kSecretKey = QStringLiteral("k=");
constexpr qsizetype kMaxSecret = 256;

bool isUnreserved(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
           u == '.' || u == '~';
}

} // namespace

// --- Links and pages ------------------------------------------------------------

bool MeetLink::isSecret(const QString &text)
{
    // all_of is true for an empty range, so empty text has to be refused here.
    if (text.isEmpty() || text.size() > kMaxSecret) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), isUnreserved);
}

std::optional<MeetLink> MeetLink::parse(const QUrl &url, const QUrl &publicURL)
{
    const auto page = MeetPage::of(url, publicURL);
    if (!page || page->kind != MeetPage::Kind::meeting) {
        return std::nullopt;
    }
    // The fragment stays encoded, so "k=a%20b" keeps its percent sign and is refused as a secret
    // instead of being decoded first.
    const QStringList pieces = url.fragment(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (!piece.startsWith(kSecretKey)) {
            continue;
        }
        // The first "k=" decides, acceptable or not.
        const QString secret = piece.mid(kSecretKey.size());
        if (!isSecret(secret)) {
            return std::nullopt;
        }
        return MeetLink{page->meetId, secret};
    }
    return std::nullopt;
}

std::optional<MeetOrigin> MeetOrigin::make(const QString &scheme, const QString &host, int port)
{
    const QString lower = scheme.toLower();
    int defaultPort = 0;
    if (lower == QLatin1String("https")) {
        defaultPort = 443;
    } else if (lower == QLatin1String("http")) {
        defaultPort = 80;
    } else {
        return std::nullopt;
    }
    if (host.isEmpty()) {
        return std::nullopt;
    }
    // Filling in the default makes an https address without a port equal to one that names 443.
    return MeetOrigin{lower, host.toLower(), port == 0 ? defaultPort : port};
}

std::optional<MeetOrigin> MeetOrigin::of(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    const int port = url.port(0);
    return make(url.scheme(), url.host(QUrl::FullyEncoded), port < 0 ? 0 : port);
}

std::optional<MeetPage> MeetPage::of(const QUrl &url, const QUrl &publicURL)
{
    const auto origin = MeetOrigin::of(url);
    // A URL without an origin is refused first, since two empty optionals would compare equal.
    if (!origin || origin != MeetOrigin::of(publicURL)) {
        return std::nullopt;
    }
    // Empty pieces are skipped, so "/app/meet/new/" also gives the three pieces app, meet and new.
    const QStringList pieces = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces.at(0) != QLatin1String("app") || pieces.at(1) != QLatin1String("meet")) {
        return std::nullopt;
    }
    const QString &third = pieces.at(2);
    if (third == QLatin1String("new")) {
        return MeetPage{Kind::newMeeting, {}};
    }
    if (isRecordID(third)) {
        return MeetPage{Kind::meeting, third};
    }
    return std::nullopt;
}

// --- Targets --------------------------------------------------------------------

QString MeetTarget::route() const
{
    if (const Join *link = asJoin()) {
        // Both parts were checked when the link was parsed.
        return QStringLiteral("/app/meet/") + link->meetId + QStringLiteral("#k=") + link->secret;
    }
    // Not a join, so the variant holds New and asNew() can't be null. A project id that is no
    // record id is dropped.
    const auto &project = asNew()->projectId;
    if (project && isRecordID(*project)) {
        return QStringLiteral("/app/meet/new?project=") + *project;
    }
    return QStringLiteral("/app/meet/new");
}

QString MeetTarget::encode(const QString &value)
{
    // Qt leaves exactly the ASCII letters, digits and "-._~" as they are.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QUrl MeetTarget::handoffURL(const QString &code, const QUrl &publicURL) const
{
    QUrl url = publicURL;
    url.setPath(kHandoffPath);
    // Encoding the whole route keeps its own "?", "=" and "#" inside the next value: "#k=abc"
    // becomes "%23k%3Dabc".
    url.setQuery(QStringLiteral("code=") + encode(code) + QStringLiteral("&next=") + encode(route()),
                 QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool MeetTarget::needsLoad(const std::optional<MeetTarget> &current, const std::optional<QUrl> &shown,
                           const QUrl &publicURL) const
{
    if (shown && !shown->isEmpty()) {
        const auto page = MeetPage::of(*shown, publicURL);
        if (!page) {
            return true;
        }
        if (const Join *link = asJoin()) {
            // Only the meeting id counts: a link to the meeting already shown loads nothing, even
            // with another secret.
            return page->kind == MeetPage::Kind::newMeeting || page->meetId != link->meetId;
        }
        // A request for a new meeting leaves an open meeting page as it is.
        if (page->kind == MeetPage::Kind::meeting) {
            return false;
        }
        // With the new-meeting page shown, the load is skipped only if the last target was new
        // with the same project.
        return current != *this;
    }
    if (!current) {
        return true;
    }
    if (const Join *link = asJoin()) {
        const Join *last = current->asJoin();
        return !(last && last->meetId == link->meetId);
    }
    const New *last = current->asNew();
    return !(last && last->projectId == asNew()->projectId);
}

} // namespace vx
