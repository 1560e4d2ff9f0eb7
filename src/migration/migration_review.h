#pragma once

#include "service/migration_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

// The review of a migration proposal: where each proposed sticky goes now,
// what the user moved, the decisions on the suggested new projects and the
// sidebar's selection, with the lists the review window shows and the apply
// request built from them. Plain value type; every list is computed on read.
struct MigrationReview {
    // Where a sticky goes.
    struct Destination {
        enum class Kind { project, newProject, loose };
        Kind kind = Kind::loose;
        // The project's service id, or the new project's proposal key.
        QString value;

        static Destination project(QString id) { return {Kind::project, std::move(id)}; }
        static Destination newProject(QString key) { return {Kind::newProject, std::move(key)}; }
        static Destination loose() { return {}; }
        bool operator==(const Destination &) const = default;
    };

    // The user's decision on a suggested new project.
    struct NewDecision {
        enum class Kind { merged, create, loose };
        Kind kind = Kind::create;
        // The existing project's id, for merged.
        QString projectId;

        static NewDecision merged(QString id) { return {Kind::merged, std::move(id)}; }
        static NewDecision create() { return {Kind::create, {}}; }
        static NewDecision loose() { return {Kind::loose, {}}; }
        bool operator==(const NewDecision &) const = default;
    };

    // One sticky as a review list shows it.
    struct Row {
        QString noteId;
        QString title;
        QString color;
        QString reason;
        bool needsCheck = false;
        bool operator==(const Row &) const = default;
    };

    struct Target {
        Destination destination;
        QString name;
        bool operator==(const Target &) const = default;
    };

    // The selection key of the stickies that stay without a project.
    static inline const QString kLooseKey = QStringLiteral("__loose");
    // Below this confidence the review asks the user to check a placement.
    static constexpr double kCheckBelow = 0.6;

    std::optional<MigrationProposal> proposal;
    QHash<QString, Destination> destinations;
    QStringList arrivals;
    QSet<QString> moved;
    QHash<QString, NewDecision> decisions;
    std::optional<QString> selected;

    // Takes a proposal: an equal one keeps every edit and the selection,
    // another one starts the review over. Returns whether it started over.
    bool adopt(const MigrationProposal &next);

    QList<MigrationProposal::Project> existingProjects() const;
    // The suggested projects neither merged nor left loose.
    QList<MigrationProposal::Project> newProjects() const;
    // The suggested projects without a decision.
    QList<MigrationProposal::Project> pendingNew() const;
    std::optional<MigrationProposal::Project> project(const QString &key) const;
    QList<Row> rows(const QString &key) const;
    QList<Target> moveTargets() const;
    // The destination a selection key names.
    Destination destinationOf(const QString &key) const;

    void move(const QString &noteId, const Destination &to);
    void merge(const QString &key, const QString &projectId);
    void leaveLoose(const QString &key);
    void accept(const QString &key);

    MigrationApply request() const;

    bool operator==(const MigrationReview &) const = default;

private:
    QStringList notesAt(const Destination &destination) const;
};

size_t qHash(const MigrationReview::Destination &destination, size_t seed = 0);

} // namespace vx
