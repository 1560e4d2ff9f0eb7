#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// Whose activity is asked for: a note (boards are notes too) or a project.
struct ActivityTarget {
    enum class Kind { note, folder };
    Kind kind = Kind::note;
    QString id;

    static ActivityTarget note(QString id) { return {Kind::note, std::move(id)}; }
    static ActivityTarget folder(QString id) { return {Kind::folder, std::move(id)}; }
    bool operator==(const ActivityTarget &) const = default;

    // "noteId" or "folderId": the query item that names the target.
    const char *queryName() const { return kind == Kind::note ? "noteId" : "folderId"; }
};

inline size_t qHash(const ActivityTarget &target, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(target.kind), target.id);
}

// One event of an activity log, as the service sends it. Keys the records do
// not name are ignored.
struct ActivityItem {
    // Every kind the service writes; any other text reads as `unknown`.
    enum class Kind { edited, created, deleted, meeting, scribe, claude, joined, filed, taskDone, unknown };

    struct Actor {
        QString id;
        QString name;
        std::optional<QString> color;
        // The signed-in user did it (the key "self"; absent is false).
        bool isSelf = false;
        bool operator==(const Actor &) const = default;
        static Actor fromJson(const QJsonObject &object);
    };

    struct NoteRef {
        QString id;
        QString title;
        // "board" marks a board; any other text a sticky.
        QString kind;
        std::optional<QString> color;
        bool operator==(const NoteRef &) const = default;
        static NoteRef fromJson(const QJsonObject &object);
    };

    // A project as activity and search results name it.
    struct FolderRef {
        QString id;
        QString name;
        bool operator==(const FolderRef &) const = default;
        static FolderRef fromJson(const QJsonObject &object);
    };

    struct Detail {
        std::optional<QString> task;
        std::optional<qint64> durationMs;
        std::optional<QString> fromFolder;
        std::optional<QString> toFolder;
        bool operator==(const Detail &) const = default;
        static Detail fromJson(const QJsonObject &object);
    };

    QString id;
    Kind kind = Kind::unknown;
    Actor actor;
    std::optional<NoteRef> note;
    std::optional<FolderRef> folder;
    std::optional<Detail> detail;
    qint64 at = 0;
    std::optional<qint64> endedAt;

    bool operator==(const ActivityItem &) const = default;

    // Creations, joins and filings: the events a list may show quietly.
    bool isMinor() const;

    // Throws json::DecodeError when a required key is missing or wrongly typed.
    static ActivityItem fromJson(const QJsonObject &object);
};

// The kind's wire text ("task_done" for taskDone, "unknown" for unknown).
QString kindName(ActivityItem::Kind kind);

// One page of a target's activity, newest first, with the cursor of the next
// older page when there is one.
struct ActivityPage {
    QList<ActivityItem> items;
    std::optional<QString> next;

    bool operator==(const ActivityPage &) const = default;
    // One item that does not decode fails the whole page.
    static ActivityPage fromJson(const QJsonObject &object);
};

} // namespace vx
