#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the service says about projects: a project is a shared folder whose
// own sticky holds the project page.
namespace vx {

// The answer to creating a project; its id is also its folder's id.
struct Project {
    QString id;
    QString name;
    // The project sticky.
    std::optional<QString> noteId;
    std::optional<QString> mapNoteId;
    QStringList members;

    static Project fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const Project &) const = default;
};

// The body of creating a project.
struct ProjectCreateBody {
    QString name;

    static ProjectCreateBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectCreateBody &) const = default;
};

// One sticky of a project as the project page shows it.
struct ProjectCardRow {
    QString noteId;
    QString title;
    QString preview;
    QString color;
    qint64 updatedAt = 0;

    static ProjectCardRow fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectCardRow &) const = default;
};

// A sticky that the service suggests filing into a project; the note id also
// identifies the suggestion.
struct ProjectSuggestionRow {
    QString noteId;
    QString title;
    QString color;
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    std::optional<QString> reason;

    static ProjectSuggestionRow fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectSuggestionRow &) const = default;
};

// A project's stickies and the suggestions for it.
struct ProjectStickies {
    QList<ProjectCardRow> cards;
    QList<ProjectSuggestionRow> suggestions;

    static ProjectStickies fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectStickies &) const = default;
};

// The body of moving a note. The key is always written: null takes the note
// out of every project.
struct ProjectBody {
    std::optional<QString> projectId;

    static ProjectBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// The answer to moving a note into (or out of) a project.
struct ProjectMove {
    // Where the note is now, as the service decided; none for no project.
    std::optional<QString> projectId;
    // The people the move newly shares the note with.
    QStringList sharedWith;

    static ProjectMove fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectMove &) const = default;
};

// One aggregate sticky of a project, a node of the aggregates tree. Read
// leniently: only `noteId` and a non-text `parentId` can fail a row.
struct ProjectAggregateRow {
    // One heading of an outline; a bad depth reads as 0.
    struct Outline {
        QString label;
        qint64 depth = 0;

        static Outline fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Outline &) const = default;
    };

    QString noteId;
    std::optional<QString> parentId;
    std::optional<qint64> position;
    QString title;
    QList<Outline> outline;
    std::optional<QString> description;

    static ProjectAggregateRow fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectAggregateRow &) const = default;
};

// The outline of the project sticky itself; never fails.
struct ProjectOutline {
    std::optional<QString> noteId;
    QList<ProjectAggregateRow::Outline> outline;

    static ProjectOutline fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectOutline &) const = default;
};

// The aggregates tree of a project. A bad "project" reads as none; a bad
// "aggregates" fails the answer.
struct ProjectAggregates {
    QList<ProjectAggregateRow> aggregates;
    std::optional<ProjectOutline> project;

    static ProjectAggregates fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ProjectAggregates &) const = default;
};

// The answer to filing a note into a project.
struct FiledMove {
    // The service run that files the note, when one was started.
    std::optional<QString> runId;
    QStringList sharedWith;
    QString projectId;

    static FiledMove fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const FiledMove &) const = default;
};

// The answer to refreshing a project, where the run id may be missing.
struct RefreshAnswer {
    std::optional<QString> runId;

    static RefreshAnswer fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const RefreshAnswer &) const = default;
};

// The answer to refreshing a project when the caller needs the run.
struct RefreshRunAnswer {
    QString runId;

    static RefreshRunAnswer fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const RefreshRunAnswer &) const = default;
};

} // namespace vx
