#pragma once

#include <QDBusConnection>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// What became of asking the person at the computer to prove they own the
// account.
enum class OwnerCheck {
    // They proved it.
    confirmed,
    // They were asked and did not: a wrong password, the dialog dismissed.
    declined,
    // Nobody could ask them: no authentication agent runs in the session.
    noAgent,
    // The check itself could not be made: no authority on the bus, the
    // action not installed, an error, or this process unknown to it.
    unavailable,
};

// Makes the person at the computer prove they own the account before
// something is done in their name.
class OwnerAuthenticating {
public:
    virtual ~OwnerAuthenticating() = default;
    // `reason` says what for.
    virtual QCoro::Task<OwnerCheck> evaluate(QString reason) = 0;
};

// The owner's check through polkit: the authority asks for the user's own
// password (the action's policy says "auth_self") with the policy's fixed
// message, every time: polkit takes a message of the caller's only from root
// or the action's owner. Anything but a plain "authorized" is no.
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

    QCoro::Task<OwnerCheck> evaluate(QString reason) override;

    // The system bus's authority for this process; under the test programs
    // one that always answers no.
    static std::shared_ptr<OwnerAuthenticating> live();

private:
    QDBusConnection m_bus;
    std::optional<Subject> m_subject;
};

} // namespace vx
