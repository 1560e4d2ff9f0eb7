#pragma once

#include <QDBusConnection>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// Makes the person at the computer prove they own the account before
// something is done in their name.
class OwnerAuthenticating {
public:
    virtual ~OwnerAuthenticating() = default;
    // True when the owner authenticated. `reason` says what for.
    virtual QCoro::Task<bool> evaluate(QString reason) = 0;
};

// The owner's check through polkit: the authority asks for the user's own
// password (the action's policy says "auth_self") with the policy's fixed
// message, every time. Anything but a plain "authorized" answers no: no
// authority, no agent to ask, no policy installed, an error, a challenge.
class PolkitOwnerAuth final : public OwnerAuthenticating {
public:
    static constexpr auto kAction = "dev.tarno.vellumix.approve-request";
    // The person may take as long as they like over the password.
    static constexpr int kCallTimeoutMs = 10 * 60 * 1000;

    // The process the authority checks, as it knows it.
    struct Subject {
        quint32 pid = 0;
        // Clock ticks after boot at which the process started.
        quint64 startTime = 0;
        // This process; none when /proc cannot tell its start time.
        static std::optional<Subject> ofThisProcess();
    };

    PolkitOwnerAuth(QDBusConnection bus, std::optional<Subject> subject);

    QCoro::Task<bool> evaluate(QString reason) override;

    // The system bus's authority for this process; under the test programs
    // one that always answers no.
    static std::shared_ptr<OwnerAuthenticating> live();

private:
    QDBusConnection m_bus;
    std::optional<Subject> m_subject;
};

} // namespace vx
