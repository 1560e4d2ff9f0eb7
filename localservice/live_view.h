#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace vxs {

class ServiceState;

// Everything one user receives about the account's data, as records: taken
// before and after a request, the difference is what that user's live
// connections are told.
struct UserView {
    // The notes as the user receives them (layout included), by id.
    QMap<QString, QJsonObject> notes;
    QMap<QString, QJsonObject> folders;
    // The pending invitations, by "<kind>/<id>".
    QMap<QString, QJsonObject> invites;
    // The task rows of each note that has some, by note id.
    QMap<QString, QJsonArray> tasks;
    // The assistant's pending requests.
    QJsonArray approvals;
};

using LiveView = QHash<QString, UserView>;

// The views of the given users.
LiveView takeView(const ServiceState &state, const QSet<QString> &userIds);

// The live events that tell a user what changed from `before` to `after`:
// folder upserts, note upserts (a change of the user's layout alone is a
// layout upsert), one "tasks" event naming every note whose rows changed,
// invitation upserts and removals, note removals and folder removals, and
// one "approvals" event when the pending requests changed, in this order.
QList<QJsonObject> eventsBetween(const UserView &before, const UserView &after);

} // namespace vxs
