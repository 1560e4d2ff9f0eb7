#pragma once

#include "service/pending_invite.h"

#include <QString>

namespace vx {

class DesktopNotifications;

// The desktop notification of a newly arrived invitation.
namespace InviteNotifier {

// "<inviter> convidou você para o projeto “<title>”." (or "o sticky"): the
// notification's body, an invite row's subtitle and the status menu's item.
QString body(const PendingInvite &invite);
// The notification's key, "invite-<folder|note>-<id>": a second arrival of
// the same invitation replaces the first.
QString requestId(const PendingInvite &invite);
// Posts "Novo convite" with the body under the invitation's key.
void post(DesktopNotifications &notifications, const PendingInvite &invite);

} // namespace InviteNotifier

} // namespace vx
