/*
 * Starts outgoing messages and opens the bodies of incoming ones. A body becomes a JSON object
 * here, and only then can decodeBridgeObject check its version and type.
 */
#include "editor/bridge_envelope.h"

namespace vx {

BridgeWire::BridgeWire(const char *type)
{
    m_object.insert(QStringLiteral("v"), kBridgeVersion);
    m_object.insert(QStringLiteral("type"), QLatin1String(type));
}

BridgeWire &BridgeWire::set(const char *key, const QJsonValue &value)
{
    // Inserting replaces a key that is already there, so a message must not use "v" or "type" for
    // a value of its own.
    m_object.insert(QLatin1String(key), value);
    return *this;
}

void setBridgeError(BridgeDecodeError *error, BridgeDecodeError::Kind kind, QString type)
{
    // A caller that does not need the reason passes null.
    if (error) {
        *error = {kind, std::move(type)};
    }
}

std::optional<QJsonObject> bridgeBodyObject(const QJsonValue &body, BridgeDecodeError *error)
{
    if (body.isString()) {
        return bridgeTextObject(body.toString().toUtf8(), error);
    }
    if (body.isObject()) {
        return body.toObject();
    }
    if (body.isArray()) {
        // A JSON document, but a message is always an object.
        setBridgeError(error, BridgeDecodeError::reader);
        return std::nullopt;
    }
    setBridgeError(error, BridgeDecodeError::unknownType, QStringLiteral("?"));
    return std::nullopt;
}

std::optional<QJsonObject> bridgeTextObject(const QByteArray &bytes, BridgeDecodeError *error)
{
    try {
        return json::parseObject(bytes);
    } catch (const json::DecodeError &) {
        // The parser's exception stops here; callers see only an empty result and the error's
        // kind.
        setBridgeError(error, BridgeDecodeError::reader);
        return std::nullopt;
    }
}

} // namespace vx
