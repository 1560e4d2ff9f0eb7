#pragma once

#include "platform/json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QVarLengthArray>

// JSON without a tree: a writer that appends compact JSON (UTF-8) to one
// buffer, and views that read records straight from the bytes. The views
// point into the bytes they were made from, which must outlive them.
//
// Records read the same fields from a view as from a QJsonObject (the field
// helpers of platform/json.h take either), and the same values come out:
// numbers, strings and nulls follow what QJsonValue makes of the same text.
namespace vx::json {

class Writer {
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The next value belongs to `key`.
    void key(const char *key);

    void string(QStringView text);
    void integer(qint64 value);
    void number(double value);
    void boolean(bool value);
    void null();
    // Bytes that already hold one complete JSON value.
    void raw(QByteArrayView value);

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    QByteArray &m_out;
    // Per open container: whether a value was written into it yet.
    QVarLengthArray<bool, 16> m_filled;
    bool m_afterKey = false;
};

class ObjectView;
class ArrayView;

// One JSON value inside a text, or an absent one (a key that is not there).
class ValueView {
public:
    enum class Kind { absent, null, boolean, number, string, object, array };

    ValueView() = default;
    ValueView(const char *begin, const char *end);

    Kind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == Kind::absent; }
    bool isNull() const { return m_kind == Kind::null; }
    bool isBool() const { return m_kind == Kind::boolean; }
    bool isDouble() const { return m_kind == Kind::number; }
    bool isString() const { return m_kind == Kind::string; }
    bool isObject() const { return m_kind == Kind::object; }
    bool isArray() const { return m_kind == Kind::array; }

    bool toBool() const;
    double toDouble() const;
    // The number when it is exactly an integer that fits.
    std::optional<qint64> toExactInteger() const;
    QString toString() const;
    // Throw DecodeError when the value is not well-formed JSON.
    ObjectView toObject() const;
    ArrayView toArray() const;

    // The value's own bytes.
    QByteArrayView bytes() const { return {m_begin, m_end}; }

private:
    const char *m_begin = nullptr;
    const char *m_end = nullptr;
    Kind m_kind = Kind::absent;
};

// The members of one object, found in one pass over its bytes.
class ObjectView {
public:
    // Throws DecodeError when `bytes` are not one well-formed JSON object.
    explicit ObjectView(QByteArrayView bytes);

    // The same, and nothing but white space may follow the object.
    static ObjectView document(QByteArrayView bytes);

    // The value of `key`, absent when the object has no such key. A key that
    // appears twice reads as one of its values (JSON leaves such objects
    // open; what the writer above makes never repeats a key).
    ValueView value(QLatin1String key) const;

private:
    struct Member {
        QByteArrayView key;
        ValueView value;
    };
    QVarLengthArray<Member, 32> m_members;
    const char *m_end = nullptr;
    // Records are read in about the order they were written: the search
    // starts after the last key found.
    mutable qsizetype m_next = 0;
};

class ArrayView {
public:
    explicit ArrayView(QByteArrayView bytes);

    qsizetype size() const { return m_elements.size(); }
    const ValueView *begin() const { return m_elements.cbegin(); }
    const ValueView *end() const { return m_elements.cend(); }

private:
    QVarLengthArray<ValueView, 8> m_elements;
};

inline bool isAbsent(const ValueView &value)
{
    return value.isUndefined() || value.isNull();
}

template <>
struct ObjectTypes<ObjectView> {
    using NestedObject = ObjectView;
    using NestedArray = ArrayView;
};

template <>
struct Codec<ObjectView> {
    static std::optional<ObjectView> read(const ValueView &value)
    {
        return value.isObject() ? std::optional<ObjectView>(value.toObject()) : std::nullopt;
    }
};

template <>
struct Codec<ArrayView> {
    static std::optional<ArrayView> read(const ValueView &value)
    {
        return value.isArray() ? std::optional<ArrayView>(value.toArray()) : std::nullopt;
    }
};

// Writes a record with `writeFields(record, sink)` as one object.
template <typename Record>
void writeRecord(Writer &writer, const Record &record)
{
    writer.beginObject();
    record.writeFields(writer);
    writer.endObject();
}

// The Writer sides of the field helpers.
template <typename T>
void put(Writer &writer, const char *key, const std::optional<T> &value)
{
    if (value) {
        writer.key(key);
        Codec<T>::write(writer, *value);
    }
}

template <typename T>
void put(Writer &writer, const char *key, const T &value)
{
    writer.key(key);
    Codec<T>::write(writer, value);
}

template <typename Record>
void putRecord(Writer &writer, const char *key, const Record &record)
{
    writer.key(key);
    writeRecord(writer, record);
}

template <typename Record>
void putRecord(Writer &writer, const char *key, const std::optional<Record> &record)
{
    if (record) {
        putRecord(writer, key, *record);
    }
}

template <typename Record>
void putList(Writer &writer, const char *key, const QList<Record> &records)
{
    writer.key(key);
    writer.beginArray();
    for (const Record &record : records) {
        writeRecord(writer, record);
    }
    writer.endArray();
}

} // namespace vx::json
