/*
 * Parses one JSON message of the service into a ServerResponse. Reported errors are raised before
 * tokens are looked at, so a message with an error text yields no partial result. Required token
 * fields throw when missing or mistyped, while optional ones are simply left absent.
 */
#include "speech/server_response.h"

#include "platform/json.h"
#include "speech/soniox_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// A JSON number that is a whole number within the range doubles keep exact.
std::optional<qint64> integer(const QJsonValue &value)
{
    // QJsonValue calls every number a double, so whole numbers are told apart by value: 1500
    // passes, 12.5 and anything beyond 2^53 in size give none.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (std::trunc(number) != number || std::abs(number) > kExactLimit) {
        return std::nullopt;
    }
    return value.toInteger();
}

ServerResponse::WireToken decodeToken(const QJsonObject &object)
{
    const QJsonValue text = object.value(QLatin1String("text"));
    const QJsonValue isFinal = object.value(QLatin1String("is_final"));
    if (!text.isString() || !isFinal.isBool()) {
        throw SonioxError::protocolError(QStringLiteral("Token is missing text/is_final"));
    }
    ServerResponse::WireToken token;
    token.text = text.toString();
    token.isFinal = isFinal.toBool();
    // A confidence of another type is ignored and does not fail the token.
    if (const QJsonValue confidence = object.value(QLatin1String("confidence")); confidence.isDouble()) {
        token.confidence = confidence.toDouble();
    }
    const QJsonValue speaker = object.value(QLatin1String("speaker"));
    // The speaker may come as text or as a whole number; both end up as a string, so 2 and "2"
    // name the same speaker.
    if (speaker.isString()) {
        token.speaker = speaker.toString();
    } else if (const auto number = integer(speaker)) {
        token.speaker = QString::number(*number);
    }
    token.startMs = integer(object.value(QLatin1String("start_ms")));
    token.endMs = integer(object.value(QLatin1String("end_ms")));
    return token;
}

} // namespace

ServerResponse decodeResponse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw json::DecodeError(parseError.errorString());
    }
    if (!document.isObject()) {
        throw SonioxError::protocolError(QStringLiteral("Response is not a JSON object"));
    }
    const QJsonObject object = document.object();

    const QJsonValue error = object.value(QLatin1String("error"));
    // The error may be a plain string or an object with a "message" string; either text becomes
    // the exception's message.
    if (error.isString()) {
        throw SonioxError::protocolError(error.toString());
    }
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(QLatin1String("message"));
        if (message.isString()) {
            throw SonioxError::protocolError(message.toString());
        }
    }

    ServerResponse response;
    const QJsonValue tokens = object.value(QLatin1String("tokens"));
    if (tokens.isArray()) {
        const QJsonArray array = tokens.toArray();
        // A single element that is no object leaves the whole token list empty, without an error;
        // "finished" is still read.
        const bool allObjects = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
        if (allObjects) {
            for (const QJsonValue &element : array) {
                response.tokens.append(decodeToken(element.toObject()));
            }
        }
    }
    const QJsonValue finished = object.value(QLatin1String("finished"));
    // A missing or non-boolean value counts as not finished.
    response.finished = finished.isBool() && finished.toBool();
    return response;
}

} // namespace vx
