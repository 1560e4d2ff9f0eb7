#pragma once

#include "platform/desktop_notifications.h"
#include "service/agent_approval.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vx {

// The assistant's requests as desktop notifications with "Aprovar" and
// "Negar", and the answers given on them. The server's ids of what shows
// live in this process: a notification from before a restart cannot be
// withdrawn.
class ApprovalNotifier {
public:
    static constexpr auto kCategory = "x-vellumix.approval";
    static constexpr auto kApproveAction = "tolvar-approve";
    static constexpr auto kDenyAction = "tolvar-deny";
    static constexpr auto kKeyPrefix = "approval-";

    explicit ApprovalNotifier(std::shared_ptr<DesktopNotifications> notifications);
    ~ApprovalNotifier();

    // Told of "Aprovar" (true) or "Negar" (false) chosen on a request's
    // notification, with the request's id.
    std::function<void(const QString &id, bool approve)> onDecision;

    // Takes the answers given on the notifications; once, before any post.
    void install();
    void post(const AgentApproval &approval);
    // Takes the notifications of these requests off the desktop.
    void withdraw(const QStringList &ids);

    static DesktopNotification content(const AgentApproval &approval);
    static QString key(const QString &id);

private:
    void answered(const QString &key, const QString &action);

    std::shared_ptr<DesktopNotifications> m_notifications;
};

} // namespace vx
