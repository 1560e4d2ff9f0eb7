#pragma once

#include "platform/json.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace vx {

// The envelope every page message shares, the editor's and the board's, in
// both directions: one flat JSON object with "v" 1, "type", and the message's
// own keys beside them.
inline constexpr qint64 kBridgeVersion = 1;

// A message to a page being written.
class BridgeWire {
public:
    explicit BridgeWire(const char *type);

    BridgeWire &set(const char *key, const QJsonValue &value);
    const QJsonObject &object() const { return m_object; }

private:
    QJsonObject m_object;
};

// Why a body from a page is no message, in the order the checks meet it.
struct BridgeDecodeError {
    enum Kind {
        // Not JSON, not an object, or a key of the wrong JSON type.
        reader,
        // "v" is not 1 (checked before the type).
        version,
        // The type is unknown, or a field of a known type is missing or fails
        // its check; `type` holds the type ("?" for a body that is neither
        // text nor a JSON document).
        unknownType,
    };
    Kind kind = reader;
    QString type;
};

// The object of a body as a web view delivers it: text holding JSON, or an
// object posted directly. Anything else is none, with `error` saying why.
std::optional<QJsonObject> bridgeBodyObject(const QJsonValue &body, BridgeDecodeError *error);
std::optional<QJsonObject> bridgeTextObject(const QByteArray &bytes, BridgeDecodeError *error);

void setBridgeError(BridgeDecodeError *error, BridgeDecodeError::Kind kind, QString type = {});

// One message type of a page and how its keys make the message, or none when
// a required key is missing or a check fails.
template <typename Wire, typename Message>
struct BridgeEntry {
    const char *type;
    std::optional<Message> (*build)(const Wire &);
};

// A message whose only field is one required text key of the wire record.
template <typename Message, typename Case, typename Wire, std::optional<QString> Wire::*field>
std::optional<Message> bridgeOneString(const Wire &wire)
{
    if (!(wire.*field)) {
        return std::nullopt;
    }
    return Case{*(wire.*field)};
}

// A message without fields.
template <typename Message, typename Case, typename Wire>
std::optional<Message> bridgeBare(const Wire &)
{
    return Case{};
}

// Reads the object's keys into the page's `Wire` record (whose static read
// throws json::DecodeError), checks the version and builds the message its
// type names.
template <typename Wire, typename Message, std::size_t N>
std::optional<Message> decodeBridgeObject(const QJsonObject &object,
                                          const std::array<BridgeEntry<Wire, Message>, N> &entries,
                                          BridgeDecodeError *error)
{
    Wire wire;
    try {
        wire = Wire::read(object);
    } catch (const json::DecodeError &) {
        setBridgeError(error, BridgeDecodeError::reader);
        return std::nullopt;
    }
    if (wire.v != kBridgeVersion) {
        setBridgeError(error, BridgeDecodeError::version);
        return std::nullopt;
    }
    for (const auto &entry : entries) {
        if (wire.type == QLatin1String(entry.type)) {
            if (auto message = entry.build(wire)) {
                return message;
            }
            break;
        }
    }
    setBridgeError(error, BridgeDecodeError::unknownType, wire.type);
    return std::nullopt;
}

} // namespace vx
