/*
 * Tests how the notes store keeps its notes, folders and unsent changes in a cache file, and what
 * it takes back from it. Most tests make a store, change it against a fake service and a clock
 * moved by hand, save, and then either read the file or make a second store that restores from it.
 * The first group covers restoring and the timing of writes, the second which account may see the
 * file, and the last the bytes: notes that did not change are copied from the previous file, so
 * each kind of change has to be seen to reach the next write.
 */
#include "notes_fixture.h"

#include "platform/json_stream.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace vx;
using namespace vx::test;

namespace {

// Every field but id and name is fixed, so two calls with the same id give equal folders, which
// the restore comparisons rely on.
Folder folder(const QString &id, const QString &name = QStringLiteral("Projeto"))
{
    Folder f;
    f.id = id;
    f.name = name;
    f.ownerId = QStringLiteral("u1");
    f.role = QStringLiteral("owner");
    f.updatedAt = 100;
    return f;
}

// A valid file that the restore cases damage one piece at a time. Both outbox entries name notes
// that are in it: a has an unsent appearance, b an unsent delete.
QJsonObject goodCache()
{
    NotesCache cache;
    cache.account = QStringLiteral("u1");
    cache.notes = {FakeService::serviceNote("a", 10), FakeService::serviceNote("b", 20)};
    cache.outbox.appearance = {"a"};
    cache.outbox.deletes = {"b"};
    cache.folders = {folder("f1")};
    return cache.toJson();
}

} // namespace

using NotesCacheFile = NotesFixture;

TEST_F(NotesCacheFile, RestoreTable)
{
    struct Case {
        const char *name;
        std::function<void(QJsonObject &)> edit;
        int notes;
        int folders;
        bool loaded;
    };
    const auto setOutboxKey = [](QJsonObject &o, const char *key, const QJsonValue &value) {
        // toObject returns a copy, so the changed outbox has to be inserted back into the file's
        // object. An Undefined value stands for taking the key away, unlike null, which would be
        // stored.
        QJsonObject outbox = o.value("outbox").toObject();
        if (value.isUndefined()) {
            outbox.remove(key);
        } else {
            outbox.insert(key, value);
        }
        o.insert("outbox", outbox);
    };
    // A restore is all or nothing except for folders, which may be missing or null. One unreadable
    // note, folder or outbox id discards the whole file, the good entries included, while unknown
    // keys are passed over.
    const Case cases[] = {
        {"whole file", [](QJsonObject &) {}, 2, 1, true},
        {"unknown keys", [&](QJsonObject &o) {
             o.insert("version", 7);
             setOutboxKey(o, "later", QJsonArray{"x"});
         }, 2, 1, true},
        {"folders missing", [](QJsonObject &o) { o.remove("folders"); }, 2, 0, true},
        {"folders null", [](QJsonObject &o) { o.insert("folders", QJsonValue::Null); }, 2, 0, true},
        {"outbox missing", [](QJsonObject &o) { o.remove("outbox"); }, 0, 0, false},
        {"outbox without layouts", [&](QJsonObject &o) { setOutboxKey(o, "layouts", QJsonValue::Undefined); }, 0, 0,
         false},
        {"an id that is not text", [&](QJsonObject &o) { setOutboxKey(o, "creates", QJsonArray{3}); }, 0, 0, false},
        {"one note without its role", [](QJsonObject &o) {
             QJsonArray notes = o.value("notes").toArray();
             QJsonObject first = notes.at(0).toObject();
             first.remove("role");
             notes.replace(0, first);
             o.insert("notes", notes);
         }, 0, 0, false},
        {"one bad folder", [](QJsonObject &o) { o.insert("folders", QJsonArray{QJsonObject{{"id", "f"}}}); }, 0, 0,
         false},
        {"notes missing", [](QJsonObject &o) { o.remove("notes"); }, 0, 0, false},
        {"only folders", [&](QJsonObject &o) {
             // The folder comes back but the state stays idle, since only restored notes count as
             // loaded. The outbox check further down is skipped for this case, because its folder
             // count is 1.
             o.insert("notes", QJsonArray{});
             setOutboxKey(o, "deletes", QJsonArray{});
         }, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = goodCache();
        c.edit(object);
        writeCache(QJsonDocument(object).toJson());
        make();
        EXPECT_EQ(store->notes().size(), c.notes);
        EXPECT_EQ(store->folders().size(), c.folders);
        EXPECT_EQ(store->loadState(),
                  c.loaded ? NotesStore::LoadState::loaded() : NotesStore::LoadState::idle());
        // A refused file must not leave its queue behind either, or changes would be pending for
        // notes the store does not hold.
        if (c.notes == 0 && c.folders == 0) {
            EXPECT_TRUE(store->outbox().isEmpty());
        }
    }

    writeCache("not json at all");
    make();
    EXPECT_TRUE(store->notes().isEmpty());
}

TEST_F(NotesCacheFile, RestoredNotesAreSyncingAndPendingDeletesAreStalled)
{
    writeCache(QJsonDocument(goodCache()).toJson());
    make();
    EXPECT_EQ(state("a").status, ConnectionStatus::syncing);
    EXPECT_TRUE(state("a").peers.isEmpty());
    EXPECT_FALSE(state("a").isDeleting);
    EXPECT_TRUE(state("b").isDeleting);
    EXPECT_EQ(store->account(), "u1");
    // No undo window runs for the restored delete: the first flush sends it.
    EXPECT_EQ(clock->pendingCount(), 0u);
    // The restored outbox has work for both notes, a's appearance and b's delete, so the service
    // needs both records before the flush.
    service->noteRecords.insert("a", noteOf("a"));
    service->noteRecords.insert("b", noteOf("b"));
    start(store->flush());
    EXPECT_EQ(service->count("delete"), 1u);
    EXPECT_FALSE(store->notes().contains("b"));
}

TEST_F(NotesCacheFile, WhatIsWrittenIsWhatIsRestored)
{
    make();
    loaded({"a", "b"});
    service->folderRecords.insert("f1", folder("f1"));
    start(store->loadFolders());
    // The refused request leaves the new colour in the outbox, so that the file has an unsent
    // change to carry.
    service->failNext("patch", APIError::offline());
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, true));
    store->deleteNote("b");
    // The status is live state and is not kept: a goes into the file online and comes back as
    // syncing.
    store->setStatus("a", ConnectionStatus::online);
    store->saveNow();

    // Taken before the next make, which replaces the store they are compared with.
    const auto notes = store->notes();
    const auto folders = store->folders();
    const NotesOutbox outbox = store->outbox();
    make();
    EXPECT_EQ(store->folders(), folders);
    EXPECT_EQ(store->outbox(), outbox);
    EXPECT_EQ(noteOf("a"), notes.value("a").note);
    EXPECT_EQ(noteOf("a").color, "pink");
    EXPECT_TRUE(state("b").isDeleting);
    EXPECT_EQ(state("a").status, ConnectionStatus::syncing);
}

TEST_F(NotesCacheFile, ABurstOfChangesIsWrittenOnce300msAfterTheLast)
{
    make();
    loaded({"a"});
    // Lets the write caused by loading happen first, so that a file found later can only come from
    // the burst.
    clock->advance(1s);
    QFile::remove(cacheFile());
    // Each change restarts the wait. With the first change at 0 ms the last is at 270 and the loop
    // ends at 300, when a wait counted from the first change would already have written. The file
    // is due at 570: still absent at 569, present at 570.
    for (int i = 0; i < 10; ++i) {
        store->setPreview("a", QStringLiteral("texto %1").arg(i), true);
        clock->advance(30ms);
    }
    // The last change was 30 ms ago.
    clock->advance(269ms);
    EXPECT_FALSE(QFile::exists(cacheFile()));
    clock->advance(1ms);
    ASSERT_TRUE(QFile::exists(cacheFile()));
    EXPECT_EQ(cacheOnDisk()->notes.value(0).preview, "texto 9");
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(NotesCacheFile, QuitWritesAtOnce)
{
    make();
    loaded({"a"});
    clock->advance(1s);
    QFile::remove(cacheFile());
    // The clock does not move after this, so the file cannot come from the debounced write.
    start(store->commitPendingDeletes());
    EXPECT_TRUE(QFile::exists(cacheFile()));
}

TEST_F(NotesCacheFile, TheFileIsForItsUserOnly)
{
    make();
    loaded({"a"});
    store->saveNow();
    const QFileDevice::Permissions permissions = QFile::permissions(cacheFile());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                | QFileDevice::WriteOther));
}

TEST_F(NotesCacheFile, AStoreWithoutACacheLocationNeverTouchesFiles)
{
    make({.cache = false});
    loaded({"a", "b"});
    const QString made = store->create();
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, true));
    store->deleteNote("b");
    // The wait and the commit that follows both concern the same pending delete, yet the service
    // may see only one request.
    clock->advance(6s);
    start(store->commitPendingDeletes());
    store->reset();
    EXPECT_EQ(service->count("delete"), 1u);
    EXPECT_TRUE(service->noteRecords.contains(made));
    // Directories are listed as well as files, so even an empty cache directory would fail the
    // test. The two dot entries have to be left out, as they exist in every directory.
    QDirIterator files(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext());
}

// --- Accounts ------------------------------------------------------------------

using NotesAccounts = NotesFixture;

TEST_F(NotesAccounts, ASignOutRemovesTheFile)
{
    make();
    store->useAccount("u1");
    loaded({"a"});
    store->saveNow();
    store->reset(SignOutReason::user);
    EXPECT_FALSE(QFile::exists(cacheFile()));
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_EQ(store->account(), std::nullopt);
}

TEST_F(NotesAccounts, AnExpiredSessionKeepsUnsentChangesForTheSameAccount)
{
    make();
    store->useAccount("u1");
    loaded({"a"});
    // The service turns the create down, so the new note lives only in the store and its outbox
    // when the session ends.
    service->failNext("create", APIError::unauthorized());
    const QString made = store->create();
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, false));
    // The session expires before the debounced write.
    store->reset(SignOutReason::expired);
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_EQ(store->loadState(), NotesStore::LoadState::idle());
    // Nothing left over from before the reset may write the now empty store over the file, or
    // remove it.
    clock->advance(5s);
    ASSERT_TRUE(QFile::exists(cacheFile()));
    EXPECT_EQ(cacheOnDisk()->account, "u1");

    // The same account signs in again: its queue is back and goes out.
    store->useAccount("u1");
    EXPECT_TRUE(store->outbox().creates.contains(made));
    EXPECT_EQ(noteOf("a").color, "pink");
    // Loading also sends the restored queue: the create and the colour reach the service before
    // the outbox is found empty.
    start(store->load());
    EXPECT_TRUE(service->noteRecords.contains(made));
    EXPECT_EQ(service->noteRecords.value("a").color, "pink");
    EXPECT_TRUE(store->outbox().isEmpty());
}

TEST_F(NotesAccounts, AnotherAccountNeverSeesTheFile)
{
    make();
    store->useAccount("u1");
    loaded({"a"});
    service->failNext("create", APIError::unauthorized());
    store->create();
    store->reset(SignOutReason::expired);

    store->useAccount("u2");
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_TRUE(store->outbox().isEmpty());
    EXPECT_FALSE(QFile::exists(cacheFile()));

    // Restored at start for one account, then another signs in.
    make();
    store->useAccount("u1");
    loaded({"a"});
    store->saveNow();
    // A store restores the file when it is made, before any account is named. Naming the file's
    // own account keeps the notes, and naming another drops them along with the file.
    make();
    EXPECT_EQ(store->notes().size(), 1);
    store->useAccount("u1");
    EXPECT_EQ(store->notes().size(), 1);
    store->useAccount("u2");
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_FALSE(QFile::exists(cacheFile()));
    clock->advance(1s);
    // The file can exist again now, but it carries the new account.
    store->saveNow();
    EXPECT_EQ(cacheOnDisk()->account, "u2");
}

// --- The file's bytes ------------------------------------------------------------

namespace {

// A note with every optional field set, text that needs escaping, and
// coordinates that are not whole.
Note richNote(const QString &id)
{
    Note note = FakeService::serviceNote(id, 30);
    note.preview = QStringLiteral("Lista \"urgente\"\n[ ] pão\t\\ café ☕ \U0001F600");
    note.resetTz = QStringLiteral("America/Sao_Paulo");
    note.temporary = true;
    // One member has an avatar and the other has none, so both forms of that field are written and
    // read.
    note.members = {Member{"u1", "Bia", "bia@example.test", QStringLiteral("https://a.test/b.png"), "owner"},
                    Member{"u2", "Caio", "caio@example.test", std::nullopt, "editor"}};
    note.invites = {QStringLiteral("dani@example.test")};
    note.layout = Layout{id, 10.5, -3.25, 280, 240, true, false, true, 31};
    note.folderId = QStringLiteral("f1");
    note.createdBy = Creator{"u1", "Bia", std::nullopt};
    // Too large for 32 bits, so a reader or writer that narrowed it would change the value.
    note.viewedAt = 1'700'000'000'123;
    note.kind = NoteKind::board;
    note.lastEditor = QStringLiteral("claude");
    note.claudeEditedAt = 29;
    note.imageText = QStringLiteral("texto\nda imagem");
    return note;
}

NotesCache richCache()
{
    NotesCache cache;
    cache.account = QStringLiteral("u1");
    // The second note is a plain one next to the rich one, so notes with differently filled fields
    // follow each other in one array.
    cache.notes = {richNote("a"), FakeService::serviceNote("b", 20)};
    cache.outbox.creates = {"a"};
    cache.outbox.layouts = {"a", "b"};
    Folder f = folder("f1");
    f.description = QStringLiteral("descrição");
    f.aggregateNoteIds = {QStringLiteral("a")};
    cache.folders = {f};
    return cache;
}

bool sameCache(const NotesCache &a, const NotesCache &b)
{
    // Compares field by field: a field added to NotesCache is checked by these tests only once it
    // is added here too.
    return a.account == b.account && a.notes == b.notes && a.outbox == b.outbox && a.folders == b.folders;
}

} // namespace

TEST_F(NotesCacheFile, TheFileReadsTheSameWhicheverWayItWasWrittenOrIsRead)
{
    const NotesCache cache = richCache();
    const QByteArray streamed = cache.encode();
    // What older versions wrote, through a tree, in both of its layouts.
    const QByteArray compact = QJsonDocument(cache.toJson()).toJson(QJsonDocument::Compact);
    const QByteArray indented = QJsonDocument(cache.toJson()).toJson(QJsonDocument::Indented);

    // Compared as trees, where the order of keys and the white space do not matter; only names and
    // values have to agree.
    EXPECT_EQ(json::parseObject(streamed), cache.toJson());
    // Each of the three byte forms goes through both readers, the direct one and the one over a
    // tree, which makes six combinations that must give the same cache.
    for (const QByteArray &bytes : {streamed, compact, indented}) {
        const auto straight = NotesCache::decode(bytes);
        ASSERT_TRUE(straight.has_value());
        EXPECT_TRUE(sameCache(*straight, cache));
        EXPECT_TRUE(sameCache(NotesCache::fromJson(json::parseObject(bytes)), cache));
    }
}

TEST_F(NotesCacheFile, AWriteKeepsTheBytesOfEveryNoteThatDidNotChange)
{
    // A file from an older version: indented, and with a key this one does
    // not know inside note "a".
    QJsonObject object = richCache().toJson();
    QJsonArray notes = object.value("notes").toArray();
    QJsonObject first = notes.at(0).toObject();
    first.insert("later", QJsonObject{{"kept", true}});
    notes.replace(0, first);
    object.insert("notes", notes);
    const QByteArray older = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Cuts the first note out of the file as raw text, indentation included, and copies it. The
    // assertion below makes sure the slice really holds the unknown key; otherwise finding it in
    // the new file would prove little.
    const QByteArray noteA = json::ObjectView::document(older)
                                 .value(QLatin1String("notes"))
                                 .toArray()
                                 .begin()
                                 ->bytes()
                                 .toByteArray();
    ASSERT_TRUE(noteA.contains("\"later\""));
    writeCache(older);

    make();
    ASSERT_EQ(store->notes().size(), 2);
    store->setPreview("b", QStringLiteral("novo texto"), true);
    store->saveNow();
    // Read inside a lambda so that the file is closed again before the store writes it a second
    // time.
    const QByteArray written = [&] {
        QFile file(cacheFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Note "a" went out as it came in, to the byte; "b" was encoded afresh.
    EXPECT_TRUE(written.contains(noteA));
    const auto restored = NotesCache::decode(written);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->notes.size(), 2);
    // Copied bytes may not be stale: each note read from the file has to equal the one in the
    // store.
    for (const Note &note : restored->notes) {
        EXPECT_EQ(note, noteOf(note.id));
    }
    EXPECT_EQ(noteOf("b").preview, "novo texto");

    // A change to "a" re-encodes it, and the key it did not know goes.
    start(store->updateAppearance("a", {AppearanceChange::Color{"pink"}}, true));
    store->saveNow();
    const auto again = cacheOnDisk();
    ASSERT_TRUE(again.has_value());
    for (const Note &note : again->notes) {
        EXPECT_EQ(note, noteOf(note.id));
    }
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("\"later\""));
}

namespace {

QCoro::Task<> withoutValue(QCoro::Task<QStringList> task)
{
    // Drops the result so that a task with a value fits where a plain one is expected. The task is
    // a by-value parameter and so lives in this coroutine's frame until it has finished.
    co_await std::move(task);
}

// Runs `operation` with its request held, writes the file meanwhile, and then
// has the service refuse the request.
void refusedMeanwhileWritten(NotesCacheFile &f, const char *method, const std::function<QCoro::Task<>()> &operation)
{
    // The order is what makes the case: the request is held, the file is written while it is
    // unanswered, and only then is the refusal set and let through. Holding ends last, so that
    // later requests are answered at once.
    f.service->holding = true;
    const auto running = start(operation());
    f.store->saveNow();
    f.service->failNext(QLatin1String(method), APIError::offline());
    f.service->releaseAll();
    f.service->holding = false;
    EXPECT_TRUE(running->done());
}

} // namespace

// Every way a note's record changes between two writes reaches the second
// one: the fixture's writer checks that each file holds the store's notes as
// they are, bytes copied from the last write included.
TEST_F(NotesCacheFile, EveryChangeToANoteReachesTheNextWrite)
{
    struct Case {
        const char *name;
        std::function<void(NotesCacheFile &)> change;
        // The note whose record must differ in the second file; none when
        // the change adds or takes away a note.
        const char *changed;
    };
    const Case cases[] = {
        {"text typed", [](NotesCacheFile &f) { f.store->setPreview("b", QStringLiteral("novo texto"), true); }, "b"},
        {"colour",
         [](NotesCacheFile &f) { start(f.store->updateAppearance("b", {AppearanceChange::Color{"pink"}}, true)); },
         "b"},
        {"window moved",
         [](NotesCacheFile &f) {
             Layout layout = *f.noteOf("b").layout;
             layout.x = 321;
             layout.updatedAt = 2000;
             f.store->updateLayoutNow("b", layout);
         },
         "b"},
        {"viewed", [](NotesCacheFile &f) { f.store->markViewed("b", 1'700'000'999'000); }, "b"},
        {"renamed", [](NotesCacheFile &f) { start(f.store->renameNote("b", QStringLiteral("Outro título"))); }, "b"},
        {"changed elsewhere",
         [](NotesCacheFile &f) {
             Note note = f.noteOf("b");
             note.color = QStringLiteral("blue");
             note.updatedAt += 10;
             f.upsert(note);
         },
         "b"},
        {"moved elsewhere",
         [](NotesCacheFile &f) {
             Layout layout = *f.noteOf("b").layout;
             layout.y = 77;
             layout.updatedAt += 10;
             f.store->apply(NoteEvent{NoteEvent::LayoutUpsert{"b", layout}});
         },
         "b"},
        {"gone and back with other text",
         [](NotesCacheFile &f) {
             // Copied before the removal, as the store has no such note afterwards. The same id
             // then returns with other text, so bytes remembered under that id must not be reused.
             Note note = f.noteOf("b");
             f.store->apply(NoteEvent{NoteEvent::Removed{"b"}});
             note.preview = QStringLiteral("de volta");
             f.upsert(note);
         },
         "b"},
        {"folder removed here", [](NotesCacheFile &f) { f.store->removeFolderLocally("f1"); }, "b"},
        {"folder removed elsewhere", [](NotesCacheFile &f) { f.store->apply(NoteEvent{NoteEvent::FolderRemoved{"f1"}}); },
         "b"},
        // A change put back when the service refuses it, with a write while
        // the request was under way.
        {"folder delete refused",
         [](NotesCacheFile &f) {
             // The refusal puts b back as it was, so the second file has no record that differs
             // from the first and the case names no note. The write in between must not leave its
             // own version of b behind.
             refusedMeanwhileWritten(f, "deleteFolder", [&f] { return f.store->deleteFolder("f1"); });
         },
         nullptr},
        {"filing refused",
         [](NotesCacheFile &f) {
             refusedMeanwhileWritten(f, "putNoteProject",
                                     [&f] { return withoutValue(f.store->moveNoteToProject("b", std::nullopt)); });
         },
         nullptr},
        {"filed elsewhere by the service",
         [](NotesCacheFile &f) {
             f.service->holding = true;
             // The request names f1 but the answer will say f9. The record settles on f9 only
             // after the write in between, so the last write may not reuse what that one wrote for
             // a.
             const auto running = start(f.store->moveNoteToProject("a", QStringLiteral("f1")));
             f.store->saveNow();
             f.service->moveAnswer = QStringLiteral("f9");
             f.service->releaseAll();
             f.service->holding = false;
             EXPECT_EQ(f.noteOf("a").folderId, "f9");
         },
         "a"},
        {"filed into a project",
         [](NotesCacheFile &f) { start(f.store->moveNoteToProject("a", QStringLiteral("f1"))); }, "a"},
        {"made here", [](NotesCacheFile &f) { f.store->create(); }, nullptr},
        {"board made here", [](NotesCacheFile &f) { f.store->createBoard(QStringLiteral("Quadro")); }, nullptr},
        {"deleted and committed",
         [](NotesCacheFile &f) {
             f.store->deleteNote("b");
             // Moving the clock by the whole undo window is what turns the pending delete into a
             // committed one.
             f.clock->advance(NotesStore::kUndoWindow);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from nothing, so no file or service record of the previous case can
        // reach it.
        fresh();
        make();
        store->useAccount("u1");
        Folder f1 = folder("f1");
        service->folderRecords.insert("f1", f1);
        for (const char *id : {"a", "b", "c"}) {
            Note note = onService(id);
            if (QLatin1String(id) == QLatin1String("b")) {
                // Being in f1 from the start gives the folder removals and the refused filing
                // something to change in b.
                note.folderId = QStringLiteral("f1");
            }
            service->noteRecords.insert(id, note);
        }
        start(store->load());
        store->saveNow();
        // Read back, so that the next write copies from the file's bytes.
        make();
        // Names the account that wrote the file, so the restored notes are kept; any other would
        // drop them and leave no bytes to copy.
        store->useAccount("u1");
        ASSERT_EQ(store->notes().size(), 3u);
        const std::optional<NotesCache> before = cacheOnDisk();
        ASSERT_TRUE(before.has_value());

        // The change gets the fixture and not a store, because the table was built before this
        // case's store existed.
        c.change(*this);
        store->saveNow();
        // Cases that name no note rely on the fixture's writer alone. For the others the file must
        // also differ from before, which catches a change that never reached the store.
        if (c.changed) {
            const auto after = cacheOnDisk();
            ASSERT_TRUE(after.has_value());
            const auto noteIn = [&](const NotesCache &cache) {
                const auto found = std::find_if(cache.notes.cbegin(), cache.notes.cend(),
                                                [&](const Note &n) { return n.id == QLatin1String(c.changed); });
                return found == cache.notes.cend() ? Note() : *found;
            };
            EXPECT_FALSE(noteIn(*after) == noteIn(*before));
        }
    }
}

TEST_F(NotesCacheFile, AFileNotInTheOrderThisVersionWritesIsWrittenAsTheStoreHoldsIt)
{
    // Notes out of order, and one of them twice with different text.
    const auto withText = [](const char *id, const char *text) {
        Note note = FakeService::serviceNote(id, 10);
        note.preview = QLatin1String(text);
        return note;
    };
    // The store holds notes by id, so the second file's three entries become two notes, and what
    // was read no longer lines up one to one with what is to be written.
    const QList<QList<Note>> files = {
        {withText("c", "c"), withText("a", "a"), withText("b", "b")},
        {withText("a", "primeira"), withText("a", "segunda"), withText("b", "b")},
    };
    for (const QList<Note> &notes : files) {
        NotesCache cache;
        cache.account = QStringLiteral("u1");
        cache.notes = notes;
        writeCache(QJsonDocument(cache.toJson()).toJson(QJsonDocument::Compact));
        make();
        ASSERT_FALSE(store->notes().isEmpty());
        store->setPreview("b", QStringLiteral("novo"), true);
        // The fixture's writer checks the file against the store.
        store->saveNow();
        // A duplicate copied along from the old file would make this 3 against 2.
        EXPECT_EQ(cacheOnDisk()->notes.size(), store->notes().size());
    }
}

TEST_F(NotesCacheFile, BytesAWriterStillHoldsAreNeverWrittenOver)
{
    // A writer slower than the store: it holds on to the bytes of every
    // write, and to a copy of each as it was handed over.
    struct HoldingWriter final : FileWriter {
        std::vector<QByteArray> held;
        std::vector<QByteArray> asHanded;
        void write(const QString &, QByteArray bytes) override
        {
            // Built from pointer and length, which copies the bytes. Copying the QByteArray itself
            // would share its buffer, and a write into that buffer would then change both lists
            // alike and go unnoticed.
            asHanded.emplace_back(bytes.constData(), bytes.size());
            held.push_back(std::move(bytes));
        }
        void remove(const QString &) override {}
        void wait() override {}
    };
    make();
    loaded({"a", "b", "c"});
    const auto writer = std::make_shared<HoldingWriter>();
    store->useCacheWriter(writer);
    // The clock stands still, so no debounced write adds to the explicit ones: four rounds hand
    // over exactly four writes.
    for (int round = 0; round < 4; ++round) {
        store->setPreview("b", QStringLiteral("texto %1").arg(round), true);
        store->saveNow();
        // Let go of the oldest one now and then, as a writer that caught up.
        if (round == 1) {
            // Drops the writer's hold on the first buffer, so the two remaining rounds run with
            // one buffer released and the others still held.
            writer->held.front() = QByteArray();
        }
    }
    ASSERT_EQ(writer->held.size(), 4u);
    // Starts at 1 because the entry at 0 was emptied above and no longer matches its copy.
    for (std::size_t i = 1; i < writer->held.size(); ++i) {
        EXPECT_EQ(writer->held[i], writer->asHanded[i]) << i;
    }
    // The notes are written in the order a, b, c, so index 1 is b, with the text of the last
    // round.
    EXPECT_EQ(NotesCache::decode(writer->held.back())->notes.value(1).preview, "texto 3");
}

TEST_F(NotesCacheFile, WritesOffTheMainThreadKeepTheOrderTheyWereAskedIn)
{
    make();
    store->useCacheWriter(FileWriter::live());
    store->useAccount("u1");
    loaded({"a"});
    for (int round = 0; round < 20; ++round) {
        store->setPreview("a", QStringLiteral("texto %1").arg(round), true);
        // Exactly the debounce time, so each round asks for a write of its own instead of merging
        // with the next.
        clock->advance(300ms);
    }
    // The sign-out's removal comes after every write asked before it.
    store->reset(SignOutReason::user);
    EXPECT_FALSE(QFile::exists(cacheFile()));

    // A write asked for just before the store goes is on disk after it.
    store->useAccount("u1");
    loaded({"a"});
    store->setPreview("a", QStringLiteral("último"), true);
    clock->advance(300ms);
    // This is the pointer's reset and destroys the store, while store->reset signs out. The test
    // waits for nothing else, so the write has to be finished by the time the store is gone.
    store.reset();
    ASSERT_TRUE(QFile::exists(cacheFile()));
    EXPECT_EQ(cacheOnDisk()->notes.value(0).preview, "último");
}
