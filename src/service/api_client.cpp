/*
 * Turns endpoint calls into HTTP requests and their answers into JSON objects, files or APIError.
 * A call checks its path, builds a stamped request, sends it through perform, which sorts the
 * outcome by status, and then decodes the body if it needs one. The transport, token source and
 * configuration are shared by these steps, and the token and languages are asked for again with
 * each request built.
 */
#include "service/api_client.h"

#include "platform/app_config.h"
#include "platform/app_language.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace vx {

APIClient::Config APIClient::Config::live()
{
    return {AppConfig::apiBase(), AppConfig::build(), [] { return vx::preferredLanguages(); }};
}

APIClient::APIClient(std::shared_ptr<HttpTransport> transport, std::function<std::optional<QString>()> token,
                     Config config)
    : m_transport(std::move(transport)), m_token(std::move(token)), m_config(std::move(config))
{
}

// Does not check the path itself: callers test isValid first, either directly or through
// checkedRequest.
HttpRequest APIClient::request(const QByteArray &method, const APIPath &path, const QueryItems &query) const
{
    HttpRequest request;
    request.method = method;
    QUrl url = m_config.base;
    QByteArray basePath = url.path(QUrl::FullyEncoded).toUtf8();
    // The slash keeps the last base segment apart from the path: "/v1" and "notes" give
    // "/v1/notes", not "/v1notes".
    if (!basePath.endsWith('/')) {
        basePath += '/';
    }
    // The path is joined in its encoded form, and tolerant parsing keeps existing escapes, so a
    // "%2F" inside a segment does not become a separator.
    url.setPath(QString::fromUtf8(basePath + path.encoded()), QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query) {
            // Names and values are escaped beforehand because QUrlQuery leaves a plus sign as it
            // is, which many servers read as a space; "a+b" goes out as "a%2Bb".
            items.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                               QString::fromUtf8(QUrl::toPercentEncoding(value)));
        }
        url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    request.url = url;
    request.timeout = kRequestTimeout;
    // Without a token the request goes out with no Authorization header at all.
    if (auto token = m_token()) {
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    }
    request.setHeader("Accept", "application/json");
    request.setHeader("X-Vellumix-Build", m_config.build.toUtf8());
    request.setHeader("X-Vellumix-Client", "app");
    // Calling an empty std::function would throw, so a configuration without a language source
    // passes an empty list to resolveLanguage.
    const QStringList languages = m_config.preferredLanguages ? m_config.preferredLanguages() : QStringList();
    request.setHeader("X-Vellumix-Locale", rawValue(resolveLanguage(languages)).toUtf8());
    return request;
}

namespace {

// A Retry-After given in seconds; the date form and anything unreadable
// count as not given.
std::optional<std::chrono::seconds> retryAfter(const QByteArray &value)
{
    const QByteArray trimmed = value.trimmed();
    // Nine digits at most keep the conversion below from overflowing, so "120" gives 120 seconds
    // while a ten-digit number counts as not given.
    if (trimmed.isEmpty() || trimmed.size() > 9) {
        return std::nullopt;
    }
    for (const char c : trimmed) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return std::chrono::seconds(trimmed.toLongLong());
}

} // namespace

// The parameters are taken by value because the coroutine may outlive the caller's arguments while
// it waits for the transport.
QCoro::Task<HttpResponse> APIClient::perform(HttpRequest request, QString uploadFile, CancelToken cancel)
{
    if (!uploadFile.isEmpty()) {
        request.bodyFile = uploadFile;
    }
    HttpResponse response;
    try {
        response = co_await m_transport->send(std::move(request), std::move(cancel));
    } catch (const TransportError &error) {
        // An answer that is not HTTP is reported as invalid; the other transport failures,
        // cancellation included, count as offline.
        if (error.kind() == TransportError::Kind::NotHttp) {
            throw APIError::invalidResponse();
        }
        throw APIError::offline();
    }
    if (response.status >= 200 && response.status <= 299) {
        co_return response;
    }
    // Handled before the body is looked at, so a 401 carries neither the service's code nor a
    // Retry-After wait.
    if (response.status == 401) {
        if (onUnauthorized) {
            onUnauthorized();
        }
        throw APIError::unauthorized();
    }
    // Read before the body is parsed, so that both errors below can carry it.
    const std::optional<std::chrono::seconds> wait = retryAfter(response.header("Retry-After"));
    try {
        const QJsonObject failure = json::parseObject(response.body);
        throw APIError::server(response.status, json::required<QString>(failure, "code"),
                               json::required<QString>(failure, "error"))
            .withRetryAfter(wait);
    } catch (const json::DecodeError &) {
        // A body without a readable code and error text still yields a server error: a 502 with an
        // HTML page becomes "http_502" with an empty message. The handler catches DecodeError
        // only, so the APIError thrown inside the try passes through.
        throw APIError::server(response.status, QStringLiteral("http_%1").arg(response.status), QString())
            .withRetryAfter(wait);
    }
}

QJsonObject APIClient::objectOf(const HttpResponse &response)
{
    try {
        return json::parseObject(response.body);
    } catch (const json::DecodeError &) {
        throw APIError::invalidResponse();
    }
}

namespace {

// Walks arrays and objects recursively, so one bad number at any depth is found; strings, booleans
// and null end the walk with false.
bool holdsNonFinite(const QJsonValue &value)
{
    if (value.isDouble()) {
        return !std::isfinite(value.toDouble());
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &item) { return holdsNonFinite(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(), [](const QJsonValue &item) { return holdsNonFinite(item); });
    }
    return false;
}

} // namespace

QByteArray APIClient::jsonBody(const QJsonObject &body)
{
    // JSON has no NaN or infinity; written out they would silently become
    // null and the service could accept a change that was never sent whole.
    if (holdsNonFinite(body)) {
        // Raised locally in the form of a server error, so a 400 does not prove that the service
        // was reached.
        throw APIError::server(400, QStringLiteral("invalid_body"), QString());
    }
    return json::compact(body);
}

QCoro::Task<QJsonObject> APIClient::sendWithBody(QByteArray method, APIPath path, std::optional<QJsonObject> body,
                                                 QueryItems query, CancelToken cancel)
{
    if (!path.isValid()) {
        // An id that is empty, "." or ".." names nothing; such a request is
        // refused here rather than sent somewhere else.
        throw APIError::server(400, QStringLiteral("invalid_id"), QString());
    }
    HttpRequest built = request(method, path, query);
    // An empty object still counts as a body and is sent with its Content-Type; only nullopt
    // leaves both out.
    if (body) {
        built.setHeader("Content-Type", "application/json");
        built.setBody(jsonBody(*body));
    }
    const HttpResponse response = co_await perform(std::move(built), QString(), std::move(cancel));
    co_return objectOf(response);
}

QCoro::Task<QJsonObject> APIClient::sendObject(QByteArray method, APIPath path)
{
    return sendWithBody(std::move(method), std::move(path), std::nullopt, {});
}

QCoro::Task<QJsonObject> APIClient::sendObject(QByteArray method, APIPath path, QJsonObject body)
{
    return sendWithBody(std::move(method), std::move(path), std::move(body), {});
}

QCoro::Task<QJsonObject> APIClient::sendObject(QByteArray method, APIPath path, QueryItems query, CancelToken cancel)
{
    return sendWithBody(std::move(method), std::move(path), std::nullopt, std::move(query), std::move(cancel));
}

QCoro::Task<> APIClient::sendEmpty(QByteArray method, APIPath path)
{
    if (!path.isValid()) {
        throw APIError::server(400, QStringLiteral("invalid_id"), QString());
    }
    // The answer is dropped unparsed, so a 2xx with an empty or non-JSON body succeeds here,
    // whereas sendObject would raise invalidResponse.
    co_await perform(request(method, path));
}

QCoro::Task<> APIClient::sendEmpty(QByteArray method, APIPath path, QJsonObject body)
{
    if (!path.isValid()) {
        throw APIError::server(400, QStringLiteral("invalid_id"), QString());
    }
    HttpRequest built = request(method, path);
    built.setHeader("Content-Type", "application/json");
    built.setBody(jsonBody(body));
    co_await perform(std::move(built));
}

std::chrono::milliseconds APIClient::fileUploadTimeout(qint64 size)
{
    // size / kUploadBytesPerSecond seconds, in milliseconds.
    const auto bySize = std::chrono::milliseconds(std::llround(double(std::max<qint64>(size, 0)) * 1000.0
                                                               / double(kUploadBytesPerSecond)));
    // The size takes over above 12,000,000 bytes: 5,000,000 bytes would need 50 seconds and get
    // 120, while 30,000,000 bytes get 300. A negative size counts as zero and gets the minimum.
    return std::max(kUploadTimeout, bySize);
}

HttpRequest APIClient::checkedRequest(const QByteArray &method, const APIPath &path, const QueryItems &query) const
{
    if (!path.isValid()) {
        throw APIError::server(400, QStringLiteral("invalid_id"), QString());
    }
    return request(method, path, query);
}

QCoro::Task<Download> APIClient::download(APIPath path, QueryItems query)
{
    const HttpResponse response = co_await perform(checkedRequest("GET", path, query));
    Download result{response.body, std::nullopt};
    for (const auto &[name, value] : response.headers) {
        // Header names are case-insensitive in HTTP. The first match wins, and without one the
        // content type stays unset.
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
            result.contentType = QString::fromLatin1(value);
            break;
        }
    }
    co_return result;
}

QCoro::Task<QString> APIClient::upload(HttpRequest request, QString file)
{
    // A non-empty file name becomes the request's body file; with an empty one the request goes
    // out with the body it already has.
    const HttpResponse response = co_await perform(std::move(request), std::move(file));
    // The stored file is known by the returned key alone, so an answer lacking it raises
    // invalidResponse although the upload got a 2xx.
    co_return decodeWith<QString>(objectOf(response),
                                  [](const QJsonObject &object) { return json::required<QString>(object, "key"); });
}

QCoro::Task<> APIClient::resetConnections()
{
    m_transport->reset();
    // Nothing is awaited here; the co_return makes this a coroutine, so callers still get a task.
    co_return;
}

} // namespace vx
