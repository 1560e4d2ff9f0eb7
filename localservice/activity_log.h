#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vxs {

// One event of the service's own operations, with the note and project as
// they were named when it happened.
struct ActivityEntry {
    QString id;
    // "edited", "created", "deleted", "joined", "filed", "task_done".
    QString kind;
    QString actorId;
    // The note's id, title, kind ("note" or "board") and colour.
    std::optional<QJsonObject> note;
    // The project's id and name.
    std::optional<QJsonObject> folder;
    QJsonObject detail;
    qint64 at = 0;
};

// The activity of each note and project, kept while the service runs (it is
// not written to the data file). A target's log holds its own events: a
// note's what happened to it, a project's what happened to it and to the
// notes inside it.
class ActivityLog {
public:
    // Appends `entry` to the log of every target named ("note:<id>",
    // "folder:<id>"); a target named twice gets it once.
    void record(const ActivityEntry &entry, const QStringList &targets);

    struct Page {
        QList<ActivityEntry> entries;
        std::optional<QString> next;
    };
    // Up to `limit` entries of the target, newest first, older than the
    // entry the cursor `before` names (from the newest without one); none
    // when the cursor is not one this log gave.
    std::optional<Page> page(const QString &target, const std::optional<QString> &before, int limit) const;

private:
    QHash<QString, QList<ActivityEntry>> m_logs;
};

} // namespace vxs
