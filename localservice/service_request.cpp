/*
 * Copies Qt's request object into a plain value for the handlers and builds the replies they
 * return. Handlers match on the decoded path segments, and JSON replies, errors included, pass
 * through one function that sets their content type. One further function turns a reply into raw
 * bytes for code that writes to a socket itself.
 */
#include "service_request.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QUrl>

namespace vxs {

QByteArray headerValue(const Headers &headers, const QByteArray &name)
{
    // The first match wins when a header is repeated.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Splitting comes before decoding, and empty pieces are dropped: "/notes//a%2Fb/" gives "notes"
// and "a/b".
QStringList pathSegments(const QByteArray &encodedPath)
{
    QStringList segments;
    for (const QByteArray &segment : encodedPath.split('/')) {
        if (!segment.isEmpty()) {
            segments.append(QUrl::fromPercentEncoding(segment));
        }
    }
    return segments;
}

ServiceRequest ServiceRequest::from(const QHttpServerRequest &request)
{
    ServiceRequest result;
    const auto methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // Qt's enum key "Get" becomes "GET", the form the method comparisons expect.
    result.method = QByteArray(methods.valueToKey(static_cast<int>(request.method()))).toUpper();
    const QUrl url = request.url();
    result.path = url.path();
    // Needs the encoded path; `path` above is already decoded, so an encoded slash in it looks
    // like a separator.
    result.segments = pathSegments(url.path(QUrl::FullyEncoded).toUtf8());
    result.query = request.query();
    for (const auto &[name, value] : request.headers()) {
        result.headers.append({name, value});
    }
    result.body = request.body();
    result.remoteAddress = request.remoteAddress();
    return result;
}

// Takes an object or an array; a bare string, number or null is sent as "{}".
Reply Reply::json(int status, const QJsonValue &value)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplaceBack(QByteArray("Content-Type"), QByteArray("application/json"));
    reply.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return reply;
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::error(int status, const QString &code, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("error"), message}, {QStringLiteral("code"), code}});
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Adds the length and the Connection header itself, so the reply's headers must not hold them.
// Only `body` is written; `stream` is not read.
QByteArray closingResponse(const Reply &reply)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers) {
        bytes += name + ": " + value + "\r\n";
    }
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes + reply.body;
}

} // namespace vxs
