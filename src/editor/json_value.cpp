/*
 * Turns a Qt JSON value into one whose numbers are held as doubles, so that two values compare
 * equal whichever way their numbers were stored. Reading walks the tree recursively and builds a
 * new one. An undefined value at any depth makes the whole read fail, so no half-converted tree
 * comes out.
 */
#include "editor/json_value.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vx {

namespace {

// The same tree with every number held as a double.
std::optional<QJsonValue> normalised(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Bool:
    case QJsonValue::String:
        return value;
    case QJsonValue::Double:
        return QJsonValue(value.toDouble());
    case QJsonValue::Array: {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray()) {
            auto read = normalised(element);
            if (!read) {
                return std::nullopt;
            }
            array.append(*read);
        }
        return array;
    }
    case QJsonValue::Object: {
        const QJsonObject source = value.toObject();
        QJsonObject object;
        for (auto it = source.begin(); it != source.end(); ++it) {
            auto read = normalised(it.value());
            if (!read) {
                return std::nullopt;
            }
            object.insert(it.key(), *read);
        }
        return object;
    }
    case QJsonValue::Undefined:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<JSONValue> JSONValue::read(const QJsonValue &value)
{
    auto tree = normalised(value);
    if (!tree) {
        return std::nullopt;
    }
    return JSONValue(std::move(*tree));
}

JSONValue::Kind JSONValue::kind() const
{
    switch (m_value.type()) {
    case QJsonValue::Bool:
        return Kind::Bool;
    case QJsonValue::Double:
        return Kind::Number;
    case QJsonValue::String:
        return Kind::String;
    case QJsonValue::Array:
        return Kind::Array;
    case QJsonValue::Object:
        return Kind::Object;
    // read() refuses undefined, so it does not occur in a value that was read; it shares the null
    // answer to cover every type of the enum.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return Kind::Null;
}

} // namespace vx
