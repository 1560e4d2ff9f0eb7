#pragma once

#include "platform/error.h"

#include <QString>

namespace vx {

// The errors of the speech-to-text client.
class SonioxError : public Error {
public:
    enum class Kind {
        // Sending the session message failed for another reason; the text
        // describes that failure.
        network,
        // The service reported an error or broke the protocol.
        protocolError,
        // The service refused the connection for lack of authentication.
        unauthorized,
        // A wait of the end-of-session handshake ran out.
        timeout,
        // An operation found no open socket, or the socket closed.
        closedEarly,
    };

    static SonioxError network(QString message) { return {Kind::network, std::move(message)}; }
    static SonioxError protocolError(QString message) { return {Kind::protocolError, std::move(message)}; }
    static SonioxError unauthorized() { return {Kind::unauthorized, {}}; }
    static SonioxError timeout() { return {Kind::timeout, {}}; }
    static SonioxError closedEarly() { return {Kind::closedEarly, {}}; }

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString describe() const override;

    bool operator==(const SonioxError &other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    SonioxError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind;
    QString m_message;
};

} // namespace vx
