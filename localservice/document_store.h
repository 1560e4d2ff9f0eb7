#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "disk_writer.h"

#include <functional>
#include <memory>
#include <optional>

namespace vxs {

// A note's collaborative document: an encoded Yjs state, the updates stored
// after it (applied in order on top of it), and the preview its text gave
// when last read.
struct StoredDocument {
    QByteArray state;
    QList<QByteArray> updates;
    QString preview;
};

// Each note's collaborative document. With a directory (the data file's name
// and ".docs"), two files per note named by the SHA-256 of the note's id,
// readable by the user only: "<name>.json" {"state": <Base64>, "preview"},
// replaced atomically when the whole state is saved, and "<name>.log", one
// line {"update": <Base64>, "preview"} per update appended after that state
// (synced to disk; a last line cut short by a crash is ignored). Read back
// when the note is next needed; without a directory, in memory. The files are
// written in order on a thread of their own, so saving and appending return
// at once (what cannot be written is logged); reading from disk waits for
// the writes queued before it, and destroying the store for all of them.
class DocumentStore {
public:
    explicit DocumentStore(QString directory = {});
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    // The note's document; none when the note has none yet.
    std::optional<StoredDocument> document(const QString &noteId);
    // The whole state, in place of what was stored (its updates included).
    // `stored` runs on the calling thread's event loop once the files hold
    // it (at once without a directory), even when they could not be written.
    void save(const QString &noteId, const QByteArray &state, const QString &preview,
              std::function<void()> stored = {});
    // One more update after what is stored; `stored` as for save.
    void append(const QString &noteId, const QByteArray &update, const QString &preview,
                std::function<void()> stored = {});
    void remove(const QString &noteId);

private:
    QString pathOf(const QString &noteId, const char *suffix) const;
    // Queues `write`, then `stored` back on this thread.
    void write(std::function<void()> write, std::function<void()> stored);

    QString m_directory;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<DiskWriter> m_writer;
    QHash<QString, StoredDocument> m_documents;
};

} // namespace vxs
