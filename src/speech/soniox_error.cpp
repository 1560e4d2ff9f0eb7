/*
 * Words an error as text: network and protocol errors append their message to a prefix, while the
 * other kinds carry none and read as a fixed phrase.
 */
#include "speech/soniox_error.h"

namespace vx {

QString SonioxError::describe() const
{
    switch (m_kind) {
    case Kind::network:
        return QStringLiteral("network: ") + m_message;
    case Kind::protocolError:
        return QStringLiteral("protocol error: ") + m_message;
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case Kind::timeout:
        return QStringLiteral("timeout");
    case Kind::closedEarly:
        return QStringLiteral("closed early");
    }
    return {};
}

} // namespace vx
