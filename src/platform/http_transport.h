#pragma once

#include "platform/cancel.h"
#include "platform/error.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Finds a header by name, ignoring case; empty when absent.
QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    // The body: `bodyFile` is streamed from disk when set, otherwise `body` is
    // sent when `hasBody` is true.
    QByteArray body;
    bool hasBody = false;
    QString bodyFile;
    // Longest time without progress before the request fails as timed out.
    std::chrono::milliseconds timeout{60000};

    QByteArray header(const QByteArray &name) const { return headerValue(headers, name); }
    // Replaces any header of that name.
    void setHeader(const QByteArray &name, const QByteArray &value);
    void setBody(QByteArray bytes)
    {
        body = std::move(bytes);
        hasBody = true;
    }
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headerValue(headers, name); }
};

// What the live transport sends after the answer `status` with the Location
// header `location` to `request`: the next request of the redirect, or none
// when the answer is not a redirect or must not be followed (a target that is
// not http or https, or https falling back to http). Authorization is dropped
// whenever the scheme, host or port changes.
std::optional<HttpRequest> redirectedRequest(const HttpRequest &request, int status, const QByteArray &location);

// A request that produced no HTTP answer.
class TransportError : public Error {
public:
    enum class Kind { Offline, TimedOut, Cancelled, NotHttp, UnreadableBody };

    TransportError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
    Kind kind() const { return m_kind; }
    QString describe() const override { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Sends HTTP requests. Every HTTP answer, whatever its status, is a response;
// only the absence of one throws TransportError. Redirects are followed, but
// the Authorization header never travels to another origin.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    virtual QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel = {}) = 0;

    // Drops pooled connections, cookies and cached credentials.
    virtual void reset() = 0;

    // Over QNetworkAccessManager, trusting the system's CAs plus `extraCAs`.
    static std::unique_ptr<HttpTransport> live(const QList<QSslCertificate> &extraCAs = {});
};

} // namespace vx
