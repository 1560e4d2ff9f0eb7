#pragma once

#include "platform/clock.h"
#include "service/session.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The meeting copilot with its panel and global hot keys.
class CopilotPort {
public:
    virtual ~CopilotPort() = default;

    // The user whose sync starts: a meeting kept from their expired session
    // is offered again.
    virtual void useUser(const QString &userId) = 0;
    // Wires the copilot for a sync: its callbacks and its hot keys.
    virtual void wire() = 0;
    // Sign-out: abandons a conversation without filing it, drops its receipt,
    // hides the panel and unregisters both hot keys. An expired session first
    // keeps the meeting's unsaved end for the user's next sign-in.
    virtual void reset(SignOutReason reason) = 0;

    // Whether this application has a copilot at all (it needs a speech key
    // provider); without one nothing below is asked.
    virtual bool available() const = 0;
    // No conversation runs, starts or ends.
    virtual bool isOff() const = 0;
    // Shows the panel and starts a conversation for the explicit project,
    // else the focused sticky's, else the one of the last conversation.
    virtual void start(std::optional<QString> projectId, std::optional<QString> focusedProject) = 0;
    // Ends the running conversation; it is then filed into a sticky.
    virtual void stop() = 0;
    // Drops the receipt, hides the panel and releases the hide hot key.
    virtual void close() = 0;
    // The application quits: a meeting not yet on the service (running,
    // ending, or unsaved) goes to disk at once, readable by the user only,
    // and to the service within `limit`; what the service took is taken off
    // the disk again, the rest is saved at the next start.
    virtual QCoro::Task<> finishForQuit(Millis limit) = 0;
};

} // namespace vx
