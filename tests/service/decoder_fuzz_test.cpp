/*
 * Feeds damaged JSON to the record decoders and checks that they either read it or refuse it with
 * a decoding error. A table pairs each valid fixture with a function that decodes it, writes it
 * back and decodes it again. One test cuts the fixture's text at every length, the other changes
 * values in the parsed object and bytes in the text with a seeded generator. Damaged objects go
 * straight to the decoder, while damaged bytes must first parse as a JSON object; both kinds of
 * text are also given to NoteEvent::decode.
 */
#include "record_fixtures.h"

#include "service/feature_records.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/note_event.h"
#include "service/pending_invite.h"
#include "service/project_records.h"
#include "service/task_patch.h"
#include "service/tasks_response.h"
#include "service/voice_token.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

// Truncated and mutated forms of valid records, fed to every decoder: each
// either reads a record or throws a decoding error, and whatever it reads is
// written back to the same record.
using namespace vx;
using namespace vx::test;

namespace {

// Each round makes three damaged inputs, one object and two byte strings, so a fixture gets 3 *
// 400 = 1200 of them.
constexpr int kMutationsPerFixture = 400;
// Fixed so that a failure comes back on the next run. The standard leaves the algorithm of
// uniform_int_distribution open, so another standard library may draw different mutations from the
// same seed.
constexpr std::mt19937::result_type kSeed = 20250601;

// Compares records and not JSON, so a key that the record does not keep, or a default it fills in,
// is no difference. The message shows the input object that led to the mismatch.
template <typename Record>
void readAndWriteBack(const QJsonObject &object)
{
    const Record record = Record::fromJson(object);
    EXPECT_EQ(Record::fromJson(record.toJson()), record) << json::compact(object).toStdString();
}

// Compares the task lists themselves, so TasksResponse needs no equality of its own.
void readTasksResponse(const QJsonObject &object)
{
    const TasksResponse response = TasksResponse::fromJson(object);
    EXPECT_EQ(TasksResponse::fromJson(response.toJson()).tasks, response.tasks);
}

// The comparison covers apiKey alone. The fixtures give expiresAt once as text with a zone offset
// and once as a number, so both forms pass through the decoder.
void readVoiceToken(const QJsonObject &object)
{
    const VoiceToken token = VoiceToken::fromJson(object);
    EXPECT_EQ(VoiceToken::fromJson(token.toJson()).apiKey, token.apiKey);
}

// The std::function hides the record type, which lets decoders of unrelated records share one list
// and one loop.
struct Target {
    const char *name;
    QJsonObject fixture;
    std::function<void(const QJsonObject &)> read;
};

// The payload sits under a key that depends on the event, such as "note" for note.upsert, so the
// key is passed along with the type.
QJsonObject event(const char *type, const char *key, const QJsonValue &payload)
{
    return QJsonObject{{"type", QLatin1String(type)}, {QLatin1String(key), payload}};
}

std::vector<Target> targets()
{
    using fixtures::object;
    // Kept in a variable because the note, its nested layout and the events that carry them are
    // all built from it.
    const QJsonObject note = object(fixtures::kFullNote);
    return {
        {"note", note, readAndWriteBack<Note>},
        {"minimal note", object(fixtures::kMinimalNote), readAndWriteBack<Note>},
        {"folder", object(fixtures::kFolder), readAndWriteBack<Folder>},
        {"layout", note.value("layout").toObject(), readAndWriteBack<Layout>},
        {"invite", object(fixtures::kInvite), readAndWriteBack<PendingInvite>},
        {"user", object(R"({"id": "u1", "email": "a@b.c", "name": "Ana", "avatarUrl": "https://a/1"})"),
         readAndWriteBack<User>},
        {"note event", event("note.upsert", "note", note), readAndWriteBack<NoteEvent>},
        {"layout event", event("layout.upsert", "layout", note.value("layout")), readAndWriteBack<NoteEvent>},
        {"folder event", event("folder.upsert", "folder", object(fixtures::kFolder)), readAndWriteBack<NoteEvent>},
        {"invite removed event", object(R"({"type": "invite.removed", "kind": "note", "id": "n1"})"),
         readAndWriteBack<NoteEvent>},
        {"tasks event", object(R"({"type": "tasks", "noteIds": ["a", "b"]})"), readAndWriteBack<NoteEvent>},
        {"task row", object(fixtures::kTaskRow), readAndWriteBack<TaskRow>},
        {"tasks response", QJsonObject{{"tasks", QJsonArray{object(fixtures::kTaskRow), object(fixtures::kTaskRow)}}},
         readTasksResponse},
        {"task patch",
         object(R"({"state": "done", "due": {"date": "2025-01-02", "time": "10:00"}, "assignee": {"add": {"name": "Rui"}, "remove": "u1"}})"),
         readAndWriteBack<TaskPatch>},
        {"aggregates", object(fixtures::kProjectAggregates), readAndWriteBack<ProjectAggregates>},
        {"stickies",
         object(R"({"cards": [{"noteId": "n1", "title": "t", "preview": "p", "color": "c", "updatedAt": 1}],
                    "suggestions": [{"noteId": "n2", "title": "t", "color": "c", "projectId": "f1"}]})"),
         readAndWriteBack<ProjectStickies>},
        {"project", object(R"({"id": "f1", "name": "Casa", "noteId": "n1", "members": ["u1"]})"),
         readAndWriteBack<Project>},
        {"filed move", object(R"({"runId": "r1", "sharedWith": ["eva"], "projectId": "f1"})"),
         readAndWriteBack<FiledMove>},
        {"scribe run", object(fixtures::kScribeRun), readAndWriteBack<ScribeRun>},
        {"voice token", object(R"({"apiKey": "k", "expiresAt": "2025-06-01T12:00:00.250+02:00"})"), readVoiceToken},
        {"voice token number", object(R"({"apiKey": "k", "expiresAt": 1700000000})"), readVoiceToken},
    };
}

// Runs one decoder: a decoding error is a fine outcome, anything else thrown
// is a fault.
void feed(const Target &target, const QJsonObject &object)
{
    try {
        target.read(object);
    } catch (const json::DecodeError &) {
    }
}

// Text that does not parse as a JSON object ends here as an accepted outcome, so the target's
// decoder sees only what survived parsing.
void feedBytes(const Target &target, const QByteArray &bytes)
{
    QJsonObject object;
    try {
        object = json::parseObject(bytes);
    } catch (const json::DecodeError &) {
        return;
    }
    feed(target, object);
}

// Values picked to upset a decoder that expects something else: each JSON type, a fraction, a
// number far beyond 64 bits, the largest signed 64-bit integer, empty and mixed containers, and a
// string with the line separator U+2028.
const QJsonValue kReplacements[] = {
    QJsonValue(QJsonValue::Null),
    QJsonValue(true),
    QJsonValue(0),
    QJsonValue(-1),
    QJsonValue(1.5),
    QJsonValue(1e300),
    QJsonValue(Q_INT64_C(9223372036854775807)),
    QJsonValue(QString()),
    QJsonValue(QStringLiteral("board")),
    QJsonValue(QStringLiteral("[ ] \u2028x")),
    QJsonValue(QJsonArray{}),
    QJsonValue(QJsonArray{1, "a", QJsonValue::Null}),
    QJsonValue(QJsonObject{}),
};

// Changes one randomly chosen value somewhere inside `value`.
QJsonValue mutateValue(const QJsonValue &value, std::mt19937 &random, int depth = 0)
{
    // Draws 0 to 3, so a test for zero succeeds one time in four and a test for non-zero three
    // times in four.
    std::uniform_int_distribution<int> coin(0, 3);
    // At depth 0 a filled object is always entered, so the result is still an object. Further down
    // it is entered three times in four and otherwise replaced whole.
    if (value.isObject() && !value.toObject().isEmpty() && (depth == 0 || coin(random) != 0)) {
        QJsonObject object = value.toObject();
        const QStringList keys = object.keys();
        // The upper bound is size - 1, which is valid because the branch is taken only for a
        // non-empty object.
        const QString key = keys.at(std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(random));
        // One time in four the key disappears, which tests required fields. Otherwise the change
        // moves one level down into its value.
        if (coin(random) == 0) {
            object.remove(key);
        } else {
            object.insert(key, mutateValue(object.value(key), random, depth + 1));
        }
        return object;
    }
    if (value.isArray() && !value.toArray().isEmpty() && coin(random) != 0) {
        QJsonArray array = value.toArray();
        const qsizetype index = std::uniform_int_distribution<qsizetype>(0, array.size() - 1)(random);
        if (coin(random) == 0) {
            // Repeats an existing element at the end, which gives lists with duplicates.
            array.append(array.at(index));
        } else {
            array.replace(index, mutateValue(array.at(index), random, depth + 1));
        }
        return array;
    }
    // Reached by plain values, empty containers and containers that were not entered. The pick may
    // equal the old value, so a round can leave the record as it was.
    const auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(kReplacements) - 1)(random);
    return kReplacements[pick];
}

// Takes its own copy of the text, so the caller can mutate the same valid bytes again and again.
QByteArray mutateBytes(QByteArray bytes, std::mt19937 &random)
{
    // Mostly characters that mean something in JSON: brackets, quotes, digits, a backslash and the
    // letters of its literals. The last two bytes are not valid UTF-8 on their own.
    static const QByteArray kSignificant = "{}[]\",:0123456789.-eE \\ntrufalsn\x80\xff";
    std::uniform_int_distribution<int> operation(0, 3);
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    // Removals can empty the text, and the loop must stop then, because the range 0 to size - 1
    // would be invalid.
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random);
        const char replacement =
            kSignificant.at(std::uniform_int_distribution<qsizetype>(0, kSignificant.size() - 1)(random));
        switch (operation(random)) {
        case 0:
            bytes[at] = replacement;
            break;
        case 1:
            bytes.insert(at, replacement);
            break;
        case 2:
            bytes.remove(at, 1);
            break;
        default:
            // Doubles up to eight bytes in place; near the end mid() returns just what is left.
            bytes.insert(at, bytes.mid(at, 8));
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(DecoderFuzz, TruncatedRecordsFailCleanly)
{
    for (const Target &target : targets()) {
        SCOPED_TRACE(target.name);
        const QByteArray bytes = json::compact(target.fixture);
        // Runs up to and including the full size, so the uncut text is tested as well as the empty
        // one.
        for (qsizetype length = 0; length <= bytes.size(); ++length) {
            feedBytes(target, bytes.left(length));
            // A shorter prefix lacks the closing brace and must give no event. {"a":1} has 7
            // bytes, so lengths 0 to 6 must all fail, and at 7 the result must match that of the
            // whole text, whether or not the fixture is an event.
            EXPECT_EQ(NoteEvent::decode(bytes.left(length)).has_value(),
                      length == bytes.size() && NoteEvent::decode(bytes).has_value());
        }
    }
}

TEST(DecoderFuzz, MutatedRecordsEitherReadOrFail)
{
    // One generator runs through all targets, so adding a target or an extra draw changes the
    // mutations of those that follow.
    std::mt19937 random(kSeed);
    for (const Target &target : targets()) {
        SCOPED_TRACE(target.name);
        // The unchanged fixture goes first, so the round trip is tried on the record before it is
        // damaged.
        feed(target, target.fixture);
        const QByteArray bytes = json::compact(target.fixture);
        for (int i = 0; i < kMutationsPerFixture; ++i) {
            // Starts from the intact fixture in each round, so at most three changes add up in one
            // object.
            QJsonObject object = target.fixture;
            const int rounds = std::uniform_int_distribution<int>(1, 3)(random);
            for (int round = 0; round < rounds; ++round) {
                // toObject() turns anything but an object into an empty one. That matters once
                // removals have emptied the object, since mutateValue may then return a plain
                // value.
                object = mutateValue(object, random).toObject();
            }
            feed(target, object);
            feedBytes(target, mutateBytes(bytes, random));
            // The result is ignored on purpose: text that cannot be read must show in the return
            // value, and an exception would fail the test.
            NoteEvent::decode(mutateBytes(bytes, random));
        }
    }
}
