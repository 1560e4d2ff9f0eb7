#pragma once

#include "service/record_enums.h"

#include <QJsonObject>
#include <QString>

namespace vx {

// An invitation to a note or a folder that waits for the signed-in user's
// answer.
struct PendingInvite {
    // The identity of an invitation: the same id may be invited to as a note
    // and as a folder.
    struct Key {
        InviteKind kind = InviteKind::note;
        QString id;
        bool operator==(const Key &) const = default;
    };

    InviteKind kind = InviteKind::note;
    // Id of the note or folder.
    QString id;
    QString title;
    QString inviterName;
    qint64 createdAt = 0;

    static PendingInvite fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const PendingInvite &) const = default;

    Key key() const { return {kind, id}; }
    // The title trimmed of white space and line breaks, or the localised
    // "Sem título" when nothing remains.
    QString displayTitle() const;
};

size_t qHash(const PendingInvite::Key &key, size_t seed = 0);
size_t qHash(const PendingInvite &invite, size_t seed = 0);

} // namespace vx
