#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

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
// (synced to disk before append returns; a last line cut short by a crash is
// ignored). Read back when the note is next needed; without a directory, in
// memory.
class DocumentStore {
public:
    explicit DocumentStore(QString directory = {}) : m_directory(std::move(directory)) {}

    // The note's document; none when the note has none yet.
    std::optional<StoredDocument> document(const QString &noteId);
    // The whole state, in place of what was stored (its updates included).
    bool save(const QString &noteId, const QByteArray &state, const QString &preview, QString *error);
    // One more update after what is stored.
    bool append(const QString &noteId, const QByteArray &update, const QString &preview, QString *error);
    void remove(const QString &noteId);

private:
    QString pathOf(const QString &noteId, const char *suffix) const;
    bool makeDirectory(QString *error) const;

    QString m_directory;
    QHash<QString, StoredDocument> m_documents;
};

} // namespace vxs
