/*
 * Reads one user's visible records into a snapshot and compares two snapshots of that user to
 * produce the events for their live connections. takeView does all the reading from the service
 * state; eventsBetween works on the snapshots alone, so a caller needs one view from before a
 * change and one from after it. The records sit in sorted maps, which gives the events of each
 * group the order of their keys.
 */
#include "live_view.h"

#include "service_state.h"

namespace vxs {

namespace {

const QString kLayout = QStringLiteral("layout");

QJsonObject event(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

QJsonObject event(const char *type, const char *key, const QJsonValue &payload)
{
    QJsonObject object = event(type);
    object.insert(QLatin1String(key), payload);
    return object;
}

// Works on its own copy of the note, so the view being compared keeps its layout.
QJsonObject withoutLayout(QJsonObject note)
{
    note.remove(kLayout);
    return note;
}

UserView viewOf(const ServiceState &state, const Account &user)
{
    UserView view;
    for (const StoredNote *note : state.notesVisibleTo(user.id)) {
        view.notes.insert(note->id, state.noteJson(*note, user));
        // A note without tasks gets no entry at all, so losing the last task later shows as a key
        // that only the earlier view has.
        if (!note->tasks.isEmpty()) {
            view.tasks.insert(note->id, state.taskRows(*note));
        }
    }
    for (const StoredFolder *folder : state.foldersVisibleTo(user.id)) {
        view.folders.insert(folder->id, state.folderJson(*folder, user));
    }
    for (const QJsonObject &invite : state.pendingInvites(user)) {
        // The kind is part of the key, so two invitations of different kinds with the same id do
        // not replace each other.
        const QString key = invite.value(QStringLiteral("kind")).toString() + QLatin1Char('/')
            + invite.value(QStringLiteral("id")).toString();
        view.invites.insert(key, invite);
    }
    view.approvals = state.features().approvals.value(user.id);
    return view;
}

} // namespace

LiveView takeView(const ServiceState &state, const QSet<QString> &userIds)
{
    LiveView views;
    for (const QString &userId : userIds) {
        // An id without an account is left out, so the result can hold fewer views than ids were
        // given.
        if (const Account *user = state.accounts().byId(userId)) {
            views.insert(userId, viewOf(state, *user));
        }
    }
    return views;
}

QList<QJsonObject> eventsBetween(const UserView &before, const UserView &after)
{
    QList<QJsonObject> events;
    for (auto it = after.folders.cbegin(); it != after.folders.cend(); ++it) {
        // A folder missing from the earlier view reads as an empty object here, so a new folder
        // counts as changed.
        if (before.folders.value(it.key()) != it.value()) {
            events.append(event("folder.upsert", "folder", it.value()));
        }
    }
    for (auto it = after.notes.cbegin(); it != after.notes.cend(); ++it) {
        const auto earlier = before.notes.constFind(it.key());
        // When the colour and the layout change together, this branch wins: one note upsert goes
        // out, already carrying the new layout, and no layout upsert follows.
        if (earlier == before.notes.cend() || withoutLayout(*earlier) != withoutLayout(it.value())) {
            events.append(event("note.upsert", "note", it.value()));
        } else if (earlier->value(kLayout) != it.value().value(kLayout) && it.value().contains(kLayout)) {
            events.append(event("layout.upsert", "layout", it.value().value(kLayout)));
        }
    }
    QStringList changedTasks;
    for (auto it = after.tasks.cbegin(); it != after.tasks.cend(); ++it) {
        if (before.tasks.value(it.key()) != it.value()) {
            changedTasks.append(it.key());
        }
    }
    // Catches the notes that lost all their rows, which the loop over the later view cannot see.
    for (auto it = before.tasks.cbegin(); it != before.tasks.cend(); ++it) {
        if (!after.tasks.contains(it.key())) {
            changedTasks.append(it.key());
        }
    }
    if (!changedTasks.isEmpty()) {
        // The two loops append separately: a changed "c" followed by an emptied "a" is sent as
        // "a", "c".
        changedTasks.sort();
        events.append(event("tasks", "noteIds", QJsonArray::fromStringList(changedTasks)));
    }
    for (auto it = after.invites.cbegin(); it != after.invites.cend(); ++it) {
        if (before.invites.value(it.key()) != it.value()) {
            events.append(event("invite.upsert", "invite", it.value()));
        }
    }
    for (auto it = before.invites.cbegin(); it != before.invites.cend(); ++it) {
        if (!after.invites.contains(it.key())) {
            QJsonObject removed = event("invite.removed");
            removed.insert(QStringLiteral("kind"), it.value().value(QStringLiteral("kind")));
            removed.insert(QStringLiteral("id"), it.value().value(QStringLiteral("id")));
            events.append(removed);
        }
    }
    for (auto it = before.notes.cbegin(); it != before.notes.cend(); ++it) {
        if (!after.notes.contains(it.key())) {
            events.append(event("note.removed", "noteId", it.key()));
        }
    }
    for (auto it = before.folders.cbegin(); it != before.folders.cend(); ++it) {
        if (!after.folders.contains(it.key())) {
            events.append(event("folder.removed", "folderId", it.key()));
        }
    }
    if (before.approvals != after.approvals) {
        events.append(event("approvals"));
    }
    return events;
}

} // namespace vxs
