/*
 * Translates between the JSON events of the user socket and the variant in NoteEvent. Reading
 * picks the case by the "type" text, and decode wraps that for raw frames, turning a decode
 * failure into an empty result. Writing visits the payload, and each handler starts from an object
 * that already holds its type. A new event needs a variant case, a branch in fromJson and a
 * handler in toJson. Leaving out the handler stops the build, but leaving out the branch shows
 * only at run time, as an unknown event.
 */
#include "service/note_event.h"

#include "platform/json.h"

namespace vx {

namespace {

// Joins several lambdas into one callable for std::visit. The using declaration brings all their
// call operators into one overload set; without it the call would be ambiguous between the bases.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

QJsonObject typed(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

} // namespace

NoteEvent NoteEvent::fromJson(const QJsonObject &object)
{
    const QString type = json::required<QString>(object, "type");
    if (type == u"note.upsert") {
        return {Upsert{json::requiredRecord<Note>(object, "note")}};
    }
    if (type == u"note.removed") {
        return {Removed{json::required<QString>(object, "noteId")}};
    }
    if (type == u"layout.upsert") {
        Layout layout = json::requiredRecord<Layout>(object, "layout");
        // The id is copied before the layout is moved from on the next line. Taking it from the
        // layout also means the event needs no separate "noteId" key.
        QString noteId = layout.noteId;
        return {LayoutUpsert{std::move(noteId), std::move(layout)}};
    }
    if (type == u"folder.upsert") {
        return {FolderUpsert{json::requiredRecord<Folder>(object, "folder")}};
    }
    if (type == u"folder.removed") {
        return {FolderRemoved{json::required<QString>(object, "folderId")}};
    }
    if (type == u"invite.upsert") {
        return {InviteUpsert{json::requiredRecord<PendingInvite>(object, "invite")}};
    }
    if (type == u"invite.removed") {
        InviteKind kind = json::required<InviteKind>(object, "kind");
        return {InviteRemoved{kind, json::required<QString>(object, "id")}};
    }
    if (type == u"tasks") {
        return {Tasks{json::required<QStringList>(object, "noteIds")}};
    }
    if (type == u"approvals") {
        // This event has no payload, so other keys in the object are ignored.
        return {Approvals{}};
    }
    // Direct callers of fromJson see this error. Through decode, an event type this code does not
    // know yet is simply no event.
    throw json::DecodeError(QStringLiteral("key \"type\": evento desconhecido %1").arg(type));
}

std::optional<NoteEvent> NoteEvent::decode(const QByteArray &frame)
{
    // Parsing and reading both sit inside the try, so broken JSON and a well-formed object with a
    // bad payload end the same way. Exceptions of other types still reach the caller.
    try {
        return fromJson(json::parseObject(frame));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

QJsonObject NoteEvent::toJson() const
{
    return std::visit(
        Overloaded{
            [](const Upsert &event) {
                QJsonObject object = typed("note.upsert");
                json::putRecord(object, "note", event.note);
                return object;
            },
            [](const Removed &event) {
                QJsonObject object = typed("note.removed");
                json::put(object, "noteId", event.noteId);
                return object;
            },
            [](const LayoutUpsert &event) {
                QJsonObject object = typed("layout.upsert");
                // Only the layout is written. If the event's noteId differs from the layout's,
                // reading it back yields the layout's.
                json::putRecord(object, "layout", event.layout);
                return object;
            },
            [](const FolderUpsert &event) {
                QJsonObject object = typed("folder.upsert");
                json::putRecord(object, "folder", event.folder);
                return object;
            },
            [](const FolderRemoved &event) {
                QJsonObject object = typed("folder.removed");
                json::put(object, "folderId", event.folderId);
                return object;
            },
            [](const InviteUpsert &event) {
                QJsonObject object = typed("invite.upsert");
                json::putRecord(object, "invite", event.invite);
                return object;
            },
            [](const InviteRemoved &event) {
                QJsonObject object = typed("invite.removed");
                json::put(object, "kind", event.kind);
                json::put(object, "id", event.id);
                return object;
            },
            [](const Tasks &event) {
                QJsonObject object = typed("tasks");
                json::put(object, "noteIds", event.noteIds);
                return object;
            },
            [](const Approvals &) { return typed("approvals"); },
        },
        payload);
}

} // namespace vx
