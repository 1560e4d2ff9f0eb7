#pragma once

#include <QJsonValue>

#include <optional>

namespace vx {

// Any JSON value that the native side carries between editor pages without
// knowing its shape (the blocks dragged out of one sticky's editor). Every
// number is held as a 64-bit floating-point number, so 7 and 7.0 are the same
// value and an integer beyond 2^53 keeps only that precision. Equality is
// structural; the members of an object have no order.
class JSONValue {
public:
    enum class Kind { Bool, Number, String, Array, Object, Null };

    // The JSON null.
    JSONValue() = default;

    // Reads one JSON value; none only for a value that is no JSON at all
    // (undefined, anywhere in the tree).
    static std::optional<JSONValue> read(const QJsonValue &value);

    Kind kind() const;
    // The value as written: numbers are doubles.
    const QJsonValue &json() const { return m_value; }

    bool operator==(const JSONValue &other) const { return m_value == other.m_value; }

private:
    explicit JSONValue(QJsonValue value) : m_value(std::move(value)) {}

    QJsonValue m_value{QJsonValue::Null};
};

// A value that is written in any case: the value when present, else null.
// Only ever written, by the messages to the page.
struct NullableJSON {
    std::optional<JSONValue> value;

    QJsonValue toJson() const { return value ? value->json() : QJsonValue(QJsonValue::Null); }

    bool operator==(const NullableJSON &) const = default;
};

} // namespace vx
