#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vxs {

struct Account;
class Accounts;

// One note as the stand-in keeps it. Appearance, content and sharing are the
// note's own; the window layout and the time of the last viewing belong to
// each user.
struct StoredNote {
    QString id;
    QString ownerId;
    QString color;
    QString font;
    qint64 fontSize = 0;
    bool translucent = false;
    QString preview;
    qint64 updatedAt = 0;
    qint64 contentUpdatedAt = 0;
    qint64 createdAt = 0;
    bool temporary = false;
    std::optional<QString> resetTz;
    bool compactTags = false;
    bool hideDone = false;
    // Members besides the owner, by user id, and pending invitations by e-mail.
    QStringList memberIds;
    QStringList invites;
    QString kind = QStringLiteral("note");
    QString imageText;
    QMap<QString, QJsonObject> layouts;
    QMap<QString, qint64> viewedAt;

    bool isVisibleTo(const QString &userId) const { return ownerId == userId || memberIds.contains(userId); }

    // The note record as `viewer` receives it.
    QJsonObject toJson(const Account &viewer, const Accounts &accounts) const;

    // The stand-in's own storage form (data file).
    QJsonObject toStorage() const;
    static std::optional<StoredNote> fromStorage(const QJsonObject &object);
};

class NoteStore {
public:
    StoredNote *find(const QString &id);
    // The notes `userId` owns or is a member of, oldest first.
    std::vector<const StoredNote *> visibleTo(const QString &userId) const;
    void insert(StoredNote note);
    void remove(const QString &id);

    QJsonObject toStorage() const;
    // Fails on a note that cannot be read; the store is left unchanged then.
    bool loadStorage(const QJsonObject &object);

private:
    std::map<QString, StoredNote> m_notes;
};

} // namespace vxs
