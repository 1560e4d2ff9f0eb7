#pragma once

#include "invitation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace vxs {

// One shared folder, shown to users as a project. Its members see the folder
// and every note in it; its project sticky is the note `motherNoteId`.
struct StoredFolder {
    QString id;
    QString name;
    QString ownerId;
    // Members besides the owner, by user id, and pending invitations.
    QStringList memberIds;
    QList<Invitation> invites;
    qint64 updatedAt = 0;
    qint64 createdAt = 0;
    std::optional<QString> motherNoteId;
    QStringList aggregateNoteIds;
    // What the aggregates tree shows beyond the ids, as seeded: an
    // aggregate's parent aggregate and its description, by note id.
    QMap<QString, QString> aggregateParents;
    QMap<QString, QString> aggregateDescriptions;
    // Notes seeded as suggestions for this project, with their reasons.
    QList<QPair<QString, QString>> suggestions;

    bool isVisibleTo(const QString &userId) const { return ownerId == userId || memberIds.contains(userId); }
    // The owner, then the other members.
    QStringList people() const { return QStringList{ownerId} + memberIds; }
    // Marks a change at `now`; the stamp never goes back.
    void touch(qint64 now) { updatedAt = std::max(updatedAt, now); }

    QJsonObject toStorage() const;
    static std::optional<StoredFolder> fromStorage(const QJsonObject &object);
};

class FolderStore {
public:
    StoredFolder *find(const QString &id);
    const StoredFolder *find(const QString &id) const;
    // Every folder, oldest first (by `createdAt`, then id).
    std::vector<StoredFolder *> all();
    std::vector<const StoredFolder *> all() const;
    void insert(StoredFolder folder);
    void remove(const QString &id);

    QJsonArray toStorage() const;
    bool loadStorage(const QJsonArray &folders);

private:
    std::map<QString, StoredFolder> m_folders;
};

} // namespace vxs
