/*
 * Holds a proposal unchanged beside the user's edits to it, and derives every list from the two.
 * adopt() fills destinations from the proposal and clears the edits; move(), merge(), leaveLoose()
 * and accept() then change destinations, arrivals, moved, decisions and the selection. The lists
 * walk the proposal for order and text and look up destinations for the current place. request()
 * reads the same state, and a suggested project reaches it only after accept().
 */
#include "migration/migration_review.h"

#include <QCoreApplication>

namespace vx {

namespace {

using Destination = MigrationReview::Destination;
using Project = MigrationProposal::Project;

// Where the proposal puts the stickies of a project. An existing project
// without an id is no project at all.
Destination proposedFor(const Project &project)
{
    if (project.isNew) {
        return Destination::newProject(project.key);
    }
    return project.id ? Destination::project(*project.id) : Destination::loose();
}

// Proposed loose stickies get this colour key in their rows, where the others use the note's own.
const QString kLooseColor = QStringLiteral("gray");

} // namespace

// Hashes the same two fields that equality compares, as a hash key requires. The kind takes part
// because a service id and a proposal key may be the same text.
size_t qHash(const MigrationReview::Destination &destination, size_t seed)
{
    return qHashMulti(seed, int(destination.kind), destination.value);
}

bool MigrationReview::adopt(const MigrationProposal &next)
{
    // Only the projects and the loose list are compared. When both match, the stored proposal
    // stays too, not just the edits.
    if (proposal && proposal->projects == next.projects && proposal->loose == next.loose) {
        return false;
    }
    proposal = next;
    destinations.clear();
    arrivals.clear();
    moved.clear();
    decisions.clear();
    for (const Project &project : next.projects) {
        const Destination destination = proposedFor(project);
        for (const MigrationProposal::Note &note : project.notes) {
            // The id is the key, so an id listed twice keeps its last place, and the loose list,
            // read afterwards, wins over a project.
            destinations.insert(note.noteId, destination);
        }
    }
    for (const MigrationProposal::Loose &loose : next.loose) {
        destinations.insert(loose.noteId, Destination::loose());
    }
    selected = next.projects.isEmpty() ? kLooseKey : next.projects.first().key;
    return true;
}

QList<Project> MigrationReview::existingProjects() const
{
    QList<Project> projects;
    if (proposal) {
        for (const Project &project : proposal->projects) {
            if (!project.isNew) {
                projects.append(project);
            }
        }
    }
    return projects;
}

// An undecided suggestion counts as well as an accepted one; merging it or leaving it loose takes
// it out of this list and so out of moveTargets().
QList<Project> MigrationReview::newProjects() const
{
    QList<Project> projects;
    if (proposal) {
        for (const Project &project : proposal->projects) {
            const auto decision = decisions.constFind(project.key);
            if (project.isNew && (decision == decisions.cend() || decision->kind == NewDecision::Kind::create)) {
                projects.append(project);
            }
        }
    }
    return projects;
}

QList<Project> MigrationReview::pendingNew() const
{
    QList<Project> projects;
    for (const Project &project : newProjects()) {
        if (!decisions.contains(project.key)) {
            projects.append(project);
        }
    }
    return projects;
}

std::optional<Project> MigrationReview::project(const QString &key) const
{
    if (proposal) {
        for (const Project &project : proposal->projects) {
            if (project.key == key) {
                return project;
            }
        }
    }
    return std::nullopt;
}

// An unknown key gives the loose destination, and so does an existing project without an id, so
// such a project's key lists the loose stickies.
Destination MigrationReview::destinationOf(const QString &key) const
{
    if (key == kLooseKey) {
        return Destination::loose();
    }
    const std::optional<Project> named = project(key);
    return named ? proposedFor(*named) : Destination::loose();
}

// Lists first the stickies proposed here that were never moved, in proposal order, then the
// arrivals in the order they were moved. A sticky moved away and back counts as an arrival, so it
// returns at the end and not in its old place.
QList<MigrationReview::Row> MigrationReview::rows(const QString &key) const
{
    if (!proposal) {
        return {};
    }
    const Destination here = destinationOf(key);
    struct Candidate {
        Row row;
        bool proposedHere;
    };
    QList<Candidate> candidates;
    for (const Project &project : proposal->projects) {
        // Destinations are compared, not keys, so projects that resolve to the same destination
        // share one list.
        const bool proposedHere = proposedFor(project) == here;
        for (const MigrationProposal::Note &note : project.notes) {
            // A confidence of 0.59 asks for a check and 0.6 does not. Any move settles the
            // question for good, even one back to the proposed place, since only adopt() empties
            // moved.
            const bool needsCheck = note.confidence < kCheckBelow && !moved.contains(note.noteId);
            candidates.append({Row{note.noteId, note.title, note.color, note.reason, needsCheck}, proposedHere});
        }
    }
    const bool looseHere = here == Destination::loose();
    for (const MigrationProposal::Loose &loose : proposal->loose) {
        candidates.append({Row{loose.noteId, loose.title, kLooseColor, loose.reason, false}, looseHere});
    }

    const auto isHere = [this, &here](const QString &noteId) {
        const auto current = destinations.constFind(noteId);
        return current != destinations.cend() && *current == here;
    };
    QList<Row> rows;
    for (const Candidate &candidate : candidates) {
        if (candidate.proposedHere && isHere(candidate.row.noteId) && !arrivals.contains(candidate.row.noteId)) {
            rows.append(candidate.row);
        }
    }
    for (const QString &noteId : arrivals) {
        if (!isHere(noteId)) {
            continue;
        }
        // Arrivals hold only ids, so the row comes from the candidates of the whole proposal and
        // keeps the reason of the original placement. Stopping at the first match shows a repeated
        // id once.
        for (const Candidate &candidate : candidates) {
            if (candidate.row.noteId == noteId) {
                rows.append(candidate.row);
                break;
            }
        }
    }
    return rows;
}

QList<MigrationReview::Target> MigrationReview::moveTargets() const
{
    QList<Target> targets;
    for (const Project &project : existingProjects()) {
        // Without an id there is no destination to name, so the project is left out.
        if (project.id) {
            targets.append({Destination::project(*project.id), project.name});
        }
    }
    for (const Project &project : newProjects()) {
        targets.append({Destination::newProject(project.key), project.name});
    }
    targets.append({Destination::loose(), QCoreApplication::translate("MigrationReview", "Sem projeto")});
    return targets;
}

// Walks the proposal and not the hash, whose order is unspecified, so merge() and leaveLoose()
// move stickies in a stable order. The ids are returned as a separate list, which lets those
// callers change destinations while looping.
QStringList MigrationReview::notesAt(const Destination &destination) const
{
    QStringList ids;
    if (!proposal) {
        return ids;
    }
    const auto take = [this, &destination, &ids](const QString &noteId) {
        const auto current = destinations.constFind(noteId);
        if (current != destinations.cend() && *current == destination) {
            ids.append(noteId);
        }
    };
    for (const Project &project : proposal->projects) {
        for (const MigrationProposal::Note &note : project.notes) {
            take(note.noteId);
        }
    }
    for (const MigrationProposal::Loose &loose : proposal->loose) {
        take(loose.noteId);
    }
    return ids;
}

// Ignores an id the proposal does not have, and a move to the current place, which therefore does
// not clear the check mark.
void MigrationReview::move(const QString &noteId, const Destination &to)
{
    const auto current = destinations.find(noteId);
    if (current == destinations.end() || *current == to) {
        return;
    }
    *current = to;
    // Removing before appending keeps each id in arrivals once, at the position of its latest
    // move.
    arrivals.removeAll(noteId);
    arrivals.append(noteId);
    moved.insert(noteId);
}

void MigrationReview::merge(const QString &key, const QString &projectId)
{
    // Takes what is at the suggested project now: stickies the user moved in come along, and those
    // moved out stay where they are.
    for (const QString &noteId : notesAt(Destination::newProject(key))) {
        move(noteId, Destination::project(projectId));
    }
    decisions.insert(key, NewDecision::merged(projectId));
    if (selected == key) {
        // The merged key leaves the sidebar, so the selection follows to the receiving project. If
        // no existing project has that id, nothing stays selected.
        selected.reset();
        for (const Project &project : existingProjects()) {
            if (project.id == projectId) {
                selected = project.key;
                break;
            }
        }
    }
}

void MigrationReview::leaveLoose(const QString &key)
{
    for (const QString &noteId : notesAt(Destination::newProject(key))) {
        move(noteId, Destination::loose());
    }
    decisions.insert(key, NewDecision::loose());
    if (selected == key) {
        selected = kLooseKey;
    }
}

// Moves nothing: the stickies already point at the new project, and the decision is what lets
// request() create it.
void MigrationReview::accept(const QString &key)
{
    decisions.insert(key, NewDecision::create());
}

MigrationApply MigrationReview::request() const
{
    MigrationApply apply;
    if (!proposal) {
        return apply;
    }
    QSet<QString> used;
    const auto assign = [this, &apply, &used](const QString &noteId) {
        // Both fields empty means no project. Each listed sticky gets an assignment, loose ones
        // included.
        MigrationApply::Assignment assignment{noteId, std::nullopt, std::nullopt};
        const auto current = destinations.constFind(noteId);
        if (current != destinations.cend()) {
            if (current->kind == Destination::Kind::project) {
                assignment.projectId = current->value;
            } else if (current->kind == Destination::Kind::newProject
                       && decisions.value(current->value, NewDecision::loose()) == NewDecision::create()) {
                assignment.newProjectKey = current->value;
                used.insert(current->value);
            }
        }
        apply.assignments.append(assignment);
    };
    for (const Project &project : proposal->projects) {
        for (const MigrationProposal::Note &note : project.notes) {
            assign(note.noteId);
        }
    }
    for (const MigrationProposal::Loose &loose : proposal->loose) {
        assign(loose.noteId);
    }
    // An accepted project that lost all its stickies is not in used, so it is not asked for.
    for (const Project &project : proposal->projects) {
        if (project.isNew && used.contains(project.key)) {
            apply.newProjects.append({project.key, project.name});
        }
    }
    return apply;
}

} // namespace vx
