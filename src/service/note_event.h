#pragma once

#include "service/folder.h"
#include "service/layout.h"
#include "service/note.h"
#include "service/pending_invite.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vx {

// One live event of the user socket: a JSON object whose "type" names the
// case and whose other keys carry its payload. Type strings are compared
// exactly, letter case included.
struct NoteEvent {
    // "note.upsert"
    struct Upsert {
        Note note;
        bool operator==(const Upsert &) const = default;
    };
    // "note.removed"
    struct Removed {
        QString noteId;
        bool operator==(const Removed &) const = default;
    };
    // "layout.upsert"; the note id is the layout's own.
    struct LayoutUpsert {
        QString noteId;
        Layout layout;
        bool operator==(const LayoutUpsert &) const = default;
    };
    // "folder.upsert"
    struct FolderUpsert {
        Folder folder;
        bool operator==(const FolderUpsert &) const = default;
    };
    // "folder.removed"
    struct FolderRemoved {
        QString folderId;
        bool operator==(const FolderRemoved &) const = default;
    };
    // "invite.upsert"
    struct InviteUpsert {
        PendingInvite invite;
        bool operator==(const InviteUpsert &) const = default;
    };
    // "invite.removed"
    struct InviteRemoved {
        InviteKind kind = InviteKind::note;
        QString id;
        bool operator==(const InviteRemoved &) const = default;
    };
    // "tasks": the notes whose task rows changed.
    struct Tasks {
        QStringList noteIds;
        bool operator==(const Tasks &) const = default;
    };
    // "approvals": the pending approvals changed.
    struct Approvals {
        bool operator==(const Approvals &) const = default;
    };

    using Payload = std::variant<Upsert, Removed, LayoutUpsert, FolderUpsert, FolderRemoved, InviteUpsert,
                                 InviteRemoved, Tasks, Approvals>;
    Payload payload;

    // Throws json::DecodeError for a missing or unknown "type" and for a
    // missing or unreadable payload key.
    static NoteEvent fromJson(const QJsonObject &object);
    // One text frame of the socket; anything that does not read as an event
    // is no event.
    static std::optional<NoteEvent> decode(const QByteArray &frame);
    // The wire form of the event (what the service sends).
    QJsonObject toJson() const;

    bool operator==(const NoteEvent &) const = default;
};

} // namespace vx
