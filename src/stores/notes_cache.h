#pragma once

#include "service/folder.h"
#include "service/note.h"
#include "stores/notes_outbox.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vx {

namespace json {
class Writer;
}

// The content of the notes cache file: the notes, the unsent changes and the
// folders of one account, and which account that is.
//
// {"account": user id (absent when not known), "notes": [Note],
//  "outbox": {"creates", "appearance", "layouts", "deletes": [note id]},
//  "folders": [Folder]}
//
// "notes" and the outbox with its four lists are required, "folders" and
// "account" optional; one record that does not read voids the whole file.
// Keys a reader does not know are ignored.
class NoteBytes;

struct NotesCache {
    std::optional<QString> account;
    QList<Note> notes;
    NotesOutbox outbox;
    QList<Folder> folders;

    // Throws json::DecodeError.
    static NotesCache fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Compact JSON in UTF-8, written straight from the records. With `kept`,
    // a note those bytes hold unchanged is copied from them, and `kept` holds
    // every note's bytes of this encoding afterwards.
    QByteArray encode(NoteBytes *kept = nullptr) const;
    // Absent when the bytes do not decode. Read straight into the records;
    // `kept` then holds each note's bytes as read.
    static std::optional<NotesCache> decode(const QByteArray &bytes, NoteBytes *kept = nullptr);
    // Absent when the file is missing, unreadable or does not decode.
    static std::optional<NotesCache> read(const QString &path, NoteBytes *kept = nullptr);
    // Atomic, readable by the user only; false when it could not be written.
    bool write(const QString &path) const;
};

// Each note's encoded bytes from the last encoding or decoding of the cache,
// so that the next encoding only encodes the notes that changed since.
class NoteBytes {
public:
    // Appends `note` as JSON: the bytes kept for it when they encode this
    // very note, else a fresh encoding.
    void append(json::Writer &writer, QByteArray &out, const Note &note);
    // Makes the notes appended since the last call the only ones kept, their
    // bytes from `out`, the finished encoding.
    void keepAppended(const QByteArray &out);
    void clear() { m_kept.clear(); }
    // The size of the last encoding, for reserving the next one.
    qsizetype lastSize() const { return m_lastSize; }

private:
    friend struct NotesCache;

    struct Kept {
        Note note;
        // Shared with the whole encoding or file the bytes belong to.
        QByteArray buffer;
        qsizetype offset = 0;
        qsizetype size = 0;
        quint64 generation = 0;
    };
    void keep(const Note &note, const QByteArray &buffer, qsizetype offset, qsizetype size);

    QHash<QString, Kept> m_kept;
    quint64 m_generation = 1;
    qsizetype m_lastSize = 0;
};

// Writes the cache file's bytes note by note into one buffer, without a copy
// of the notes: the account first, then each note, then the rest.
class NotesCacheEncoder {
public:
    NotesCacheEncoder(const std::optional<QString> &account, qsizetype noteCount, NoteBytes *kept = nullptr);
    ~NotesCacheEncoder();

    void note(const Note &note);
    QByteArray finish(const NotesOutbox &outbox, const QList<Folder> &folders);

private:
    QByteArray m_out;
    std::unique_ptr<json::Writer> m_writer;
    NoteBytes *m_kept;
};

} // namespace vx
