#pragma once

#include "platform/clock.h"
#include "service/session.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// Voice memos in note blocks and the system-wide hold-a-key dictation.
class DictationPort {
public:
    virtual ~DictationPort() = default;

    // Starts listening for the hold key, unless already listening.
    virtual void activate() = 0;
    // The user whose sync starts: their queued voice memos, which go up now.
    virtual void useUser(const QString &userId) = 0;
    // Sign-out: the memo controller starts over and the hold key stops. A
    // user's own sign-out deletes their unsent memos; an expired session
    // keeps them for the next sign-in.
    virtual void reset(SignOutReason reason) = 0;
    // Quitting: stops a memo being recorded and waits for its upload, at most
    // `limit`.
    virtual QCoro::Task<> finishForQuit(Millis limit) = 0;
};

} // namespace vx
