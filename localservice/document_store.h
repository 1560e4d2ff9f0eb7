#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vxs {

// Each note's collaborative document, as its encoded Yjs state. With a
// directory (the data file's name and ".docs"), one file per note, named by
// the SHA-256 of the note's id, written atomically and readable by the user
// only, and read back when the note is next needed; without one, in memory.
class DocumentStore {
public:
    explicit DocumentStore(QString directory = {}) : m_directory(std::move(directory)) {}

    // The note's stored state; none when the note has no document yet.
    std::optional<QByteArray> state(const QString &noteId);
    bool save(const QString &noteId, const QByteArray &state, QString *error);
    void remove(const QString &noteId);

private:
    QString pathOf(const QString &noteId) const;

    QString m_directory;
    QHash<QString, QByteArray> m_states;
};

} // namespace vxs
