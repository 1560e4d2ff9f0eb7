#pragma once

#include "speech/token_aggregator.h"
#include "speech/voice_error.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// A recognition engine as hold-a-key dictation and the in-app hold voice see
// it: one session at a time, started, finished gracefully or cancelled. Main
// thread only; the handlers are called there.
class DictationEngine {
public:
    using LevelHandler = std::function<void(float level)>;
    using FailureHandler = std::function<void(const VoiceError &error)>;
    using UpdateHandler = std::function<void(const LiveTranscript &transcript)>;

    virtual ~DictationEngine() = default;

    // The input level (0...1) of the current session's audio.
    virtual void setOnLevel(LevelHandler handler) = 0;
    // A starting or live session broke; the owner then finishes (keeping
    // what was recognised) or cancels.
    virtual void setOnFailure(FailureHandler handler) = 0;

    // Returns once the session is live. Throws VoiceError, SonioxError or
    // CancelledError when it is not.
    virtual QCoro::Task<> start(bool diarization, UpdateHandler onUpdate) = 0;
    // Ends the session gracefully and returns its final transcript; safe in
    // any state, never throws.
    virtual QCoro::Task<LiveTranscript> finish() = 0;
    // Ends the session at once; reports nothing.
    virtual void cancel() = 0;

    // While held back, a session that starts takes the microphone but keeps
    // what it hears on this machine and opens nothing to the service; its
    // start() returns only once released. Releasing lets it open and send
    // what was kept; cancel() drops it unsent. Off unless asked.
    virtual void holdBack(bool held) = 0;
};

} // namespace vx
