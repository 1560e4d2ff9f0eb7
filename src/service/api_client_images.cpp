// Uploaded files and the files the editor pages embed. Bodies are raw bytes
// both ways; only the upload's answer is JSON.
#include "service/api_client.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vx {

namespace {

// The type comes from the editor page; what is not a media type is refused
// before it can reach a header, as the service would refuse the type.
void requireMediaType(const QString &mime)
{
    if (!APIClient::isMediaType(mime)) {
        throw APIError::server(415, QStringLiteral("invalid_type"), QString());
    }
}

} // namespace

bool APIClient::isMediaType(const QString &mime)
{
    static const QString token = QStringLiteral("[!#$%&'*+\\-.^_`|~0-9A-Za-z]+");
    // Anchored at the very end: "$" would let a final line feed through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("%1/%1(?:[ \\t]*;[ \\t]*%1=%1)*").arg(token)));
    return pattern.match(mime).hasMatch();
}

QCoro::Task<QString> APIClient::putImage(QByteArray bytes, QString mime, bool shareWithBoard)
{
    requireMediaType(mime);
    QueryItems query;
    if (shareWithBoard) {
        query.append({QStringLiteral("share"), QStringLiteral("board")});
    }
    HttpRequest built = checkedRequest("PUT", "images", query);
    built.setHeader("Content-Type", mime.toUtf8());
    built.setBody(std::move(bytes));
    built.timeout = kUploadTimeout;
    co_return co_await upload(std::move(built), {});
}

QCoro::Task<QString> APIClient::putImage(QString file, QString mime)
{
    // An unreadable size counts as an empty file.
    const QFileInfo info(file);
    const qint64 size = info.exists() ? info.size() : 0;
    requireMediaType(mime);
    HttpRequest built = checkedRequest("PUT", "images");
    built.setHeader("Content-Type", mime.toUtf8());
    built.timeout = fileUploadTimeout(size);
    co_return co_await upload(std::move(built), std::move(file));
}

QCoro::Task<Download> APIClient::image(QString key)
{
    co_return co_await download(APIPath("images").segments(key));
}

QCoro::Task<Download> APIClient::favicon(QString domain)
{
    QueryItems query{{QStringLiteral("domain"), domain}};
    co_return co_await download("favicon", std::move(query));
}

QCoro::Task<Download> APIClient::linkPreview(QString page, bool image)
{
    QueryItems query{{QStringLiteral("url"), page}};
    if (image) {
        query.append({QStringLiteral("image"), QStringLiteral("1")});
    }
    co_return co_await download("links/preview", std::move(query));
}

QCoro::Task<Download> APIClient::boardAsset(QString boardId, QString src)
{
    co_return co_await download(APIPath("boards").id(boardId).fixed("images").segments(src));
}

} // namespace vx
