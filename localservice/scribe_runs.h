#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vxs {

class ServiceState;
struct StoredNote;

// A scribe run as the stand-in records it. Runs finish at once: the stand-in
// files synchronously, so every run it answers is "done" or "failed".
struct RunRecord {
    QString ownerId;
    QString status = QStringLiteral("done");
    QString trigger;
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    std::optional<QString> summary;
    std::optional<QString> error;
    // Reads that answer "queued" or "running" before the status above.
    qint64 pendingReads = 0;
    // The notes the run wrote: {noteId, title}.
    QJsonArray writes;
    // What an undo reverts, one entry per write: {noteId, contentUpdatedAt,
    // preview, and for a note the run moved "previousFolderId" and "folderId"
    // (string or null); a note the run made has no "previousFolderId" and is
    // deleted unless its content changed since}.
    QJsonArray undo;

    // A write of `note` that an undo deletes.
    void wroteNew(const StoredNote &note);
    // A write of `note`, which the run moved out of `previousFolderId`.
    void moved(const StoredNote &note, const std::optional<QString> &previousFolderId);
};

// The run as one read of it answers, counting the read: a run with pending
// reads answers "queued" on its first read and "running" on the others
// before its own status.
QJsonObject readRun(QJsonObject &stored);

// Keeps the run and answers its id.
QString recordRun(ServiceState &state, const RunRecord &run);
// The run record the client reads, from the stored form.
QJsonObject publicRun(const QJsonObject &stored);
// Whose run it is.
QString runOwner(const QJsonObject &stored);
// Reverts what the run wrote, once: deletes the notes it made and moves back
// the notes it moved, unless they changed since (or moved on); answers
// {"undone", "kept"}. An undone run answers zeros.
QJsonObject undoRun(ServiceState &state, QJsonObject &stored, qint64 now);

} // namespace vxs
