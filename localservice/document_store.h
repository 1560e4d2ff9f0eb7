#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vxs {

// A note's collaborative document: its encoded Yjs state and the preview
// its text gave when last read.
struct StoredDocument {
    QByteArray state;
    QString preview;
};

// Each note's collaborative document. With a directory (the data file's name
// and ".docs"), one JSON file per note {"state": <Base64>, "preview"}, named
// by the SHA-256 of the note's id, written atomically and readable by the
// user only, and read back when the note is next needed; without one, in
// memory.
class DocumentStore {
public:
    explicit DocumentStore(QString directory = {}) : m_directory(std::move(directory)) {}

    // The note's document; none when the note has none yet.
    std::optional<StoredDocument> document(const QString &noteId);
    bool save(const QString &noteId, const StoredDocument &document, QString *error);
    void remove(const QString &noteId);

private:
    QString pathOf(const QString &noteId) const;

    QString m_directory;
    QHash<QString, StoredDocument> m_documents;
};

} // namespace vxs
