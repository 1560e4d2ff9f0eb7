/*
 * Reads typed values out of a JSON request body and builds the error replies that go with it. Each
 * typed method hands the shared `read` template a type check, a conversion and the words for the
 * error message. Failures do not stop the reading: a caller can read several keys in a row and
 * then ask ok() once, with error() telling the first thing that went wrong.
 */
#include "body_reader.h"

#include <QJsonDocument>

#include <cmath>

namespace vxs {

bool isInteger(const QJsonValue &value)
{
    // JSON has a single number type, so 3 and 3.0 both pass and 3.5 does not; the string "3" fails
    // the first test.
    return value.isDouble() && std::trunc(value.toDouble()) == value.toDouble();
}

BodyReader::BodyReader(const QByteArray &body)
{
    const auto document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        m_object = document.object();
    } else {
        // The object stays empty, so later reads of required keys fail as well, but this message
        // was first and is the one kept.
        m_error = QStringLiteral("the body must be a JSON object");
    }
}

void BodyReader::fail(const QString &message)
{
    // Later failures are dropped. An empty message would leave ok() true, so callers must pass
    // some text.
    if (m_error.isEmpty()) {
        m_error = message;
    }
}

std::optional<QString> BodyReader::text(const char *key, bool required)
{
    // An empty result alone does not tell a missing optional key from a wrong type; only the
    // latter makes ok() false.
    return read<QString>(key, required, "a string", &QJsonValue::isString,
        [](const QJsonValue &value) { return value.toString(); });
}

std::optional<qint64> BodyReader::integer(const char *key, bool required)
{
    return read<qint64>(key, required, "an integer", isInteger,
        [](const QJsonValue &value) { return value.toInteger(); });
}

std::optional<bool> BodyReader::flag(const char *key, bool required)
{
    return read<bool>(key, required, "a boolean", &QJsonValue::isBool,
        [](const QJsonValue &value) { return value.toBool(); });
}

std::optional<double> BodyReader::number(const char *key, bool required)
{
    return read<double>(key, required, "a number", &QJsonValue::isDouble,
        [](const QJsonValue &value) { return value.toDouble(); });
}

std::optional<QJsonObject> BodyReader::record(const char *key, bool required)
{
    return read<QJsonObject>(key, required, "an object", &QJsonValue::isObject,
        [](const QJsonValue &value) { return value.toObject(); });
}

std::optional<QJsonArray> BodyReader::list(const char *key, bool required)
{
    return read<QJsonArray>(key, required, "an array", &QJsonValue::isArray,
        [](const QJsonValue &value) { return value.toArray(); });
}

Reply invalidBody(const QString &message)
{
    // In this and the replies below, the code string is fixed for its status and only the message
    // varies.
    return Reply::error(400, QStringLiteral("invalid_body"), message);
}

Reply notFound(const QString &message)
{
    return Reply::error(404, QStringLiteral("not_found"), message);
}

Reply forbidden(const QString &message)
{
    return Reply::error(403, QStringLiteral("forbidden"), message);
}

Reply conflict(const QString &message)
{
    return Reply::error(409, QStringLiteral("conflict"), message);
}

} // namespace vxs
