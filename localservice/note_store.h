#pragma once

#include "invitation.h"
#include "task_blocks.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vxs {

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
    // The preview of the note's document when the note last took it from
    // there: a preview that differs from it changed through REST since. None
    // in a data file of an older version.
    std::optional<QString> documentPreview;
    qint64 updatedAt = 0;
    qint64 contentUpdatedAt = 0;
    qint64 createdAt = 0;
    bool temporary = false;
    std::optional<QString> resetTz;
    bool compactTags = false;
    bool hideDone = false;
    // Members besides the owner, by user id, and pending invitations.
    QStringList memberIds;
    QList<Invitation> invites;
    QString kind = QStringLiteral("note");
    QString imageText;
    std::optional<QString> folderId;
    // The task blocks of the preview's task lines (none for a board).
    QList<TaskBlock> tasks;
    // The ids the note's document gives its lines' blocks, with the preview
    // of the document they belong to (in memory only): while the note shows
    // that preview, its tasks take those ids.
    struct DocumentBlockIds {
        QString preview;
        QStringList ids;
    };
    std::optional<DocumentBlockIds> documentBlockIds;
    QMap<QString, QJsonObject> layouts;
    QMap<QString, qint64> viewedAt;

    bool isBoard() const { return kind == QLatin1String("board"); }
    // Replaces the preview and the task blocks that follow from it.
    void setPreview(const QString &text, qint64 now);
    // The content changes as an edit in the editor changes it: the preview
    // (and so the tasks), and `contentUpdatedAt` becomes `now`.
    void setContent(const QString &text, qint64 now);

    // The stand-in's own storage form (data file).
    QJsonObject toStorage() const;
    static std::optional<StoredNote> fromStorage(const QJsonObject &object);
};

class NoteStore {
public:
    StoredNote *find(const QString &id);
    const StoredNote *find(const QString &id) const;
    // Every note, oldest first (by `createdAt`, then id).
    std::vector<StoredNote *> all();
    std::vector<const StoredNote *> all() const;
    void insert(StoredNote note);
    // The id is remembered: a create that arrives after the delete (sent
    // before it, or sent again after its answer was lost) must not bring the
    // note back.
    void remove(const QString &id);
    // Remembers the id of a note that was never made as deleted: its delete
    // overtook its create.
    void rememberDeleted(const QString &id) { m_deleted.insert(id); }
    bool wasDeleted(const QString &id) const { return m_deleted.contains(id); }

    QJsonArray toStorage() const;
    // Fails on a note that cannot be read; the store is left unchanged then.
    bool loadStorage(const QJsonArray &notes);
    QJsonArray deletedToStorage() const;
    // Ids that are not strings are skipped.
    void loadDeletedStorage(const QJsonArray &ids);

private:
    std::map<QString, StoredNote> m_notes;
    std::set<QString> m_deleted;
};

} // namespace vxs
