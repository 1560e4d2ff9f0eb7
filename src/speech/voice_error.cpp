/*
 * Gives each error kind its enumerator name as plain text and hashes an error by that kind alone,
 * so errors that compare equal hash equal.
 */
#include "speech/voice_error.h"

#include <QHashFunctions>

namespace vx {

QString VoiceError::describe() const
{
    switch (m_kind) {
    case Kind::microphoneDenied:
        return QStringLiteral("microphoneDenied");
    case Kind::microphoneUnavailable:
        return QStringLiteral("microphoneUnavailable");
    case Kind::tokenUnavailable:
        return QStringLiteral("tokenUnavailable");
    case Kind::connectionFailed:
        return QStringLiteral("connectionFailed");
    case Kind::streamFailed:
        return QStringLiteral("streamFailed");
    case Kind::audioInterrupted:
        return QStringLiteral("audioInterrupted");
    }
    // A value outside the enumeration gives an empty text.
    return {};
}

size_t qHash(const VoiceError &error, size_t seed)
{
    return ::qHash(static_cast<int>(error.kind()), seed);
}

} // namespace vx
