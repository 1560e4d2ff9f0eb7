/*
 * Shows requests as desktop notifications and turns the button pressed back into a decision.
 * post() and withdraw() build the same key from the request's id, and answered() takes the id out
 * of it again before calling onDecision. Answers arrive only once install() has set the callback.
 */
#include "assistant/approval_notifier.h"

#include "assistant/approval_prompt.h"

#include <QCoreApplication>

namespace vx {

ApprovalNotifier::ApprovalNotifier(std::shared_ptr<DesktopNotifications> notifications)
    : m_notifications(std::move(notifications))
{
}

ApprovalNotifier::~ApprovalNotifier()
{
    // The callback holds `this`, while the notifications object is shared and can outlive this
    // one.
    if (m_notifications) {
        m_notifications->onAction = nullptr;
    }
}

QString ApprovalNotifier::key(const QString &id)
{
    return QLatin1String(kKeyPrefix) + id;
}

void ApprovalNotifier::install()
{
    m_notifications->onAction = [this](const QString &key, const QString &action) { answered(key, action); };
}

DesktopNotification ApprovalNotifier::content(const AgentApproval &approval)
{
    DesktopNotification notification;
    notification.title = ApprovalPrompt::title(approval);
    notification.body = approval.text;
    notification.category = QLatin1String(kCategory);
    notification.actions = {
        {QLatin1String(kApproveAction), QCoreApplication::translate("Approvals", "Aprovar")},
        {QLatin1String(kDenyAction), QCoreApplication::translate("Approvals", "Negar")},
    };
    notification.sound = true;
    return notification;
}

void ApprovalNotifier::post(const AgentApproval &approval)
{
    m_notifications->show(key(approval.id), content(approval));
}

void ApprovalNotifier::withdraw(const QStringList &ids)
{
    for (const QString &id : ids) {
        m_notifications->withdraw(key(id));
    }
}

void ApprovalNotifier::answered(const QString &key, const QString &action)
{
    // Keys without the prefix are not requests and are ignored; "approval-7" gives the id "7".
    if (!key.startsWith(QLatin1String(kKeyPrefix))) {
        return;
    }
    const QString id = key.mid(qsizetype(qstrlen(kKeyPrefix)));
    bool approve = false;
    if (action == QLatin1String(kApproveAction)) {
        approve = true;
    } else if (action != QLatin1String(kDenyAction)) {
        // A click on the notification itself, or anything else, decides nothing.
        return;
    }
    if (onDecision) {
        // Called through a copy, so the handler may replace onDecision or destroy this notifier
        // while it runs; no member is touched afterwards.
        const auto told = onDecision;
        told(id, approve);
    }
}

} // namespace vx
