#pragma once

#include "platform/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

// Reading and writing records as JSON, field by field, the way each record's
// field table reads: required, optional (absent or null is "none"), defaulted
// (absent or null takes the default, a wrong type still fails) and lenient (a
// wrong type also takes the fallback). Integers stay exact to 64 bits.
namespace vx::json {

class DecodeError : public Error {
public:
    explicit DecodeError(QString message) : m_message(std::move(message)) {}
    QString describe() const override { return m_message; }

private:
    QString m_message;
};

class Writer;
class ValueView;

// Conversion of one JSON value to and from a C++ type. Unsupported types do not
// compile; records use their own fromJson/toJson. The scalar types also read
// from a ValueView and write to a Writer (platform/json_stream.h).
template <typename T>
struct Codec;

// The nested object and array types of an object type: QJsonObject's are
// QJsonObject and QJsonArray, a view's are views.
template <typename Object>
struct ObjectTypes {
    using NestedObject = QJsonObject;
    using NestedArray = QJsonArray;
};

template <>
struct Codec<QString> {
    static std::optional<QString> read(const QJsonValue &value);
    static QJsonValue write(const QString &value) { return value; }
    static std::optional<QString> read(const ValueView &value);
    static void write(Writer &writer, const QString &value);
};
template <>
struct Codec<bool> {
    static std::optional<bool> read(const QJsonValue &value);
    static QJsonValue write(bool value) { return value; }
    static std::optional<bool> read(const ValueView &value);
    static void write(Writer &writer, bool value);
};
template <>
struct Codec<qint64> {
    static std::optional<qint64> read(const QJsonValue &value);
    static QJsonValue write(qint64 value) { return value; }
    static std::optional<qint64> read(const ValueView &value);
    static void write(Writer &writer, qint64 value);
};
template <>
struct Codec<int> {
    static std::optional<int> read(const QJsonValue &value);
    static QJsonValue write(int value) { return value; }
    static std::optional<int> read(const ValueView &value);
    static void write(Writer &writer, int value);
};
template <>
struct Codec<double> {
    static std::optional<double> read(const QJsonValue &value);
    static QJsonValue write(double value) { return value; }
    static std::optional<double> read(const ValueView &value);
    static void write(Writer &writer, double value);
};
template <>
struct Codec<QJsonObject> {
    static std::optional<QJsonObject> read(const QJsonValue &value);
    static QJsonValue write(const QJsonObject &value) { return value; }
};
template <>
struct Codec<QJsonArray> {
    static std::optional<QJsonArray> read(const QJsonValue &value);
    static QJsonValue write(const QJsonArray &value) { return value; }
};
template <>
struct Codec<QJsonValue> {
    static std::optional<QJsonValue> read(const QJsonValue &value) { return value; }
    static QJsonValue write(const QJsonValue &value) { return value; }
};
template <>
struct Codec<QStringList> {
    static std::optional<QStringList> read(const QJsonValue &value);
    static QJsonValue write(const QStringList &value) { return QJsonArray::fromStringList(value); }
    static std::optional<QStringList> read(const ValueView &value);
    static void write(Writer &writer, const QStringList &value);
};

[[noreturn]] void fail(const char *key, const char *problem);

inline bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

template <typename T, typename Object>
T required(const Object &object, const char *key)
{
    const auto value = object.value(QLatin1String(key));
    if (isAbsent(value)) {
        fail(key, "is missing");
    }
    auto decoded = Codec<T>::read(value);
    if (!decoded) {
        fail(key, "has the wrong type");
    }
    return *decoded;
}

template <typename T, typename Object>
std::optional<T> optional(const Object &object, const char *key)
{
    const auto value = object.value(QLatin1String(key));
    if (isAbsent(value)) {
        return std::nullopt;
    }
    auto decoded = Codec<T>::read(value);
    if (!decoded) {
        fail(key, "has the wrong type");
    }
    return decoded;
}

template <typename T, typename Object>
T defaulted(const Object &object, const char *key, T fallback)
{
    return optional<T>(object, key).value_or(std::move(fallback));
}

template <typename T, typename Object>
std::optional<T> lenientOptional(const Object &object, const char *key)
{
    const auto value = object.value(QLatin1String(key));
    if (isAbsent(value)) {
        return std::nullopt;
    }
    return Codec<T>::read(value);
}

template <typename T, typename Object>
T lenient(const Object &object, const char *key, T fallback)
{
    return lenientOptional<T>(object, key).value_or(std::move(fallback));
}

// A nested record: required, optional and list forms. `Record::fromJson` takes
// a QJsonObject and throws DecodeError.
template <typename Record, typename Object>
Record requiredRecord(const Object &object, const char *key)
{
    return Record::fromJson(required<typename ObjectTypes<Object>::NestedObject>(object, key));
}

template <typename Record, typename Object>
std::optional<Record> optionalRecord(const Object &object, const char *key)
{
    if (auto nested = optional<typename ObjectTypes<Object>::NestedObject>(object, key)) {
        return Record::fromJson(*nested);
    }
    return std::nullopt;
}

// Every element must decode; one bad element fails the whole list.
template <typename Record, typename Array>
QList<Record> recordList(const Array &array)
{
    QList<Record> records;
    records.reserve(array.size());
    for (const auto &element : array) {
        if (!element.isObject()) {
            fail("[]", "holds something that is not an object");
        }
        records.append(Record::fromJson(element.toObject()));
    }
    return records;
}

template <typename Record, typename Object>
QList<Record> requiredList(const Object &object, const char *key)
{
    return recordList<Record>(required<typename ObjectTypes<Object>::NestedArray>(object, key));
}

template <typename Record, typename Object>
std::optional<QList<Record>> optionalList(const Object &object, const char *key)
{
    if (auto array = optional<typename ObjectTypes<Object>::NestedArray>(object, key)) {
        return recordList<Record>(*array);
    }
    return std::nullopt;
}

template <typename Record>
QJsonArray toArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records) {
        array.append(record.toJson());
    }
    return array;
}

// Writes `value` under `key`, or nothing when it is absent.
template <typename T>
void put(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value) {
        object.insert(QLatin1String(key), Codec<T>::write(*value));
    }
}

template <typename T>
void put(QJsonObject &object, const char *key, const T &value)
{
    object.insert(QLatin1String(key), Codec<T>::write(value));
}

// Writes a nested record, a list of records, or nothing when the record is
// absent.
template <typename Record>
void putRecord(QJsonObject &object, const char *key, const Record &record)
{
    object.insert(QLatin1String(key), record.toJson());
}

template <typename Record>
void putRecord(QJsonObject &object, const char *key, const std::optional<Record> &record)
{
    if (record) {
        putRecord(object, key, *record);
    }
}

template <typename Record>
void putList(QJsonObject &object, const char *key, const QList<Record> &records)
{
    object.insert(QLatin1String(key), toArray(records));
}

// Parses text that must hold one JSON object.
QJsonObject parseObject(const QByteArray &text);
// Parses any JSON text (object, array or scalar, as the service may send).
QJsonValue parseValue(const QByteArray &text);
QByteArray compact(const QJsonObject &object);

} // namespace vx::json
