/*
 * Turns a finished run into the JSON object kept in the service state, and reads, strips and
 * undoes it from there. Keys with a leading underscore are bookkeeping and are removed before a
 * client sees the run. Reading and undoing write their progress back into the stored object, so
 * callers must pass the kept one and not a copy.
 */
#include "scribe_runs.h"

#include "preview_text.h"
#include "service_state.h"

namespace vxs {

namespace {

// Keys of a stored run that only the stand-in reads.
const QString kOwner = QStringLiteral("_owner");
const QString kUndo = QStringLiteral("_undo");
const QString kUndone = QStringLiteral("_undone");
const QString kPendingReads = QStringLiteral("_pendingReads");
const QString kReads = QStringLiteral("_reads");
const QString kPreviousFolder = QStringLiteral("previousFolderId");

QJsonObject writeOf(const StoredNote &note)
{
    return QJsonObject{{QStringLiteral("noteId"), note.id}, {QStringLiteral("title"), titleOf(note.preview)}};
}

// Records the note as the run left it; undoRun compares against these values, so call this after
// the run's last change to the note.
QJsonObject undoEntry(const StoredNote &note)
{
    return QJsonObject{{QStringLiteral("noteId"), note.id}, {QStringLiteral("contentUpdatedAt"), note.contentUpdatedAt},
        {QStringLiteral("preview"), note.preview}};
}

} // namespace

void RunRecord::wroteNew(const StoredNote &note)
{
    writes.append(writeOf(note));
    undo.append(undoEntry(note));
}

// Must follow the move itself: "folderId" is taken from the note as the folder the run moved it
// to.
void RunRecord::moved(const StoredNote &note, const std::optional<QString> &previousFolderId)
{
    writes.append(writeOf(note));
    QJsonObject entry = undoEntry(note);
    // Written as null when there was no folder, because the presence of this key is what marks the
    // entry as a move.
    entry.insert(kPreviousFolder, previousFolderId ? QJsonValue(*previousFolderId) : QJsonValue(QJsonValue::Null));
    entry.insert(QStringLiteral("folderId"), note.folderId ? QJsonValue(*note.folderId) : QJsonValue(QJsonValue::Null));
    undo.append(entry);
}

QString recordRun(ServiceState &state, const RunRecord &run)
{
    const QString runId = newId();
    QJsonObject stored{{QStringLiteral("runId"), runId}, {QStringLiteral("status"), run.status},
        {QStringLiteral("trigger"), run.trigger}, {QStringLiteral("writes"), run.writes}, {kOwner, run.ownerId},
        {kUndo, run.undo}, {kUndone, false}, {kPendingReads, run.pendingReads}, {kReads, 0}};
    // An unset value leaves its key out instead of storing null.
    const auto put = [&stored](const char *key, const std::optional<QString> &value) {
        if (value) {
            stored.insert(QLatin1String(key), *value);
        }
    };
    put("projectId", run.projectId);
    put("projectName", run.projectName);
    put("summary", run.summary);
    put("error", run.error);
    state.features().runs.insert(runId, stored);
    return runId;
}

QJsonObject publicRun(const QJsonObject &stored)
{
    QJsonObject run = stored;
    for (const QString &key : {kOwner, kUndo, kUndone, kPendingReads, kReads}) {
        run.remove(key);
    }
    return run;
}

// With two pending reads the answers are "queued", "running", then the run's own status; with one,
// "queued" and then the status.
QJsonObject readRun(QJsonObject &stored)
{
    QJsonObject run = publicRun(stored);
    const qint64 pending = stored.value(kPendingReads).toInteger();
    if (pending > 0) {
        const qint64 reads = stored.value(kReads).toInteger();
        run.insert(QStringLiteral("status"), reads == 0 ? QStringLiteral("queued") : QStringLiteral("running"));
        // An unfinished run must not show how it will fail; the stored error stays for the later
        // reads.
        run.remove(QStringLiteral("error"));
        stored.insert(kPendingReads, pending - 1);
        stored.insert(kReads, reads + 1);
    }
    return run;
}

QString runOwner(const QJsonObject &stored)
{
    return stored.value(kOwner).toString();
}

QJsonObject undoRun(ServiceState &state, QJsonObject &stored, qint64 now)
{
    qint64 undone = 0;
    qint64 kept = 0;
    if (!stored.value(kUndone).toBool()) {
        for (const auto &value : stored.value(kUndo).toArray()) {
            const QJsonObject entry = value.toObject();
            StoredNote *note = state.notes().find(entry.value(QStringLiteral("noteId")).toString());
            // A note deleted since counts neither as undone nor as kept.
            if (!note) {
                continue;
            }
            // Both must match, so an edit that was later reverted still counts as a change if it
            // moved the time.
            const bool unchanged = note->contentUpdatedAt == entry.value(QStringLiteral("contentUpdatedAt")).toInteger()
                && note->preview == entry.value(QStringLiteral("preview")).toString();
            if (!entry.contains(kPreviousFolder)) {
                if (unchanged) {
                    state.removeNote(note->id, now);
                    ++undone;
                } else {
                    ++kept;
                }
                continue;
            }
            const QJsonValue folderAfter = entry.value(QStringLiteral("folderId"));
            // Only the folder matters for a moved note; edits to its text do not stop the move
            // back.
            const bool stillThere = folderAfter.isNull() ? !note->folderId : note->folderId == folderAfter.toString();
            if (stillThere) {
                const QJsonValue previous = entry.value(kPreviousFolder);
                // If the old folder is gone, or there was none, the note ends up outside any
                // folder.
                const bool previousExists = previous.isString() && state.folders().find(previous.toString());
                state.moveNote(*note, previousExists ? std::optional<QString>(previous.toString()) : std::nullopt, now);
                ++undone;
            } else {
                ++kept;
            }
        }
        // Set even when notes were kept, so a second undo cannot retry them. If a run made A and B
        // and moved C, and A was edited since, the first call answers 2 undone and 1 kept, the
        // next 0 and 0.
        stored.insert(kUndone, true);
    }
    return QJsonObject{{QStringLiteral("undone"), undone}, {QStringLiteral("kept"), kept}};
}

} // namespace vxs
