/*
 * Decodes single JSON values into C++ types and parses whole texts. The Codec reads answer a
 * mismatched type with nullopt instead of converting it, which leaves callers free to fail or fall
 * back. `fail` and the two parsers throw DecodeError instead.
 */
#include "platform/json.h"

#include <limits>

namespace vx::json {

std::optional<QString> Codec<QString>::read(const QJsonValue &value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> Codec<bool>::read(const QJsonValue &value)
{
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> Codec<qint64>::read(const QJsonValue &value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger gives its default unless the value is exactly an integer; two
    // different defaults tell an integer from a fraction.
    const qint64 low = value.toInteger(0);
    // 2.5 gives 0 and then 1, hence none; a real 0 gives 0 both times and a real 1 gives 1 both
    // times.
    const qint64 high = value.toInteger(1);
    if (low != high) {
        return std::nullopt;
    }
    return low;
}

std::optional<int> Codec<int>::read(const QJsonValue &value)
{
    auto wide = Codec<qint64>::read(value);
    // Compared in 64 bits before narrowing, so 2147483648 yields none instead of wrapping to a
    // negative number.
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*wide);
}

// Whole numbers are accepted too; beyond 2^53 they may be rounded.
std::optional<double> Codec<double>::read(const QJsonValue &value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QJsonObject> Codec<QJsonObject>::read(const QJsonValue &value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    return value.toObject();
}

std::optional<QJsonArray> Codec<QJsonArray>::read(const QJsonValue &value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    return value.toArray();
}

// All or nothing: ["a", 1] yields none, while [] yields an empty list.
std::optional<QStringList> Codec<QStringList>::read(const QJsonValue &value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

void fail(const char *key, const char *problem)
{
    // Both parts are filled in by one `arg` call, so a "%2" inside the key is not replaced.
    throw DecodeError(QStringLiteral("key \"%1\" %2").arg(QLatin1String(key), QLatin1String(problem)));
}

QJsonObject parseObject(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodeError(QStringLiteral("not JSON: %1").arg(error.errorString()));
    }
    // Valid JSON with an array at the top gets past the parser and is turned down here.
    if (!document.isObject()) {
        throw DecodeError(QStringLiteral("not a JSON object"));
    }
    return document.object();
}

QJsonValue parseValue(const QByteArray &text)
{
    // QJsonDocument only takes objects and arrays; wrap to read scalars too.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    // The size check catches what the added brackets would let through: empty text becomes [] with
    // no element, and "1,2" becomes an array of two.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        throw DecodeError(QStringLiteral("not JSON"));
    }
    return document.array().first();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace vx::json
