#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The one-time migration of the user's stickies into projects: its state, the
// proposal to review and the reviewed assignment sent back.
namespace vx {

struct MigrationProposal {
    // One sticky proposed for a project.
    struct Note {
        QString noteId;
        QString title;
        QString color;
        QString reason;
        // Below 0.6 the review asks the user to check the placement.
        double confidence = 0;

        static Note fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Note &) const = default;
    };

    // One project of the proposal, existing (with `id`) or new.
    struct Project {
        std::optional<QString> id;
        // Unique within the proposal; names a new project when applying.
        QString key;
        QString name;
        bool isNew = false;
        // An existing sticky that becomes the project's own.
        std::optional<QString> noteId;
        QList<Note> notes;
        // The text of the project's sticky as the service will write it.
        QString preview;

        static Project fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Project &) const = default;
    };

    // A sticky that fits no project.
    struct Loose {
        QString noteId;
        QString title;
        QString reason;

        static Loose fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Loose &) const = default;
    };

    QList<Project> projects;
    QList<Loose> loose;

    static MigrationProposal fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const MigrationProposal &) const = default;
};

// The state of the user's migration. A status text outside the six states
// reads as failed.
struct MigrationStatus {
    enum class State { none, classifying, writing, ready, applied, failed };

    std::optional<QString> migrationId;
    State status = State::none;
    std::optional<MigrationProposal> proposal;

    static MigrationStatus fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const MigrationStatus &) const = default;
};

QString rawValue(MigrationStatus::State state);
// Every text reads as a state; unknown ones as failed.
MigrationStatus::State migrationStateFromRaw(const QString &raw);

// The user's reviewed assignment of stickies to projects.
struct MigrationApply {
    // At most one of the two targets is set; with neither the sticky stays
    // without a project.
    struct Assignment {
        QString noteId;
        std::optional<QString> projectId;
        std::optional<QString> newProjectKey;

        static Assignment fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Assignment &) const = default;
    };

    struct NewProject {
        QString key;
        QString name;

        static NewProject fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const NewProject &) const = default;
    };

    QList<Assignment> assignments;
    QList<NewProject> newProjects;

    QJsonObject toJson() const;
    bool operator==(const MigrationApply &) const = default;
};

} // namespace vx
