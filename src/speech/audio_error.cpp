/*
 * Gives each audio failure a short text, adding the carried message in parentheses for an engine
 * failure.
 */
#include "speech/audio_error.h"

namespace vx {

QString AudioError::describe() const
{
    switch (m_kind) {
    case Kind::EngineFailure:
        return QStringLiteral("engineFailure(%1)").arg(m_text);
    case Kind::PermissionDenied:
        return QStringLiteral("permissionDenied");
    case Kind::NoInput:
        return QStringLiteral("noInput");
    }
    return {};
}

} // namespace vx
