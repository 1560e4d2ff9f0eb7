#pragma once

#include "service/folder.h"
#include "service/note.h"
#include "stores/notes_outbox.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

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
struct NotesCache {
    std::optional<QString> account;
    QList<Note> notes;
    NotesOutbox outbox;
    QList<Folder> folders;

    // Throws json::DecodeError.
    static NotesCache fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Compact JSON in UTF-8.
    QByteArray encode() const;
    // Absent when the bytes do not decode.
    static std::optional<NotesCache> decode(const QByteArray &bytes);
    // Absent when the file is missing, unreadable or does not decode.
    static std::optional<NotesCache> read(const QString &path);
    // Atomic, readable by the user only; false when it could not be written.
    bool write(const QString &path) const;
};

} // namespace vx
