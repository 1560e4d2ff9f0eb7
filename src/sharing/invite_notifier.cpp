/*
 * Turns an invitation into a translated desktop notification: post() takes the text from body()
 * and the key from requestId(), then hands both to the notifications object.
 */
#include "sharing/invite_notifier.h"

#include "platform/desktop_notifications.h"

#include <QCoreApplication>

namespace vx::InviteNotifier {

QString body(const PendingInvite &invite)
{
    const QString text = invite.kind == InviteKind::folder
        ? QCoreApplication::translate("InviteNotifier", "%1 convidou você para o projeto “%2”.",
                                      "Invite notification and row")
        : QCoreApplication::translate("InviteNotifier", "%1 convidou você para o sticky “%2”.",
                                      "Invite notification and row");
    // Both values go into one arg() call, so a “%2” inside the inviter's name stays text and isn't
    // taken for the title's place.
    return text.arg(invite.inviterName, invite.displayTitle());
}

QString requestId(const PendingInvite &invite)
{
    // The kind keeps a note and a folder with the same id apart: id 7 gives invite-note-7 or
    // invite-folder-7.
    return QStringLiteral("invite-%1-%2")
        .arg(invite.kind == InviteKind::folder ? QStringLiteral("folder") : QStringLiteral("note"), invite.id);
}

void post(DesktopNotifications &notifications, const PendingInvite &invite)
{
    DesktopNotification notification;
    notification.title =
        QCoreApplication::translate("InviteNotifier", "Novo convite", "Notification title when someone invites me");
    notification.body = body(invite);
    notifications.show(requestId(invite), notification);
}

} // namespace vx::InviteNotifier
