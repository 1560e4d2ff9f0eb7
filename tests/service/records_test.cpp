/*
 * Checks how notes, layouts, folders and invites are read from JSON and written back, and how
 * their enums map to raw text. Most tests start from a valid fixture, change one key through
 * mutated() and look at whether decoding throws or what value it yields. Three kinds of key recur:
 * required ones fail when missing, defaulted ones take a value that is written back, and optional
 * ones stay absent and are left out. Round trips then confirm that a written record reads as an
 * equal one.
 */
#include "record_fixtures.h"

#include "service/agent_approval.h"
#include "service/feature_records.h"
#include "service/folder.h"
#include "service/layout.h"
#include "service/migration_records.h"
#include "service/note.h"
#include "service/pending_invite.h"
#include "service/task_row.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// One change to a valid object: a key removed (no value) or set to a value.
struct Mutation {
    // Points at a string that is not owned, so it must outlive the mutation; the tests pass
    // literals.
    const char *key;
    std::optional<QJsonValue> value;
};

// Takes the object by value, so the caller's valid source is unchanged and can serve the next
// case.
QJsonObject mutated(QJsonObject object, const Mutation &mutation)
{
    // A JSON null is a value and gets inserted; an empty optional removes the key. The two must
    // stay distinct, because missing and null are separate cases in the tables.
    if (mutation.value) {
        object.insert(QLatin1String(mutation.key), *mutation.value);
    } else {
        object.remove(QLatin1String(mutation.key));
    }
    return object;
}

// Labels a table case in failure output, for example "without id" for a removed key, or the
// compact JSON of the one key that was set.
QString describe(const Mutation &mutation)
{
    if (!mutation.value) {
        return QStringLiteral("without %1").arg(QLatin1String(mutation.key));
    }
    QJsonObject shown{{QLatin1String(mutation.key), *mutation.value}};
    return QString::fromUtf8(json::compact(shown));
}

// Sorted so that key sets can be compared without regard to the order in which a list was built.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// An explicit JSON null, not to be confused with std::nullopt, which in a Mutation means removal.
const QJsonValue kNull = QJsonValue(QJsonValue::Null);

} // namespace

TEST(NoteRecord, OnlyRequiredKeysReadWithDefaultsAndWriteSeventeenKeys)
{
    const Note note = Note::fromJson(fixtures::object(fixtures::kMinimalNote));

    EXPECT_EQ(note.kind, NoteKind::note);
    EXPECT_EQ(note.createdAt, 0);
    EXPECT_FALSE(note.temporary);
    EXPECT_FALSE(note.compactTags);
    EXPECT_FALSE(note.hideDone);
    EXPECT_EQ(note.imageText, QString());
    // Tests presence and not content: an optional that held a value would count as true here
    // whatever that value was.
    EXPECT_FALSE(note.resetTz || note.layout || note.folderId || note.createdBy || note.viewedAt
                 || note.lastEditor || note.claudeEditedAt);

    const QJsonObject written = note.toJson();
    // Eleven required keys plus the six defaulted ones listed below make 17. Optional keys that
    // are absent add nothing, and a null written for one of them would raise the count.
    EXPECT_EQ(written.size(), 17);
    QStringList expected = fixtures::object(fixtures::kMinimalNote).keys();
    expected << "temporary" << "compactTags" << "hideDone" << "createdAt" << "kind" << "imageText";
    expected.sort();
    EXPECT_EQ(sortedKeys(written), expected);
    EXPECT_EQ(written.value("kind").toString(), "note");
    EXPECT_EQ(Note::fromJson(written), note);
}

TEST(NoteRecord, EveryFieldSurvivesARoundTripAndTimesStayExact)
{
    const QJsonObject source = fixtures::object(fixtures::kFullNote);
    const Note note = Note::fromJson(source);

    // This number is 2^53 + 1, which a double would round to 9007199254740992.
    EXPECT_EQ(note.updatedAt, Q_INT64_C(9007199254740993));
    EXPECT_EQ(note.kind, NoteKind::board);
    ASSERT_TRUE(note.layout);
    EXPECT_EQ(note.layout->x, 10.5);
    EXPECT_EQ(note.layout->y, -20.0);
    ASSERT_EQ(note.members.size(), 2);
    EXPECT_EQ(note.members[1].avatarUrl, std::nullopt);
    ASSERT_TRUE(note.createdBy);
    EXPECT_EQ(note.createdBy->name, "Ana");
    EXPECT_EQ(note.lastEditor, "claude");

    const QJsonObject written = note.toJson();
    EXPECT_EQ(sortedKeys(written), sortedKeys(source));
    // Looks at the serialised text as well, since a number kept exact in memory could still lose
    // its last digit when written out.
    EXPECT_TRUE(json::compact(written).contains("\"updatedAt\":9007199254740993"));
    // The second member has no avatar, so its key must be missing from the output and not null.
    EXPECT_FALSE(written.value("members").toArray().at(1).toObject().contains("avatarUrl"));
    EXPECT_EQ(Note::fromJson(written), note);

    // Changing a nested field of the copy must make the notes unequal. That needs equality to
    // reach into the layout, and the copy not to share its layout with the original.
    Note changed = note;
    changed.layout->open = false;
    EXPECT_NE(changed, note);
}

TEST(NoteRecord, DecodingTable)
{
    struct Case {
        Mutation mutation;
        bool fails;
    };
    // The full note is the base because its optional keys are present, so removing one or setting
    // it to null is a real change. With one mutation per case, the outcome can be put down to that
    // key.
    const QJsonObject valid = fixtures::object(fixtures::kFullNote);
    // Lacks just the role, to show that a fault in a nested member fails the note that holds it.
    const QJsonObject memberWithoutRole{{"userId", "u3"}, {"name", "Eva"}, {"email", "eva@example.org"}};
    // Lacks open, which a layout requires; its missing coordinates are allowed and do not cause
    // the failure.
    const QJsonObject layoutWithoutOpen{{"noteId", "n2"}, {"floating", true}, {"collapsed", false}, {"updatedAt", 1}};
    // Whole-number keys refuse both text and fractions: a fontSize of "15" fails, and so does
    // 15.5, with no rounding. An optional key is not lenient about its content either, since a
    // layout that is present but incomplete fails the note and is not treated as absent.
    const std::vector<Case> cases = {
        // Required keys: missing, null or the wrong type fail the note.
        {{"id", std::nullopt}, true},
        {{"id", kNull}, true},
        {{"color", 7}, true},
        {{"font", std::nullopt}, true},
        {{"fontSize", "15"}, true},
        {{"fontSize", 15.5}, true},
        {{"translucent", "false"}, true},
        {{"preview", std::nullopt}, true},
        {{"updatedAt", "1700000000000"}, true},
        {{"contentUpdatedAt", kNull}, true},
        {{"role", std::nullopt}, true},
        {{"members", std::nullopt}, true},
        {{"members", QJsonArray{memberWithoutRole}}, true},
        {{"invites", QJsonArray{1}}, true},
        {{"invites", kNull}, true},
        // Defaulted keys: missing or null take the default, a wrong type fails.
        {{"temporary", kNull}, false},
        {{"temporary", "yes"}, true},
        {{"createdAt", kNull}, false},
        {{"createdAt", "0"}, true},
        {{"imageText", 3}, true},
        {{"compactTags", std::nullopt}, false},
        // Optional keys: missing or null are absent, a wrong type fails.
        {{"layout", kNull}, false},
        {{"layout", layoutWithoutOpen}, true},
        {{"layout", "here"}, true},
        {{"resetTz", 5}, true},
        {{"viewedAt", 1.5}, true},
        {{"createdBy", QJsonObject{{"name", "Ana"}}}, true},
        {{"folderId", kNull}, false},
        // The kind falls back to a note whatever it holds.
        {{"kind", "Board"}, false},
        {{"kind", kNull}, false},
        {{"kind", 7}, false},
        // Unknown keys are ignored.
        {{"somethingNew", "x"}, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(describe(test.mutation).toStdString());
        const QJsonObject object = mutated(valid, test.mutation);
        if (test.fails) {
            EXPECT_THROW(Note::fromJson(object), json::DecodeError);
        } else {
            EXPECT_NO_THROW(Note::fromJson(object));
        }
    }
}

TEST(NoteRecord, LenientAndDefaultedValuesReadAsTheirFallback)
{
    // The table above shows just whether decoding throws; here the values that result are pinned.
    // Both the mis-cased "Board" and the unknown "canvas" become a plain note.
    const QJsonObject valid = fixtures::object(fixtures::kFullNote);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"kind", "board"})).kind, NoteKind::board);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"kind", "Board"})).kind, NoteKind::note);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"kind", "canvas"})).kind, NoteKind::note);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"kind", kNull})).kind, NoteKind::note);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"createdAt", kNull})).createdAt, 0);
    EXPECT_FALSE(Note::fromJson(mutated(valid, {"temporary", kNull})).temporary);
    EXPECT_EQ(Note::fromJson(mutated(valid, {"layout", kNull})).layout, std::nullopt);
}

TEST(LayoutRecord, CoordinatesAreOptionalAndLeftOutWhenAbsent)
{
    const QJsonObject source{{"noteId", "n1"}, {"floating", false}, {"collapsed", true}, {"open", true},
                             {"updatedAt", Q_INT64_C(1700000000000)}};
    const Layout layout = Layout::fromJson(source);
    // Checks that no coordinate was filled in. A coordinate of 0 would count as present, so
    // absence is not the same as zero.
    EXPECT_FALSE(layout.x || layout.y || layout.w || layout.h);
    EXPECT_TRUE(layout.collapsed);
    EXPECT_EQ(sortedKeys(layout.toJson()), sortedKeys(source));

    // Removes one key at a time from an otherwise valid layout, so each of these five is proved to
    // be required by itself.
    for (const char *flag : {"floating", "collapsed", "open", "updatedAt", "noteId"}) {
        SCOPED_TRACE(flag);
        EXPECT_THROW(Layout::fromJson(mutated(source, {flag, std::nullopt})), json::DecodeError);
    }
    // Null and a wrong type part ways: a null x is absent, while the text "10" is an error and is
    // not converted.
    EXPECT_THROW(Layout::fromJson(mutated(source, {"x", "10"})), json::DecodeError);
    EXPECT_EQ(Layout::fromJson(mutated(source, {"x", kNull})).x, std::nullopt);
}

TEST(FolderRecord, DefaultedListAndFlagAreWrittenBack)
{
    // Not const, because keys are removed from it further down to see the defaults.
    QJsonObject source = fixtures::object(fixtures::kFolder);
    const Folder full = Folder::fromJson(source);
    EXPECT_EQ(full.aggregateNoteIds, QStringList({"n7", "n6"}));
    EXPECT_TRUE(full.motherReadable);
    EXPECT_EQ(Folder::fromJson(full.toJson()), full);
    EXPECT_EQ(sortedKeys(full.toJson()), sortedKeys(source));

    source.remove("aggregateNoteIds");
    source.remove("motherReadable");
    source.remove("description");
    const Folder folder = Folder::fromJson(source);
    EXPECT_TRUE(folder.aggregateNoteIds.isEmpty());
    EXPECT_FALSE(folder.motherReadable);
    EXPECT_EQ(folder.description, std::nullopt);
    const QJsonObject written = folder.toJson();
    // The defaulted list and flag are written out as [] and false though the source had neither,
    // while the optional description stays out.
    EXPECT_EQ(written.value("aggregateNoteIds"), QJsonArray());
    EXPECT_EQ(written.value("motherReadable"), false);
    EXPECT_FALSE(written.contains("description"));

    const QJsonObject memberWithoutRole{{"userId", "u3"}, {"name", "Eva"}, {"email", "eva@example.org"}};
    // From here the source already lacks the defaulted keys, and each mutation inserts or removes
    // one key on top of that valid base.
    EXPECT_THROW(Folder::fromJson(mutated(source, {"members", QJsonArray{memberWithoutRole}})), json::DecodeError);
    EXPECT_THROW(Folder::fromJson(mutated(source, {"aggregateNoteIds", QJsonArray{1}})), json::DecodeError);
    EXPECT_THROW(Folder::fromJson(mutated(source, {"motherReadable", "no"})), json::DecodeError);
    EXPECT_THROW(Folder::fromJson(mutated(source, {"ownerId", std::nullopt})), json::DecodeError);
}

TEST(PendingInviteRecord, ReadsEveryKeyAsRequired)
{
    const QJsonObject source = fixtures::object(fixtures::kInvite);
    const PendingInvite invite = PendingInvite::fromJson(source);
    EXPECT_EQ(invite.kind, InviteKind::folder);
    EXPECT_EQ(PendingInvite::fromJson(invite.toJson()), invite);
    // Takes the keys from the fixture itself, so a key added to the text is also expected to be
    // required.
    for (const QString &key : source.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject without = source;
        without.remove(key);
        EXPECT_THROW(PendingInvite::fromJson(without), json::DecodeError);
    }
    // An invite's kind is strict, unlike a note's: a mis-cased or unknown word throws and does not
    // fall back.
    EXPECT_THROW(PendingInvite::fromJson(mutated(source, {"kind", "Folder"})), json::DecodeError);
    EXPECT_THROW(PendingInvite::fromJson(mutated(source, {"kind", "project"})), json::DecodeError);
}

TEST(PendingInviteRecord, DisplayTitleIsTrimmedOrTheFallback)
{
    // Trimming covers Unicode white space as well as ASCII, so a no-break space, an em space and a
    // line separator are removed around "Casa". Inner spaces stay, and a title with nothing left
    // takes the fallback.
    const struct {
        const char16_t *title;
        const char16_t *shown;
    } cases[] = {
        {u"  Viagem \n", u"Viagem"},
        {u"Plano de obra", u"Plano de obra"},
        {u"\u00A0\u2003Casa\u2028", u"Casa"},
        {u" \n\t\r\n ", u"Sem título"},
        {u"", u"Sem título"},
    };
    for (const auto &test : cases) {
        PendingInvite invite;
        invite.title = QString::fromUtf16(test.title);
        EXPECT_EQ(invite.displayTitle(), QString::fromUtf16(test.shown)) << invite.title.toStdString();
    }
}

TEST(PendingInviteRecord, KeysTellKindsApart)
{
    const PendingInvite::Key asNote{InviteKind::note, "x"};
    const PendingInvite::Key asFolder{InviteKind::folder, "x"};
    EXPECT_NE(asNote, asFolder);
    // The third key equals the first, so the set must collapse three entries to two. This needs
    // the hash and the equality to agree, with the kind taking part in the comparison.
    const QSet<PendingInvite::Key> keys{asNote, asFolder, PendingInvite::Key{InviteKind::note, "x"}};
    EXPECT_EQ(keys.size(), 2);
    const PendingInvite invite = PendingInvite::fromJson(fixtures::object(fixtures::kInvite));
    EXPECT_EQ(invite.key(), (PendingInvite::Key{InviteKind::folder, "f2"}));
}

TEST(RecordEnums, RawValuesOrderAndLabels)
{
    // Collects the values in the order of the kAll list, so reordering that list fails the test
    // just as renaming a value does.
    QStringList fonts;
    for (EditorFont font : kAllEditorFonts) {
        fonts << rawValue(font);
        EXPECT_EQ(editorFontFromRaw(rawValue(font)), font);
    }
    EXPECT_EQ(fonts, QStringList({"sans", "serif", "mono"}));

    QStringList sizes;
    QList<int> points;
    QStringList labels;
    // Gathers three parallel lists, so that one position describes one size: the second is "M", 13
    // < 15 < 18 points, and "Médio".
    for (TextSize size : kAllTextSizes) {
        sizes << rawValue(size);
        points << pointSize(size);
        labels << label(size);
        EXPECT_EQ(textSizeFromRaw(rawValue(size)), size);
    }
    EXPECT_EQ(sizes, QStringList({"S", "M", "L"}));
    EXPECT_EQ(points, QList<int>({13, 15, 18}));
    EXPECT_EQ(labels, QStringList({"Pequeno", "Médio", "Grande"}));

    // Checks just that reading undoes writing; the texts themselves are not pinned for this enum.
    for (ConnectionStatus status : {ConnectionStatus::online, ConnectionStatus::offline, ConnectionStatus::syncing}) {
        EXPECT_EQ(connectionStatusFromRaw(rawValue(status)), status);
    }
    EXPECT_EQ(inviteKindFromRaw("folder"), InviteKind::folder);
    EXPECT_EQ(noteKindFromRaw("board"), NoteKind::board);
    // The note kind has a fallback and so yields a value for any text, while the readers below
    // return an empty optional.
    EXPECT_EQ(noteKindFromRaw("anything"), NoteKind::note);

    // Every other text is no value, letter case included.
    EXPECT_EQ(editorFontFromRaw("Sans"), std::nullopt);
    EXPECT_EQ(textSizeFromRaw("m"), std::nullopt);
    EXPECT_EQ(connectionStatusFromRaw("Online"), std::nullopt);
    EXPECT_EQ(inviteKindFromRaw(""), std::nullopt);
}

TEST(RecordEnums, StatesAndKindsOfTheFeatureRecords)
{
    using Scribe = ScribeRun::Status;
    using Migration = MigrationStatus::State;
    using Approval = AgentApproval::Kind;
    // Pairs are checked in both directions against fixed text. A round trip by itself would still
    // pass if two names were swapped.
    const QList<std::pair<Scribe, QString>> scribe{
        {Scribe::queued, "queued"}, {Scribe::running, "running"}, {Scribe::done, "done"}, {Scribe::failed, "failed"}};
    for (const auto &[value, text] : scribe) {
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(scribeRunStatusFromRaw(text), value);
    }
    const QList<std::pair<TaskState, QString>> tasks{
        {TaskState::todo, "todo"}, {TaskState::doing, "doing"}, {TaskState::done, "done"}};
    for (const auto &[value, text] : tasks) {
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(taskStateFromRaw(text), value);
    }
    const QList<std::pair<Approval, QString>> approvals{{Approval::command, "command"}, {Approval::spec, "spec"}};
    for (const auto &[value, text] : approvals) {
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(approvalKindFromRaw(text), value);
    }
    // These names are also tested one by one because of the fallback: a misspelt state would
    // quietly read as failed.
    const QList<std::pair<Migration, QString>> migration{
        {Migration::none, "none"},       {Migration::classifying, "classifying"}, {Migration::writing, "writing"},
        {Migration::ready, "ready"},     {Migration::applied, "applied"},         {Migration::failed, "failed"}};
    for (const auto &[value, text] : migration) {
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(migrationStateFromRaw(text), value);
    }

    // Any other text is no value; a migration state the service names
    // otherwise reads as failed.
    EXPECT_EQ(scribeRunStatusFromRaw("Done"), std::nullopt);
    EXPECT_EQ(taskStateFromRaw(""), std::nullopt);
    EXPECT_EQ(approvalKindFromRaw("specs"), std::nullopt);
    // Unlike the other readers in this test, this one returns a state for unknown text, so a
    // caller cannot tell "paused" from a real "failed".
    EXPECT_EQ(migrationStateFromRaw("paused"), Migration::failed);
}
