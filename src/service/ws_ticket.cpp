/*
 * Maps the ticket and the socket address to and from JSON; reading requires both "ticket" and
 * "wsUrl" to be present as strings.
 */
#include "service/ws_ticket.h"

#include "platform/json.h"

namespace vx {

WSTicket WSTicket::fromJson(const QJsonObject &object)
{
    QString ticket = json::required<QString>(object, "ticket");
    return {std::move(ticket), json::required<QString>(object, "wsUrl")};
}

QJsonObject WSTicket::toJson() const
{
    QJsonObject object;
    json::put(object, "ticket", ticket);
    json::put(object, "wsUrl", wsUrl);
    return object;
}

} // namespace vx
