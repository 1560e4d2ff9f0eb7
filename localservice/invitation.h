#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vxs {

// A pending invitation to a note or a folder: the address it went to, who
// sent it and when.
struct Invitation {
    QString email;
    QString inviterId;
    qint64 createdAt = 0;

    QJsonObject toStorage() const;
    // Also reads the bare address of older data files.
    static std::optional<Invitation> fromStorage(const QJsonValue &value, const QString &fallbackInviter);
};

// The invitation to `email` (ignoring case), if any.
const Invitation *findInvitation(const QList<Invitation> &invitations, const QString &email);
// Removes the invitation to `email` (ignoring case); false when there is none.
bool removeInvitation(QList<Invitation> &invitations, const QString &email);

} // namespace vxs
