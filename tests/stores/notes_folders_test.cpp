/*
 * Runs a notes store against the in-memory service and checks how folder edits, note moves,
 * project stickies and note titles behave when answers come late, fail or differ from the local
 * copy. A test seeds the service or the store, starts an operation, and reads the result from the
 * store, the recorded calls or the finished task. Where timing matters it sets `holding` so that
 * the request waits, changes the store meanwhile, then releases the answer. Two rules recur:
 * folder copies compete by `updatedAt`, and a failed rename or move takes back only a value it
 * wrote itself.
 */
#include "notes_fixture.h"

#include "stores/note_text.h"

using namespace vx;
using namespace vx::test;

namespace {

// The default stamp of 100 is the point of comparison: a copy stamped 99 must lose against it,
// another stamped 100 ties, and 200 or more wins.
Folder folder(const QString &id, const QString &name, qint64 updatedAt = 100)
{
    Folder f;
    f.id = id;
    f.name = name;
    f.ownerId = QStringLiteral("u1");
    f.role = QStringLiteral("owner");
    f.updatedAt = updatedAt;
    return f;
}

// Gives the APIError a started operation ended with, or nullopt when it holds no error. An
// exception of another type is not caught here and leaves the function, so it cannot pass for a
// service error.
template <typename T>
std::optional<APIError> errorOf(const std::shared_ptr<Started<T>> &started)
{
    if (!started->error()) {
        return std::nullopt;
    }
    // An exception_ptr does not show what it holds; rethrowing it is the way to get at the typed
    // error.
    try {
        std::rethrow_exception(started->error());
    } catch (const APIError &error) {
        return error;
    }
}

// Drops the list a move answers with, so that moves fit the same Task<> signature as rename and
// delete in the rollback table. An error still passes through the co_await and reaches errorOf.
QCoro::Task<> withoutValue(QCoro::Task<QStringList> task)
{
    co_await std::move(task);
}

} // namespace

struct NotesFolders : NotesFixture {
    // A loaded store with folder f1 ("Antigo") holding notes a, b and c, and
    // an empty folder f2.
    void withFolders()
    {
        make();
        service->folderRecords.insert("f1", folder("f1", "Antigo"));
        service->folderRecords.insert("f2", folder("f2", "Outro"));
        // onService returns a copy, so the folder set on it reaches the service only through the
        // second insert, which replaces the first record under the same id.
        for (const char *id : {"a", "b", "c"}) {
            Note note = onService(id);
            note.folderId = "f1";
            service->noteRecords.insert(id, note);
        }
        start(store->load());
        // The requests of the load are forgotten, so counts and `calls.back()` in a test refer to
        // its own operations.
        service->calls.clear();
    }

    // Moves a note the way a change from elsewhere arrives: as an upsert event, with no request.
    // The note keeps its stamp, so the store has to accept an upsert whose stamp equals its own.
    void inFolder(const QString &noteId, std::optional<QString> folderId)
    {
        Note note = noteOf(noteId);
        note.folderId = std::move(folderId);
        upsert(note);
    }
};

// Each case fails its request with the same offline error and differs only in what happened to the
// store while the request waited.
TEST_F(NotesFolders, RollbackOnlyOverTheValueThisOperationWrote)
{
    struct Case {
        const char *name;
        // A function rather than a ready task, because the operation has to start on the store
        // that withFolders() builds anew for each case.
        std::function<QCoro::Task<>(NotesFolders &)> operation;
        // Changes the store while the request is under way; may be empty.
        std::function<void(NotesFolders &)> meanwhile;
        std::function<void(NotesFolders &)> check;
    };
    // For example, a rename turns "Antigo" into "Novo" at once. If the store still says "Novo"
    // when the failure arrives, "Antigo" returns; if "Remoto" came in with stamp 200 meanwhile,
    // the name is no longer the one this rename wrote and stays.
    const Case cases[] = {
        {"rename, still mine",
         [](NotesFolders &f) { return f.store->renameFolder("f1", "Novo"); }, nullptr,
         [](NotesFolders &f) { EXPECT_EQ(f.store->folders().value("f1").name, "Antigo"); }},
        {"rename, renamed elsewhere meanwhile",
         [](NotesFolders &f) { return f.store->renameFolder("f1", "Novo"); },
         [](NotesFolders &f) { f.store->applyFolder(folder("f1", "Remoto", 200)); },
         [](NotesFolders &f) { EXPECT_EQ(f.store->folders().value("f1").name, "Remoto"); }},
        {"move, still mine",
         [](NotesFolders &f) { return withoutValue(f.store->moveNoteToProject("a", QString("f2"))); },
         nullptr, [](NotesFolders &f) { EXPECT_EQ(f.noteOf("a").folderId, "f1"); }},
        {"move, moved elsewhere meanwhile",
         [](NotesFolders &f) { return withoutValue(f.store->moveNoteToProject("a", QString("f2"))); },
         [](NotesFolders &f) { f.inFolder("a", QString("f3")); },
         [](NotesFolders &f) { EXPECT_EQ(f.noteOf("a").folderId, "f3"); }},
        {"move out, still mine",
         [](NotesFolders &f) { return withoutValue(f.store->moveNoteToProject("a", std::nullopt)); },
         nullptr, [](NotesFolders &f) { EXPECT_EQ(f.noteOf("a").folderId, "f1"); }},
        {"delete, still mine",
         [](NotesFolders &f) { return f.store->deleteFolder("f1"); }, nullptr,
         [](NotesFolders &f) {
             EXPECT_EQ(f.store->folders().value("f1").name, "Antigo");
             for (const char *id : {"a", "b", "c"}) {
                 EXPECT_EQ(f.noteOf(id).folderId, "f1") << id;
             }
         }},
        {"delete, a note moved elsewhere meanwhile",
         [](NotesFolders &f) { return f.store->deleteFolder("f1"); },
         [](NotesFolders &f) {
             // Note c now has a folder that the delete did not give it, so the rollback must pass
             // over it while note a goes back to f1.
             f.inFolder("c", QString("f2"));
             // The stamp does not decide here: the record put back carries 100 and still replaces
             // this arrival with 300.
             f.store->applyFolder(folder("f1", "Remoto", 300));
         },
         [](NotesFolders &f) {
             // The folder record put back is the one this delete took away.
             EXPECT_EQ(f.store->folders().value("f1").name, "Antigo");
             EXPECT_EQ(f.noteOf("a").folderId, "f1");
             EXPECT_EQ(f.noteOf("c").folderId, "f2");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        withFolders();
        // Holding begins only after withFolders(), since the load in there needs its answers at
        // once.
        service->holding = true;
        const auto running = start(c.operation(*this));
        // One waiting request proves the operation is under way before `meanwhile` runs, and that
        // `calls.back()` below has a call to read.
        ASSERT_EQ(service->heldCount(), 1u);
        if (c.meanwhile) {
            c.meanwhile(*this);
        }
        // The failure is set while the request is already waiting, so it takes effect on release.
        // Taking the method name from the recorded call lets one line serve rename, move and
        // delete; it relies on `meanwhile` sending no request of its own.
        service->failNext(service->calls.back().method, APIError::offline());
        service->releaseAll();
        ASSERT_TRUE(running->done());
        EXPECT_EQ(errorOf(running), APIError::offline());
        c.check(*this);
    }
}

TEST_F(NotesFolders, OptimisticChangesShowAtOnceAndTakeTheAnswer)
{
    withFolders();
    service->holding = true;
    start(store->renameFolder("f1", "Novo"));
    EXPECT_EQ(store->folders().value("f1").name, "Novo");
    start(store->deleteFolder("f2"));
    EXPECT_FALSE(store->folders().contains("f2"));
    // The service will claim to have filed the note under f9. Until that answer comes, the store
    // shows the f2 that was asked for, even though f2 itself has just been deleted here.
    service->moveAnswer = QString("f9");
    const auto moved = start(store->moveNoteToProject("a", QString("f2")));
    EXPECT_EQ(noteOf("a").folderId, "f2");
    service->releaseAll();
    // The name was right before the answer came; the stamp shows that the service's record was
    // taken over. Virtual time stands still, so the comparison can be exact.
    EXPECT_EQ(store->folders().value("f1").updatedAt, clock->wallMillis());
    EXPECT_FALSE(store->folders().contains("f2"));
    // The service filed the note elsewhere; that is where it is.
    EXPECT_EQ(noteOf("a").folderId, "f9");
    EXPECT_EQ(moved->value(), QStringList{"ana@example.test"});
    EXPECT_TRUE(store->outbox().isEmpty());

    service->holding = false;
    // An answer that explicitly names no folder: note b is asked into f1 and ends up outside any
    // folder.
    service->moveAnswer = std::optional<QString>();
    start(store->moveNoteToProject("b", QString("f1")));
    EXPECT_EQ(noteOf("b").folderId, std::nullopt);

    // Nothing to send: the same name, an unknown note.
    service->calls.clear();
    start(store->renameFolder("f1", "Novo"));
    EXPECT_TRUE(start(store->moveNoteToProject("nobody", QString("f1")))->value().isEmpty());
    EXPECT_TRUE(service->calls.empty());
}

// A delete of something the service no longer has counts as done. Nothing is rolled back, and the
// notes of f1 lose their folder.
TEST_F(NotesFolders, AFolderAlreadyGoneFromTheServiceStaysDeleted)
{
    withFolders();
    service->folderRecords.remove("f1");
    const auto deleted = start(store->deleteFolder("f1"));
    EXPECT_EQ(errorOf(deleted), std::nullopt);
    EXPECT_FALSE(store->folders().contains("f1"));
    EXPECT_EQ(noteOf("a").folderId, std::nullopt);
}

// With `api` off the store gets no services. Renaming and deleting a folder can be done on the
// local copy, while creating a project, moving a note and finding a sticky need an answer and so
// end offline.
TEST_F(NotesFolders, WithoutTheirServicesOperationsActLocallyOrFail)
{
    make({.api = false});
    upsert(FakeService::serviceNote("a", 1000));
    store->applyFolder(folder("f1", "Antigo"));
    start(store->renameFolder("f1", "Novo"));
    EXPECT_EQ(store->folders().value("f1").name, "Novo");
    EXPECT_EQ(errorOf(start(store->createProject("P"))), APIError::offline());
    EXPECT_EQ(errorOf(start(store->moveNoteToProject("a", QString("f1")))), APIError::offline());
    EXPECT_EQ(errorOf(start(store->ensureProjectSticky("f1"))), APIError::offline());
    start(store->renameNote("a", "Título"));
    // Renaming a note without a service leaves its preview as it was.
    EXPECT_EQ(noteOf("a").preview, "Nota a");
    start(store->deleteFolder("f1"));
    EXPECT_TRUE(store->folders().isEmpty());
}

// The list is compared with the local folders: f1 is missing from it and goes, f3 is new and comes
// in, and the local f2 stays because its 500 is newer than the listed 100.
TEST_F(NotesFolders, LoadingFoldersMergesAndDetaches)
{
    withFolders();
    store->applyFolder(folder("f2", "Mais novo aqui", 500));
    service->folderRecords.remove("f1");
    service->folderRecords.insert("f3", folder("f3", "Novo"));
    start(store->loadFolders());
    EXPECT_EQ(store->folders().keys(), (QStringList{"f2", "f3"}));
    EXPECT_EQ(store->folders().value("f2").name, "Mais novo aqui");
    EXPECT_EQ(noteOf("a").folderId, std::nullopt);
    // Losing the folder this way leaves the stamp at 1000, so the clean-up does not pass for an
    // edit of the note.
    EXPECT_EQ(noteOf("a").updatedAt, 1000);

    const auto folders = store->folders();
    // A failed request must leave the folders untouched, unlike the empty list below, which is a
    // real answer and clears them.
    service->failNext("folders", APIError::server(500, "internal", ""));
    start(store->loadFolders());
    EXPECT_EQ(store->folders(), folders);

    service->folderRecords.clear();
    start(store->loadFolders());
    EXPECT_TRUE(store->folders().isEmpty());
}

TEST_F(NotesFolders, ApplyFolderKeepsTheNewerCopyAndWakesNobodyForTheSame)
{
    make();
    store->applyFolder(folder("f1", "Um", 100));
    // The first apply may signal by itself, so the count is taken after it and only later signals
    // are measured.
    const int after = foldersSignals;
    store->applyFolder(folder("f1", "Um", 100));
    store->applyFolder(folder("f1", "Velho", 99));
    EXPECT_EQ(foldersSignals, after);
    // On equal stamps the incoming copy wins if it differs, and that change is signalled once.
    store->applyFolder(folder("f1", "Mesmo instante", 100));
    EXPECT_EQ(store->folders().value("f1").name, "Mesmo instante");
    EXPECT_EQ(foldersSignals, after + 1);
}

// Creating a project takes two requests, the project and then the folder list, and the store must
// show something usable between them.
TEST_F(NotesFolders, CreateProjectStoresAPlaceholderUntilTheListArrives)
{
    make();
    // A record already known under the project's id, with a role, owner, member and stamp unlike
    // the defaults, so it shows which fields the placeholder keeps.
    Folder existing = folder("p1", "Antes", 50);
    existing.members = {Member{"u2", "Ana", "ana@example.test", std::nullopt, "editor"}};
    existing.role = "editor";
    existing.ownerId = "u2";
    store->applyFolder(existing);
    service->nextProject = Project{"p1", "", QString("sticky-p1"), QString("map-p1"), {}};
    service->holding = true;
    const auto created = start(store->createProject("Lançamento"));
    // Lets only the project's answer through; the request for the folder list still waits.
    service->releaseOne();
    // Placeholder: members, role, owner and stamp stay; the rest is the project's.
    const Folder placeholder = store->folders().value("p1");
    EXPECT_EQ(placeholder.name, "Lançamento");
    EXPECT_EQ(placeholder.motherNoteId, "sticky-p1");
    EXPECT_TRUE(placeholder.motherReadable);
    EXPECT_EQ(placeholder.mapNoteId, "map-p1");
    EXPECT_EQ(placeholder.members, existing.members);
    EXPECT_EQ(placeholder.role, "editor");
    EXPECT_EQ(placeholder.updatedAt, 50);

    // Stamp 900 beats the placeholder's 50, so the listed record replaces it whole, members
    // included.
    Folder listed = folder("p1", "Lançamento", 900);
    service->folderRecords.insert("p1", listed);
    service->holding = false;
    service->releaseAll();
    EXPECT_EQ(created->value(), "p1");
    EXPECT_EQ(store->folders().value("p1"), listed);

    fresh();
    make();
    service->nextProject = Project{"p2", "", std::nullopt, std::nullopt, {}};
    // Here the list fails and no earlier record exists, so the placeholder stays with its
    // defaults. Its stamp of 0 lets a later list with a real stamp replace it.
    service->failNext("folders", APIError::offline());
    start(store->createProject("Novo"));
    const Folder fresh = store->folders().value("p2");
    EXPECT_EQ(fresh.role, "owner");
    EXPECT_EQ(fresh.ownerId, "");
    EXPECT_EQ(fresh.updatedAt, 0);
    EXPECT_EQ(fresh.motherNoteId, std::nullopt);
}

// Invitations and removals are not shown ahead of the answer, so a refusal has nothing to roll
// back.
TEST_F(NotesFolders, MembersChangeOnlyWithTheAnswer)
{
    withFolders();
    service->holding = true;
    start(store->inviteToFolder("f1", "ana@example.test"));
    EXPECT_TRUE(store->folders().value("f1").invites.isEmpty());
    service->releaseAll();
    EXPECT_EQ(store->folders().value("f1").invites, QStringList{"ana@example.test"});
    service->holding = false;
    start(store->removeFolderMember("f1", "ana@example.test"));
    EXPECT_TRUE(store->folders().value("f1").invites.isEmpty());
    service->failNext("inviteToFolder", APIError::server(403, "forbidden", "sem permissão"));
    const auto refused = start(store->inviteToFolder("f1", "bia@example.test"));
    EXPECT_EQ(errorOf(refused)->status(), 403);
}

// --- Project stickies ------------------------------------------------------------

TEST_F(NotesFolders, ProjectStickyFromTheStoreWhenReadable)
{
    // The folder already names a sticky that can be read, so the store answers from its own copy
    // without a request.
    make();
    Folder project = folder("p1", "Projeto");
    project.motherNoteId = "s1";
    project.motherReadable = true;
    store->applyFolder(project);
    EXPECT_EQ(start(store->ensureProjectSticky("p1"))->value(), "s1");
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(store->projectFolder("s1")->id, "p1");
    EXPECT_FALSE(store->projectFolder("other").has_value());
}

TEST_F(NotesFolders, ConcurrentCallsShareOneRequest)
{
    make();
    service->folderRecords.insert("p1", folder("p1", "Projeto"));
    service->holding = true;
    const auto first = start(store->ensureProjectSticky("p1"));
    const auto second = start(store->ensureProjectSticky("p1"));
    service->releaseAll();
    EXPECT_EQ(service->count("ensureProjectSticky"), 1u);
    EXPECT_EQ(first->value(), "sticky-p1");
    EXPECT_EQ(second->value(), "sticky-p1");
    // The store began without folders, so p1 and its sticky got here through the call itself.
    EXPECT_EQ(store->folders().value("p1").motherNoteId, "sticky-p1");

    // A failure reaches every caller, and the next call asks again.
    service->failNext("ensureProjectSticky", APIError::offline());
    const auto third = start(store->ensureProjectSticky("p9"));
    const auto fourth = start(store->ensureProjectSticky("p9"));
    service->releaseAll();
    EXPECT_EQ(errorOf(third), APIError::offline());
    EXPECT_EQ(errorOf(fourth), APIError::offline());
    service->holding = false;
    start(store->ensureProjectSticky("p9"));
    // One request for p1, one shared by the failed pair and one for this last call make 3. A
    // failed request must not be kept for later callers.
    EXPECT_EQ(service->count("ensureProjectSticky"), 3u);
}

TEST_F(NotesFolders, AnUnreadableProjectStickyIsRefused)
{
    make();
    Folder locked = folder("p1", "Projeto");
    locked.motherNoteId = "s1";
    locked.motherReadable = false;
    store->applyFolder(locked);
    // Only the stamp differs from the local copy, so finding 700 in the store afterwards proves
    // the service's record was taken over before the refusal.
    locked.updatedAt = 700;
    service->folderRecords.insert("p1", locked);
    const auto refused = start(store->ensureProjectSticky("p1"));
    EXPECT_EQ(service->count("ensureProjectSticky"), 1u);
    EXPECT_EQ(errorOf(refused), APIError::server(403, "forbidden", "sem acesso a este sticky"));
    EXPECT_EQ(store->folders().value("p1").updatedAt, 700);
}

// --- Titles ----------------------------------------------------------------------

TEST(NoteTitles, CleaningTable)
{
    // This character lies outside the basic plane and takes two QChars, so the rows built from it
    // tell whether the limit counts characters or code units.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Runs of white space, including no-break and line separator characters, become one space, and
    // the ends are trimmed. The limit is 200 characters: 200 smileys are 400 QChars and stay
    // whole, while 199 letters, a smiley and a "d" make 201 and lose the "d".
    const struct {
        QString title;
        QString cleaned;
    } cases[] = {
        {"  Plano   de\nvoo ", "Plano de voo"},
        {QString::fromUtf8("Plano\u00A0de\u2003voo\u3000\u2028fim"), "Plano de voo fim"},
        {"\t\r\n ", ""},
        {QString(200, 'a'), QString(200, 'a')},
        {QString(201, 'a'), QString(200, 'a')},
        {QString(250, 'b'), QString(200, 'b')},
        {smile.repeated(200), smile.repeated(200)},
        {smile.repeated(201), smile.repeated(200)},
        {QString(199, 'c') + smile, QString(199, 'c') + smile},
        {QString(199, 'c') + smile + "d", QString(199, 'c') + smile},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cleanTitle(c.title), c.cleaned) << qPrintable(c.title.left(20));
    }
}

TEST_F(NotesFolders, RenameNoteSendsTheCleanTitle)
{
    withFolders();
    Note board = FakeService::serviceNote("board", 1000);
    board.kind = NoteKind::board;
    board.preview = "Quadro";
    upsert(board);
    service->noteRecords.insert("board", board);
    // The first line carries a checkbox marker and a second line follows, to show that a rename
    // replaces the title text alone and keeps both.
    Note tasks = noteOf("a");
    tasks.preview = "  [ ] Antigo\nresto";
    upsert(tasks);
    service->noteRecords.insert("a", tasks);
    service->calls.clear();

    struct Case {
        QString id;
        QString title;
        std::optional<QString> sent;
        QString preview;
    };
    // The rows build on each other: the third sends nothing because the first already set that
    // title. A blank title is ignored for an ordinary note but clears the title of a board. The
    // preview is compared only in rows that send something.
    const Case cases[] = {
        {"a", "  Plano   de\nvoo ", "Plano de voo", "  [ ] Plano de voo\nresto"},
        {"a", "   ", std::nullopt, "  [ ] Plano de voo\nresto"},
        {"a", "Plano de voo", std::nullopt, "  [ ] Plano de voo\nresto"},
        {"board", "   ", "", ""},
        {"nobody", "Qualquer", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        service->calls.clear();
        start(store->renameNote(c.id, c.title));
        const auto titles = service->callsOf("title");
        if (c.sent) {
            ASSERT_EQ(titles.size(), 1u);
            EXPECT_EQ(titles.front().text, *c.sent);
            EXPECT_EQ(noteOf(c.id).preview, c.preview);
            EXPECT_EQ(noteOf(c.id).lastEditor, std::nullopt);
        } else {
            EXPECT_TRUE(titles.empty());
        }
    }
    EXPECT_TRUE(store->outbox().isEmpty());
}

TEST_F(NotesFolders, ARefusedRenamePutsThePreviewBackIfStillMine)
{
    withFolders();
    Note edited = noteOf("a");
    // An editor is set so that the full comparison below also shows whether the rollback restores
    // this field along with the preview.
    edited.lastEditor = "claude";
    upsert(edited);
    const Note before = noteOf("a");
    // Time moves on, so a stamp left behind by the refused rename would differ from the one in
    // `before`.
    clock->advance(1s);

    service->failNext("title", APIError::server(422, "invalid", "título inválido"));
    const auto refused = start(store->renameNote("a", "Novo"));
    EXPECT_EQ(errorOf(refused)->message(), "título inválido");
    EXPECT_EQ(noteOf("a"), before);

    service->holding = true;
    start(store->renameNote("a", "Novo"));
    EXPECT_EQ(noteOf("a").preview, "Novo");
    // Typed text replaces "Novo" while the request waits, so the failure finds a preview that the
    // rename did not write and leaves it.
    store->setPreview("a", "Digitado no editor", true);
    service->failNext("title", APIError::offline());
    service->releaseAll();
    EXPECT_EQ(noteOf("a").preview, "Digitado no editor");
}

// --- Order -----------------------------------------------------------------------

TEST_F(NotesFolders, SortedLikeAFileBrowser)
{
    make();
    for (const auto &[id, name] : std::vector<std::pair<QString, QString>>{
             {"1", "Projeto 10"}, {"2", "Projeto 2"}, {"3", "Beta"}, {"4", "alfa"}, {"z", "Igual"}, {"y", "igual"}}) {
        store->applyFolder(folder(id, name));
    }
    QStringList order;
    for (const Folder &f : store->sortedFolders()) {
        // The id is added to the name so that the order of equal names can be seen.
        order.append(f.name + "/" + f.id);
    }
    // Case is ignored ("alfa" before "Beta") and digits compare as numbers (2 before 10). "igual"
    // and "Igual" tie, so the id decides and y precedes z, although z was added first.
    EXPECT_EQ(order, (QStringList{"alfa/4", "Beta/3", "igual/y", "Igual/z", "Projeto 2/2", "Projeto 10/1"}));
}
