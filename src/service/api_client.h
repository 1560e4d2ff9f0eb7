#pragma once

#include "platform/http_transport.h"
#include "platform/json.h"
#include "service/api_error.h"
#include "service/api_path.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

using QueryItems = QList<QPair<QString, QString>>;

// The one REST client of the application. Builds every request relative to
// the service's base address, stamps the session's token and the client
// headers, maps every failure to APIError and decodes JSON answers.
class APIClient {
public:
    struct Config {
        QUrl base;
        QString build;
        // The preferred languages, read afresh for every request.
        std::function<QStringList()> preferredLanguages;

        // The application's own: AppConfig and the desktop's languages.
        static Config live();
    };

    static constexpr std::chrono::milliseconds kRequestTimeout{60000};

    APIClient(std::shared_ptr<HttpTransport> transport, std::function<std::optional<QString>()> token,
              Config config = Config::live());
    virtual ~APIClient() = default;

    // Called on every 401 answer, before the error is raised.
    std::function<void()> onUnauthorized;

    // The fully stamped request for a method and path, without a body.
    HttpRequest request(const QByteArray &method, const APIPath &path, const QueryItems &query = {}) const;

    // Sends `request` (streaming `uploadFile` as the body when given) and
    // returns the 2xx answer; every other outcome throws APIError.
    QCoro::Task<HttpResponse> perform(HttpRequest request, QString uploadFile = {}, CancelToken cancel = {});

    // JSON answers.
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path);
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path, QJsonObject body);
    QCoro::Task<QJsonObject> sendObject(QByteArray method, APIPath path, QueryItems query);
    // Answers whose body is ignored.
    QCoro::Task<> sendEmpty(QByteArray method, APIPath path);
    QCoro::Task<> sendEmpty(QByteArray method, APIPath path, QJsonObject body);

    // Decoded answers: Record::fromJson on the answer's object.
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path)
    {
        co_return decode<Record>(co_await sendObject(std::move(method), std::move(path)));
    }
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path, QJsonObject body)
    {
        co_return decode<Record>(co_await sendObject(std::move(method), std::move(path), std::move(body)));
    }
    template <typename Record>
    QCoro::Task<Record> send(QByteArray method, APIPath path, QueryItems query)
    {
        co_return decode<Record>(co_await sendObject(std::move(method), std::move(path), std::move(query)));
    }

    // Runs `read` over a decoded object; a decoding failure is invalidResponse.
    template <typename Result, typename Read>
    static Result decodeWith(const QJsonObject &object, Read read)
    {
        try {
            return read(object);
        } catch (const json::DecodeError &) {
            throw APIError::invalidResponse();
        }
    }
    template <typename Record>
    static Record decode(const QJsonObject &object)
    {
        return decodeWith<Record>(object, [](const QJsonObject &o) { return Record::fromJson(o); });
    }
    // The object of a 2xx body; anything else is invalidResponse.
    static QJsonObject objectOf(const HttpResponse &response);

    // Drops every pooled connection, cookie and credential of the transport.
    QCoro::Task<> resetConnections();

private:
    QCoro::Task<QJsonObject> sendWithBody(QByteArray method, APIPath path, std::optional<QJsonObject> body,
                                          QueryItems query);

    std::shared_ptr<HttpTransport> m_transport;
    std::function<std::optional<QString>()> m_token;
    Config m_config;
};

} // namespace vx
