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
#include <vector>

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

    // Compact JSON in UTF-8, written straight from the records.
    QByteArray encode() const;
    // Absent when the bytes do not decode. Read straight into the records;
    // `kept` then holds each note's bytes as read.
    static std::optional<NotesCache> decode(const QByteArray &bytes, NoteBytes *kept = nullptr);
    // Absent when the file is missing, unreadable or does not decode.
    static std::optional<NotesCache> read(const QString &path, NoteBytes *kept = nullptr);
    // Atomic, readable by the user only; false when it could not be written.
    bool write(const QString &path) const;
};

// Each note's encoded bytes from the last encoding or decoding of the cache,
// in the order of the notes' ids, so that the next encoding copies the bytes
// of every note that has not changed since and encodes only the ones that did.
class NoteBytes {
public:
    void clear();

private:
    friend struct NotesCache;
    friend class NotesCacheEncoder;

    struct Slice {
        QString id;
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    // The bytes every slice lies in: the last encoding, or the file as read.
    QByteArray m_buffer;
    // Ordered by id, each id once.
    std::vector<Slice> m_slices;
    // The buffer before `m_buffer`: the next encoding is written into it once
    // nothing else holds it (the file's writer let it go), so that a large
    // file's pages are not asked of the system anew for every write.
    QByteArray m_spare;
};

// Writes the cache file's bytes note by note into one buffer, without a copy
// of the notes: the account first, then each note, then the rest.
// With `kept`, the notes come in the order of their ids; a note whose bytes
// `kept` holds and that has not changed since they were encoded or read is
// copied from them, and `kept` holds every note's bytes of this encoding
// afterwards. (Notes out of that order are encoded afresh, and none are kept.)
class NotesCacheEncoder {
public:
    NotesCacheEncoder(const std::optional<QString> &account, qsizetype noteCount, NoteBytes *kept = nullptr);
    ~NotesCacheEncoder();

    // `changed`: the note's record may differ from the one its kept bytes
    // hold.
    void note(const Note &note, bool changed = true);
    QByteArray finish(const NotesOutbox &outbox, const QList<Folder> &folders);

private:
    // The kept bytes of the note with that id, if any.
    const NoteBytes::Slice *keptSlice(const QString &id);
    void keepInOrder(const QString &id, bool copied);

    QByteArray m_out;
    std::unique_ptr<json::Writer> m_writer;
    NoteBytes *m_kept;
    // What `kept` held before this encoding, walked along with the notes.
    QByteArray m_previousBuffer;
    std::vector<NoteBytes::Slice> m_previous;
    std::size_t m_nextPrevious = 0;
    // This encoding's slices; whether the last one was copied from the kept
    // bytes, and whether the notes came in order so far.
    std::vector<NoteBytes::Slice> m_slices;
    bool m_lastCopied = false;
    bool m_inOrder = true;
};

} // namespace vx
