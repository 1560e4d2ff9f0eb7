#pragma once

#include "platform/error.h"

#include <QString>

namespace vx {

// The failures of a live audio source: the audio system or a converter
// failed (the text says what), capture is not permitted, or there is no
// usable input.
class AudioError : public Error {
public:
    enum class Kind { EngineFailure, PermissionDenied, NoInput };

    static AudioError engineFailure(QString text) { return AudioError(Kind::EngineFailure, std::move(text)); }
    static AudioError permissionDenied() { return AudioError(Kind::PermissionDenied, {}); }
    static AudioError noInput() { return AudioError(Kind::NoInput, {}); }

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    QString describe() const override;
    bool operator==(const AudioError &other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    AudioError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};

} // namespace vx
