/*
 * Checks that NoteEvent::decode turns the bytes of one JSON frame into the matching event case and
 * gives no value for bytes it cannot read. The tests build wire objects with event(), serialise
 * them with frame(), and compare the result with events assembled from the record decoders.
 * Failure has two forms: decode() returns an empty optional, while fromJson() takes a parsed
 * object and throws json::DecodeError. The rejection table therefore goes through the first, and
 * the error text is read through the second.
 */
#include "record_fixtures.h"

#include "service/note_event.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

QByteArray frame(const QJsonObject &object)
{
    return json::compact(object);
}

// Payload keys sit beside "type" at the top level and are not nested under a payload key.
// QJsonObject::insert overwrites, so a repeated key keeps its last value.
QJsonObject event(const char *type, std::initializer_list<std::pair<QString, QJsonValue>> payload = {})
{
    QJsonObject object{{"type", QLatin1String(type)}};
    for (const auto &[key, value] : payload) {
        object.insert(key, value);
    }
    return object;
}

} // namespace

TEST(NoteEventDecode, EveryTypeReadsItsCase)
{
    const QJsonObject note = fixtures::object(fixtures::kFullNote);
    const QJsonObject folder = fixtures::object(fixtures::kFolder);
    const QJsonObject invite = fixtures::object(fixtures::kInvite);
    const QJsonObject layout = note.value("layout").toObject();

    // The expected records come from the same fromJson functions, so this table pins the choice of
    // case by type and the payload key names, not how a record's own fields are read.
    const struct {
        QJsonObject wire;
        NoteEvent expected;
    } cases[] = {
        {event("note.upsert", {{"note", note}}), {NoteEvent::Upsert{Note::fromJson(note)}}},
        {event("note.removed", {{"noteId", "n1"}}), {NoteEvent::Removed{"n1"}}},
        // The layout's own note id wins over a top-level one.
        {event("layout.upsert", {{"layout", layout}, {"noteId", "other"}}),
         {NoteEvent::LayoutUpsert{"n2", Layout::fromJson(layout)}}},
        {event("folder.upsert", {{"folder", folder}}), {NoteEvent::FolderUpsert{Folder::fromJson(folder)}}},
        {event("folder.removed", {{"folderId", "f1"}}), {NoteEvent::FolderRemoved{"f1"}}},
        {event("invite.upsert", {{"invite", invite}}), {NoteEvent::InviteUpsert{PendingInvite::fromJson(invite)}}},
        {event("invite.removed", {{"kind", "note"}, {"id", "n5"}}),
         {NoteEvent::InviteRemoved{InviteKind::note, "n5"}}},
        {event("tasks", {{"noteIds", QJsonArray{"n1", "n2"}}}), {NoteEvent::Tasks{{"n1", "n2"}}}},
        {event("tasks", {{"noteIds", QJsonArray{}}}), {NoteEvent::Tasks{}}},
        // Keys of other types are ignored.
        {event("approvals", {{"noteId", "n1"}, {"note", 3}}), {NoteEvent::Approvals{}}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(frame(test.wire).left(60).toStdString());
        const std::optional<NoteEvent> decoded = NoteEvent::decode(frame(test.wire));
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, test.expected);
        // The wire form written back reads as the same event.
        EXPECT_EQ(NoteEvent::fromJson(decoded->toJson()), *decoded);
    }
}

TEST(NoteEventDecode, AnythingElseIsNotAnEvent)
{
    // The minimal note is valid as it stands, so the missing role is the one reason its upsert
    // frame below is refused.
    const QJsonObject note = fixtures::object(fixtures::kMinimalNote);
    QJsonObject noteWithoutRole = note;
    noteWithoutRole.remove("role");

    const QByteArray frames[] = {
        // Unknown, mis-cased or missing types.
        frame(event("note.deleted", {{"noteId", "n1"}})),
        frame(event("Note.Upsert", {{"note", note}})),
        frame(event("NOTE.REMOVED", {{"noteId", "n1"}})),
        frame(event("approvals ")),
        frame(QJsonObject{{"noteId", "n1"}}),
        frame(QJsonObject{{"type", 3}}),
        frame(QJsonObject{{"type", QJsonValue::Null}}),
        // Missing or unreadable payloads.
        frame(event("note.upsert")),
        frame(event("note.upsert", {{"note", noteWithoutRole}})),
        frame(event("note.removed", {{"noteId", QJsonValue::Null}})),
        frame(event("layout.upsert", {{"noteId", "n1"}})),
        frame(event("folder.removed", {{"folderId", 7}})),
        frame(event("invite.removed", {{"kind", "project"}, {"id", "n5"}})),
        frame(event("invite.removed", {{"kind", "note"}})),
        frame(event("tasks", {{"noteIds", QJsonArray{"n1", 2}}})),
        frame(event("tasks")),
        // Not a JSON object at all.
        "",
        "pong",
        "[]",
        "\"note.upsert\"",
        "{\"type\": \"approvals\"",
    };
    // Errors from JSON parsing and from record decoding must both end as an empty optional; an
    // exception leaving decode() would fail the test. A partly good payload is refused whole:
    // noteIds of ["n1", 2] does not yield an event with just "n1".
    for (const QByteArray &text : frames) {
        EXPECT_EQ(NoteEvent::decode(text), std::nullopt) << text.toStdString();
    }
}

TEST(NoteEventDecode, UnknownTypeIsNamedInTheError)
{
    try {
        NoteEvent::fromJson(event("note.moved"));
        FAIL() << "an unknown type was read";
    } catch (const json::DecodeError &error) {
        // The offending type has to appear in the message, so a fixed text for unknown types would
        // not pass.
        EXPECT_TRUE(error.describe().contains("evento desconhecido note.moved")) << error.describe().toStdString();
    }
}
