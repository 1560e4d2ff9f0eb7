/*
 * Checks the JSON messages that EditorNoteRefs makes for the editor page from a NotesStore: one
 * with the notes, one with the projects. A test puts notes and folders into the store as events,
 * then asks `refs` for a message and reads its list back out of the JSON. `refs` remembers what it
 * last gave out and answers nothing while the list is unchanged, so the number and order of calls
 * within a test matter.
 */
#include "editor/editor_note_refs.h"

#include "service/note_event.h"
#include "stores/notes_store.h"
#include "style/palette.h"
#include "support/manual_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

// `updatedAt` is fixed at 1, so a test that sends the same note again raises it by hand.
// `contentUpdatedAt` is the time that decides the order of the list.
Note noteOf(const QString &id, const QString &preview, qint64 contentUpdatedAt, const QString &color = "yellow")
{
    Note note;
    note.id = id;
    note.color = color;
    note.font = QStringLiteral("sans");
    note.fontSize = 15;
    note.preview = preview;
    note.contentUpdatedAt = contentUpdatedAt;
    note.updatedAt = 1;
    note.role = QStringLiteral("owner");
    return note;
}

Folder folderOf(const QString &id, const QString &name, std::optional<QString> mother = std::nullopt)
{
    Folder folder;
    folder.id = id;
    folder.name = name;
    folder.motherNoteId = std::move(mother);
    folder.updatedAt = 1;
    return folder;
}

// `value()` throws on an empty optional, so a message that was expected but not produced fails the
// test here.
QJsonArray listOf(const std::optional<EditorNoteRefs::Message> &message, const char *key)
{
    return QJsonDocument::fromJson(message.value().json.toUtf8()).object().value(QLatin1String(key)).toArray();
}

// A missing key reads as "(none)", which keeps it apart from a key holding an empty string.
QStringList field(const QJsonArray &list, const char *key)
{
    QStringList values;
    for (const auto &item : list) {
        values.append(item.toObject().value(QLatin1String(key)).toString(QStringLiteral("(none)")));
    }
    return values;
}

class EditorNoteRefsTest : public ::testing::Test {
protected:
    void upsert(const Note &note) { store.apply(NoteEvent{NoteEvent::Upsert{note}}); }
    void folder(const Folder &folder) { store.apply(NoteEvent{NoteEvent::FolderUpsert{folder}}); }

    // Declared before `store` because members are built in this order and the store's initializer
    // takes the clock.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    NotesStore store{NotesStore::Services{}, clock, std::nullopt};
    EditorNoteRefs refs;
};

TEST_F(EditorNoteRefsTest, AnEmptyStoreAnswersOnceAndThenOnlyOnChange)
{
    const auto first = refs.update(store);
    ASSERT_TRUE(first);
    // QJsonObject writes its keys in sorted order, so the text can be compared exactly.
    EXPECT_EQ(first->json, QStringLiteral(R"({"notes":[],"type":"notes","v":1})"));
    EXPECT_EQ(refs.update(store), std::nullopt);
    EXPECT_EQ(refs.projects(store)->json, QStringLiteral(R"({"projects":[],"type":"projects","v":1})"));
    EXPECT_EQ(refs.projects(store), std::nullopt);

    upsert(noteOf("a", "Compras", 10));
    EXPECT_TRUE(refs.update(store));
}

TEST_F(EditorNoteRefsTest, NotesAreNewestFirstAndTiesGoToTheGreaterId)
{
    upsert(noteOf("a", "A", 10));
    upsert(noteOf("b", "B", 10));
    upsert(noteOf("c", "C", 30));
    upsert(noteOf("d", "D", 5));
    // "c" leads with 30, "b" and "a" tie at 10 and the greater id goes first, and "d" comes last
    // with 5.
    EXPECT_EQ(field(listOf(refs.update(store), "notes"), "id"), (QStringList{"c", "b", "a", "d"}));
}

TEST_F(EditorNoteRefsTest, OnlyChangesOfTheListProduceAMessage)
{
    Note note = noteOf("a", "Compras\nleite", 10);
    upsert(note);
    // Uses up the first message, so that the next call compares with this state.
    refs.update(store);

    // Font and layout are not in the list.
    note.font = QStringLiteral("serif");
    note.updatedAt = 2;
    upsert(note);
    EXPECT_EQ(refs.update(store), std::nullopt);

    note.color = QStringLiteral("blue");
    note.updatedAt = 3;
    upsert(note);
    const auto recoloured = refs.update(store);
    ASSERT_TRUE(recoloured);
    EXPECT_EQ(field(listOf(recoloured, "notes"), "color"), QStringList{Palette::hex(QStringLiteral("blue"))});

    // A note being deleted leaves the list; undoing brings it back.
    store.deleteNote(QStringLiteral("a"));
    EXPECT_EQ(listOf(refs.update(store), "notes").size(), 0);
    store.restoreNow(QStringLiteral("a"));
    EXPECT_EQ(field(listOf(refs.update(store), "notes"), "title"), QStringList{QStringLiteral("Compras")});
}

TEST_F(EditorNoteRefsTest, TheCardPreviewStopsAtTheThirdLineWithText)
{
    const QString preview = QStringLiteral("Title\n\n[ ]\none\ntwo\nthree\nfour");
    // The title, the blank line and the bare checkbox are kept but not counted; "one", "two" and
    // "three" are the three lines with text.
    EXPECT_EQ(EditorNoteRefs::cardPreview(preview), QStringLiteral("Title\n\n[ ]\none\ntwo\nthree"));
    const QString longLine = QString(250, QLatin1Char('x'));
    // The text below the title is cut at 200 characters; the title and its line break come on top.
    EXPECT_EQ(EditorNoteRefs::cardPreview(QStringLiteral("T\n") + longLine), QStringLiteral("T\n") + longLine.left(200));

    upsert(noteOf("a", preview, 1));
    const QJsonObject ref = listOf(refs.update(store), "notes").first().toObject();
    EXPECT_EQ(ref.value("title").toString(), QStringLiteral("Title"));
    EXPECT_EQ(ref.value("preview").toString(), QStringLiteral("Title\n\n[ ]\none\ntwo\nthree"));

    // A checkbox counts as no text only when it is complete and nothing but spaces follow: "[ "
    // lacks its bracket and so is text.
    const std::pair<const char *, bool> lines[] = {
        {"[ ]", false}, {"[x]  ", false}, {"[X] a", true}, {"[/]b", true}, {"  ", false}, {"[ ", true}, {"", false},
    };
    for (const auto &[line, expected] : lines) {
        EXPECT_EQ(EditorNoteRefs::hasText(QLatin1String(line)), expected) << line;
    }
}

TEST_F(EditorNoteRefsTest, ProjectsSortByNameAsAFileBrowserDoesAndTakeTheirStickysColour)
{
    folder(folderOf("4", "b"));
    folder(folderOf("3", "A"));
    folder(folderOf("2", "a10"));
    folder(folderOf("1", "a9", QStringLiteral("mother")));
    folder(folderOf("0", "b"));
    const auto first = refs.projects(store);
    // Case is ignored and digits compare as numbers, so "a9" precedes "a10". The two "b" folders
    // fall back to the id, "0" before "4", although "4" was stored first.
    EXPECT_EQ(field(listOf(first, "projects"), "name"), (QStringList{"A", "a9", "a10", "b", "b"}));
    EXPECT_EQ(field(listOf(first, "projects"), "folderId"), (QStringList{"3", "1", "2", "0", "4"}));
    // The mother note is not in the store yet, so the project has no colour key.
    EXPECT_EQ(field(listOf(first, "projects"), "color").at(1), QStringLiteral("(none)"));

    upsert(noteOf("mother", "Projeto", 1, QStringLiteral("yellow")));
    const auto coloured = refs.projects(store);
    ASSERT_TRUE(coloured);
    EXPECT_EQ(field(listOf(coloured, "projects"), "color").at(1), Palette::hex(QStringLiteral("yellow")));
}

} // namespace
} // namespace vx
