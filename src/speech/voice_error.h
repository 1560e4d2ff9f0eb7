#pragma once

#include "platform/error.h"

#include <QString>

namespace vx {

// The errors of a recognition session as its owners see them. They carry no
// text: each owner decides what to show.
class VoiceError : public Error {
public:
    enum class Kind { microphoneDenied, microphoneUnavailable, tokenUnavailable, connectionFailed, streamFailed, audioInterrupted };

    VoiceError(Kind kind) : m_kind(kind) {} // NOLINT(google-explicit-constructor): a kind is its error

    static VoiceError microphoneDenied() { return Kind::microphoneDenied; }
    static VoiceError microphoneUnavailable() { return Kind::microphoneUnavailable; }
    static VoiceError tokenUnavailable() { return Kind::tokenUnavailable; }
    static VoiceError connectionFailed() { return Kind::connectionFailed; }
    static VoiceError streamFailed() { return Kind::streamFailed; }
    static VoiceError audioInterrupted() { return Kind::audioInterrupted; }

    Kind kind() const { return m_kind; }
    QString describe() const override;
    bool operator==(const VoiceError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

size_t qHash(const VoiceError &error, size_t seed = 0);

} // namespace vx
