#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// One decoded message of the speech-to-text service.
struct ServerResponse {
    // One recognised piece of text. Texts of consecutive tokens join without
    // separators; a token that begins a word begins with white space.
    struct WireToken {
        QString text;
        bool isFinal = false;
        std::optional<double> confidence;
        std::optional<QString> speaker;
        std::optional<qint64> startMs;
        std::optional<qint64> endMs;

        bool operator==(const WireToken &) const = default;
    };

    QList<WireToken> tokens;
    // Only the service's last message of a session says true.
    bool finished = false;

    bool operator==(const ServerResponse &) const = default;
};

// Decodes one message of the service. Throws json::DecodeError with the
// parser's message when it is not JSON, and SonioxError::protocolError when
// it is no object, reports an error, or holds a token without a text or a
// finality.
ServerResponse decodeResponse(const QByteArray &bytes);

} // namespace vx
