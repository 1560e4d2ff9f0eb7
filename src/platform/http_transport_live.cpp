/*
 * Performs HTTP exchanges over one QNetworkAccessManager and follows redirects in a loop of its
 * own. `send` repeats `sendOnce`, which makes a single exchange and either returns the answer or
 * throws a TransportError. `redirectedRequest` then decides from the status and Location whether
 * another round follows and what it carries. Small guard objects tie the reply and the cancel
 * callback to the coroutine's scopes, so the order in which they are created matters. Cookies,
 * credentials and pooled connections are shared by all requests until `reset`.
 */
#include "platform/http_transport.h"
#include "platform/network_request.h"
#include "platform/tls_trust.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <coroutine>
#include <functional>

namespace vx {

namespace {

// Redirect answers followed at most this many times in a row; the answer
// after that is handed back as it is.
constexpr int kMaxRedirects = 10;

// Gives a URL without a port its scheme's default, so an https URL with no port and one naming 443
// compare as the same origin.
int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && effectivePort(a) == effectivePort(b);
}

// Other 3xx answers, such as 300 and 304, go back to the caller as they are.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void removeHeader(HttpHeaders &headers, const QByteArray &name)
{
    headers.removeIf([&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Resumes the awaiting coroutine when the reply has finished.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}
    // A reply that has already finished will not emit `finished` again; suspending on it would
    // wait forever.
    bool await_ready() const noexcept { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Single-shot, because a coroutine handle must not be resumed a second time from the same
        // wait.
        QObject::connect(
            m_reply, &QNetworkReply::finished, m_reply, [handle] { handle.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    QNetworkReply *m_reply;
};

// Owns a reply while a coroutine waits on it. Should the coroutine go away
// first, the reply is silenced before it is aborted so that nothing resumes
// the vanished coroutine.
class ReplyGuard {
public:
    explicit ReplyGuard(QNetworkReply *reply) : m_reply(reply) {}
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;
    ~ReplyGuard()
    {
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
        // The coroutine may be running inside the reply's own `finished` signal, so the reply
        // cannot be deleted on the spot.
        m_reply->deleteLater();
    }
    QNetworkReply *get() const { return m_reply; }

private:
    QNetworkReply *m_reply;
};

// Keeps a cancellation callback registered for as long as it is in scope.
class CancelRegistration {
public:
    CancelRegistration(CancelToken token, std::function<void()> callback)
        : m_token(std::move(token)), m_id(m_token.onCancel(std::move(callback)))
    {
    }
    CancelRegistration(const CancelRegistration &) = delete;
    CancelRegistration &operator=(const CancelRegistration &) = delete;
    ~CancelRegistration() { m_token.unregister(m_id); }

private:
    // Must stay declared before `m_id`, whose initialiser already calls the token.
    CancelToken m_token;
    int m_id;
};

// ConnectionRefusedError (1) counts, ContentNotFoundError (203) does not. Protocol errors lie
// above the limit as well and are sorted out by `isProtocolFailure`.
bool isConnectionLevel(QNetworkReply::NetworkError error)
{
    // Codes below 200 are connection and proxy failures; from 200 on, Qt
    // describes the HTTP answer itself (404, 500, ...).
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

bool isProtocolFailure(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolInvalidOperationError
        || error == QNetworkReply::ProtocolFailure;
}

class LiveHttpTransport final : public HttpTransport {
public:
    explicit LiveHttpTransport(const QList<QSslCertificate> &extraCAs)
        : m_ssl(trustedSslConfiguration(extraCAs))
    {
    }

    // The request is taken by value: it is rewritten for each redirect, and a coroutine may
    // outlive its caller's arguments.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel) override
    {
        if (cancel.isCancelled()) {
            throw TransportError(TransportError::Kind::Cancelled, QStringLiteral("request cancelled"));
        }
        for (int redirects = 0;; ++redirects) {
            HttpResponse response = co_await sendOnce(request, cancel);
            // Counting starts at 0, so with a limit of 10 up to eleven requests go out, and the
            // eleventh answer is returned even if it is another redirect.
            if (redirects == kMaxRedirects) {
                co_return response;
            }
            auto next = redirectedRequest(request, response.status, response.header("Location"));
            if (!next) {
                co_return response;
            }
            // The next round starts from the rewritten request. A relative Location is thus
            // resolved against the latest URL, and an Authorization header once dropped stays
            // dropped, even if a later redirect leads back to the first origin.
            request = std::move(*next);
        }
    }

    void reset() override
    {
        m_manager.clearAccessCache();
        m_manager.clearConnectionCache();
        // The manager deletes the jar it owned.
        m_manager.setCookieJar(new QNetworkCookieJar(&m_manager));
    }

private:
    QNetworkRequest networkRequest(const HttpRequest &request) const { return networkRequestOf(request, m_ssl); }

    QCoro::Task<HttpResponse> sendOnce(HttpRequest request, CancelToken cancel)
    {
        QNetworkRequest networkRequest = this->networkRequest(request);
        std::unique_ptr<QFile> file;
        if (!request.bodyFile.isEmpty()) {
            file = std::make_unique<QFile>(request.bodyFile);
            // Opened before anything is sent, so an unreadable file is reported as its own kind of
            // failure without any exchange taking place.
            if (!file->open(QIODevice::ReadOnly)) {
                throw TransportError(TransportError::Kind::UnreadableBody,
                    QStringLiteral("cannot read the body file: %1").arg(file->errorString()));
            }
            networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        }

        QNetworkReply *reply = nullptr;
        // A body file wins over `body`, even when `hasBody` is set.
        if (file) {
            reply = m_manager.sendCustomRequest(networkRequest, request.method, file.get());
            // The file is read while the reply uploads it, so it lives as long.
            file.release()->setParent(reply);
        } else if (request.hasBody) {
            // `hasBody` rather than the length decides, so a body that was set but is empty still
            // takes this branch.
            reply = m_manager.sendCustomRequest(networkRequest, request.method, request.body);
        } else {
            reply = m_manager.sendCustomRequest(networkRequest, request.method);
        }
        // From here on, each way out, whether by answer, exception or destruction of the
        // coroutine, releases the reply.
        ReplyGuard guard(reply);

        // Declared outside the inner block because the callback writes to it by reference and it
        // is read after the callback is gone.
        bool cancelled = false;
        {
            // Registered just for the wait. A cancellation after the reply has finished no longer
            // reaches it, and the answer stands.
            const CancelRegistration registration(cancel, [&cancelled, reply] {
                cancelled = true;
                reply->abort();
            });
            co_await ReplyFinished(reply);
        }

        const auto error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Has to come before the time-out test: `abort` leaves OperationCanceledError on the
        // reply, which would otherwise be reported as timed out.
        if (cancelled) {
            throw TransportError(TransportError::Kind::Cancelled, QStringLiteral("request cancelled"));
        }
        // The transfer time-out aborts the reply the way a cancellation does.
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError) {
            throw TransportError(TransportError::Kind::TimedOut, QStringLiteral("request timed out"));
        }
        // A 404 sets an error too (203) but is a full answer and is returned. A connection that
        // breaks after the status line has a valid status and a connection error; it is thrown, so
        // a truncated body is not taken for an answer.
        if (status.isValid() && !isConnectionLevel(error)) {
            HttpResponse response;
            response.status = status.toInt();
            for (const auto &[name, value] : reply->rawHeaderPairs()) {
                response.headers.append({name, value});
            }
            response.body = reply->readAll();
            co_return response;
        }
        // What is left had no usable answer. A failed TLS handshake or host lookup therefore
        // counts as Offline.
        const auto kind = isProtocolFailure(error) ? TransportError::Kind::NotHttp : TransportError::Kind::Offline;
        throw TransportError(kind, reply->errorString());
    }

    QNetworkAccessManager m_manager;
    QSslConfiguration m_ssl;
};

} // namespace

std::optional<HttpRequest> redirectedRequest(const HttpRequest &request, int status, const QByteArray &location)
{
    if (!isRedirect(status) || location.isEmpty()) {
        return std::nullopt;
    }
    // Location may be relative: "c" in an answer to the path /a/b leads to /a/c.
    const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme();
    if (!target.isValid() || target.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return std::nullopt;
    }
    if (request.url.scheme() == QLatin1String("https") && scheme == QLatin1String("http")) {
        return std::nullopt;
    }

    HttpRequest next = request;
    next.url = target;
    // 303 turns any method but HEAD into GET; 301 and 302 do so for POST alone, so a DELETE
    // answered with 302 is repeated as DELETE. 307 and 308 keep method and body.
    const bool becomesGet = (status == 303 && request.method != "HEAD") || ((status == 301 || status == 302) && request.method == "POST");
    if (becomesGet) {
        next.method = "GET";
        // The body goes in all its forms, together with the headers that describe it; a leftover
        // Content-Length would announce bytes that are not sent.
        next.body.clear();
        next.hasBody = false;
        next.bodyFile.clear();
        removeHeader(next.headers, "Content-Type");
        removeHeader(next.headers, "Content-Length");
    }
    if (!sameOrigin(request.url, target)) {
        removeHeader(next.headers, "Authorization");
    }
    return next;
}

std::unique_ptr<HttpTransport> HttpTransport::live(const QList<QSslCertificate> &extraCAs)
{
    return std::make_unique<LiveHttpTransport>(extraCAs);
}

} // namespace vx
