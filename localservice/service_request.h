#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>
#include <utility>

class QHttpServerRequest;

namespace vxs {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

QByteArray headerValue(const Headers &headers, const QByteArray &name);

// One request as the handlers see it: a plain value, so that a request can
// wait (an injected delay) after the server's own request object is gone.
struct ServiceRequest {
    QByteArray method;
    // The path split at "/", each segment percent-decoded on its own, so an
    // id holding an encoded "/" stays one segment.
    QStringList segments;
    QString path;
    QUrlQuery query;
    Headers headers;
    QByteArray body;
    QHostAddress remoteAddress;

    QByteArray header(const QByteArray &name) const { return headerValue(headers, name); }

    static ServiceRequest from(const QHttpServerRequest &request);
};

// Splits an encoded path ("/notes/a%2Fb/layout") into decoded segments
// ("notes", "a/b", "layout").
QStringList pathSegments(const QByteArray &encodedPath);

// A body written in pieces over time, on a connection that closes after the
// last piece: `stallMs` before the first piece, `delayMs` before each other.
struct StreamedBody {
    QList<QByteArray> pieces;
    int delayMs = 0;
    int stallMs = 0;
};

// What a handler answers.
struct Reply {
    int status = 200;
    Headers headers;
    QByteArray body;
    // Written instead of `body`, after the status line and the headers.
    std::optional<StreamedBody> stream;

    static Reply json(int status, const QJsonValue &value);
    static Reply json(const QJsonValue &value) { return json(200, value); }
    static Reply empty(int status = 204);
    // Every failure goes out as {"error": message, "code": code}.
    static Reply error(int status, const QString &code, const QString &message);
};

// The reason phrase of a status line.
QByteArray reasonPhrase(int status);

// The reply as HTTP/1.1 bytes that end the connection, for answers written
// straight to a socket.
QByteArray closingResponse(const Reply &reply);

} // namespace vxs
