#pragma once

#include "service_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace vxs {

// Checks the types of a JSON body's keys. Each read names the key and
// whether it must be present (a null counts as absent); a key that is present
// must have the type. The first failure is kept as the error.
class BodyReader {
public:
    explicit BodyReader(const QByteArray &body);
    explicit BodyReader(QJsonObject object) : m_object(std::move(object)) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    std::optional<QString> text(const char *key, bool required);
    std::optional<qint64> integer(const char *key, bool required);
    std::optional<bool> flag(const char *key, bool required);
    std::optional<double> number(const char *key, bool required);
    std::optional<QJsonObject> record(const char *key, bool required);
    std::optional<QJsonArray> list(const char *key, bool required);

    void fail(const QString &message);

private:
    template <typename T, typename Check, typename Convert>
    std::optional<T> read(const char *key, bool required, const char *kind, Check check, Convert convert)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            if (required) {
                fail(QStringLiteral("\"%1\" is required").arg(QLatin1String(key)));
            }
            return std::nullopt;
        }
        if (!std::invoke(check, value)) {
            fail(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(kind)));
            return std::nullopt;
        }
        return convert(value);
    }

    QJsonObject m_object;
    QString m_error;
};

// A JSON number that is a whole number.
bool isInteger(const QJsonValue &value);

// The answers every resource shares.
Reply invalidBody(const QString &message);
Reply notFound(const QString &message);
Reply forbidden(const QString &message);
Reply conflict(const QString &message);

} // namespace vxs
