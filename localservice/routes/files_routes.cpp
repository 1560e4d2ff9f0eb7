/*
 * Serves uploaded files, files shown on boards, favicons and link previews. An upload goes through
 * the FileStore held by ServiceState and answers with a key; the download paths carry that key as
 * separate segments, which are joined again before the store is asked. The board routes first
 * check that the caller sees the board, then read from the same store. Favicons and previews come
 * from fixtures in the Qt resources, so these handlers make no network request. One FilesRoutes
 * object, created by addFilesRoutes, stands behind all these routes.
 */
#include "accounts.h"
#include "body_reader.h"
#include "file_store.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace vxs {

namespace {

// Longest page address a link preview takes.
constexpr qsizetype kMaxPageAddress = 2048;

Reply invalidQuery(const QString &message)
{
    return Reply::error(400, QStringLiteral("invalid_query"), message);
}

// The status is left at the default of Reply; callers with another outcome build an error reply
// instead.
Reply bytes(const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    reply.headers.emplaceBack(QByteArray("Content-Type"), contentType);
    reply.body = body;
    return reply;
}

// A fixture that cannot be opened yields an empty array, so callers get an empty body or an empty
// preview table rather than an error.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(":/fixtures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page address as the previews are looked up by: lower-case scheme and
// host, "/" for an empty path, no fragment.
QString pageKey(const QUrl &url)
{
    QUrl key = url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (key.path().isEmpty()) {
        key.setPath(QStringLiteral("/"));
    }
    return key.toString(QUrl::FullyEncoded);
}

// The key of a path's three last segments, as the route split it.
QString keyOf(const RouteContext &context, qsizetype first)
{
    // For images/{u}/{user}/{file} the key starts at parameter 0; under boards/{id}/images/...
    // parameter 0 is the board id, so the key starts at 1.
    return context.params.mid(first, 3).join(QLatin1Char('/'));
}

class FilesRoutes {
public:
    explicit FilesRoutes(ServiceState &state) : m_state(state)
    {
        const QJsonObject recorded = QJsonDocument::fromJson(fixture("link-previews.json")).object();
        // The recorded pages are stored under the same pageKey() that linkPreview() looks up. A
        // missing or malformed fixture parses to an empty object, so the loop runs zero times; of
        // two records with the same key the later one stays.
        for (const auto &page : recorded.value(QStringLiteral("pages")).toArray()) {
            m_previews.insert(pageKey(QUrl(page.toObject().value(QStringLiteral("url")).toString())), page.toObject());
        }
    }

    Reply upload(const RouteContext &context)
    {
        // A missing parameter reads as an empty string, so the file counts as a board file just
        // when the value is exactly "board".
        const QString share = context.request.query.queryItemValue(QStringLiteral("share"), QUrl::FullyDecoded);
        const QString contentType = QString::fromLatin1(context.request.header("Content-Type")).trimmed();
        // put() reports the reason for a refusal here. The starting value is what the switch would
        // see if put() returned no key and left it alone.
        FileStore::Refusal refusal = FileStore::Refusal::Empty;
        const auto key = m_state.files().put(
            context.user().id, contentType, context.request.body, share == QLatin1String("board"), &refusal);
        if (key) {
            return Reply::json(201, QJsonObject{{QStringLiteral("key"), *key}});
        }
        // Each refusal has its own status: 415 for the type, 413 for the size, the invalid-body
        // reply for an empty file. StorageFailed leaves the switch for the 500 below; with no
        // default label, a compiler can warn when a new refusal is added.
        switch (refusal) {
        case FileStore::Refusal::UnsupportedType:
            return Reply::error(415, QStringLiteral("unsupported_media_type"),
                QStringLiteral("files of this type are not kept"));
        case FileStore::Refusal::TooLarge:
            return Reply::error(413, QStringLiteral("too_large"), QStringLiteral("the file is too large"));
        case FileStore::Refusal::Empty:
            return invalidBody(QStringLiteral("the file is empty"));
        case FileStore::Refusal::StorageFailed:
            break;
        }
        return Reply::error(500, QStringLiteral("storage_failed"), QStringLiteral("cannot store the file"));
    }

    Reply download(const RouteContext &context) { return stored(keyOf(context, 0)); }

    Reply boardAsset(const RouteContext &context)
    {
        const StoredNote *board = m_state.visibleNote(context.param(0), context.user().id);
        // A hidden or unknown board and an ordinary note get the same answer, so the caller cannot
        // tell them apart.
        if (!board || !board->isBoard()) {
            return notFound(QStringLiteral("board not found"));
        }
        return stored(keyOf(context, 1));
    }

    // "u/<owner>/board/<board id>/assets/<SHA-256 of the bytes>": a file of
    // that owner, only under the board asked about.
    Reply boardAssetByDigest(const RouteContext &context)
    {
        // Anchored, so the whole segment must be 64 lower-case hex digits; a digest in upper case
        // does not match.
        static const QRegularExpression digest(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
        const StoredNote *board = m_state.visibleNote(context.param(0), context.user().id);
        // The path names the board twice, as {id} and again as {board} inside the file's key. Both
        // must be the same board, letter case aside, or a caller could name one board to pass the
        // check and another in the key.
        if (!board || !board->isBoard() || context.param(2).compare(board->id, Qt::CaseInsensitive) != 0 ||
            !digest.match(context.param(3)).hasMatch()) {
            return notFound(QStringLiteral("board asset not found"));
        }
        const auto file = m_state.files().byDigest(context.param(1), context.param(3));
        return file ? bytes(file->bytes, file->contentType.toLatin1()) : notFound(QStringLiteral("board asset not found"));
    }

    Reply favicon(const RouteContext &context)
    {
        // Labels of letters, digits and inner hyphens, joined by dots.
        static const QRegularExpression hostName(QRegularExpression::anchoredPattern(
            QStringLiteral("(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                           "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*")));
        const QString domain = context.request.query.queryItemValue(QStringLiteral("domain"), QUrl::FullyDecoded);
        // The lookahead caps the whole name at 253 characters, and each label has at most 1 + 61 +
        // 1 = 63. An empty or missing domain fails as well, since the first label needs a
        // character.
        if (!hostName.match(domain).hasMatch()) {
            return invalidQuery(QStringLiteral("\"domain\" must be a host name"));
        }
        // The domain is checked but does not choose the picture: each valid name gets the same
        // fixture.
        return bytes(fixture("favicon.png"), "image/png");
    }

    Reply linkPreview(const RouteContext &context)
    {
        const QUrlQuery &query = context.request.query;
        const QString address = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
        // Strict mode makes an address with illegal characters invalid instead of repairing it.
        // The size limit below applies to the decoded address: 2048 characters pass, 2049 do not.
        const QUrl page(address, QUrl::StrictMode);
        const bool web = page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https");
        if (!page.isValid() || !web || page.host().isEmpty() || address.size() > kMaxPageAddress) {
            return invalidQuery(QStringLiteral("\"url\" must be an http or https address"));
        }
        const auto known = m_previews.constFind(pageKey(page));
        const bool image = query.hasQueryItem(QStringLiteral("image"));
        if (image) {
            // "image" is a switch with a single accepted value, so "image=0" is an error and does
            // not mean "no image".
            if (query.queryItemValue(QStringLiteral("image")) != QLatin1String("1")) {
                return invalidQuery(QStringLiteral("\"image\" must be 1"));
            }
            // The end test must come first, because `known` may be dereferenced only when the page
            // was found.
            if (known == m_previews.cend() || !known->value(QStringLiteral("image")).toBool()) {
                return notFound(QStringLiteral("no image for this page"));
            }
            return bytes(fixture("link-image.png"), "image/png");
        }
        if (known != m_previews.cend()) {
            return Reply::json(*known);
        }
        // A page without a record still gets a preview, with its host as both title and site name.
        // The address goes back as the client sent it, not as the normalised key.
        return Reply::json(QJsonObject{{QStringLiteral("url"), address}, {QStringLiteral("title"), page.host()},
            {QStringLiteral("siteName"), page.host()}, {QStringLiteral("image"), false}});
    }

private:
    Reply stored(const QString &key) const
    {
        const auto file = m_state.files().get(key);
        if (!file) {
            return notFound(QStringLiteral("no file with this key"));
        }
        return bytes(file->bytes, file->contentType.toLatin1());
    }

    // Held by reference, so the state must outlive the routes registered with it.
    ServiceState &m_state;
    // Keyed by pageKey(); filled in the constructor and just read afterwards.
    QHash<QString, QJsonObject> m_previews;
};

} // namespace

void addFilesRoutes(Router &router, ServiceState &state)
{
    auto routes = std::make_shared<FilesRoutes>(state);
    router.add("PUT", QStringLiteral("images"), routes, &FilesRoutes::upload);
    router.add("GET", QStringLiteral("images/{u}/{user}/{file}"), routes, &FilesRoutes::download);
    router.add("GET", QStringLiteral("boards/{id}/images/{u}/{user}/{file}"), routes, &FilesRoutes::boardAsset);
    // Literal segments take no parameter number, so here {id} is 0, {user} 1, {board} 2 and
    // {digest} 3, as boardAssetByDigest() reads them.
    router.add("GET", QStringLiteral("boards/{id}/images/u/{user}/board/{board}/assets/{digest}"), routes,
        &FilesRoutes::boardAssetByDigest);
    router.add("GET", QStringLiteral("favicon"), routes, &FilesRoutes::favicon);
    router.add("GET", QStringLiteral("links/preview"), routes, &FilesRoutes::linkPreview);
}

} // namespace vxs
