/*
 * Drives the service's REST endpoints through the application's own client, with two accounts
 * acting on the same notes and projects. The fixture starts a new service and both clients before
 * each test, and a test that needs its data to last starts it again on a data file. Within a test,
 * the ids, runs and blocks that one call returns feed the next, so the order of steps matters.
 * Calls meant to succeed go through awaited, which throws on failure; expected refusals go through
 * failureOf, which returns the APIError to inspect. Note text and seeded projects are put in
 * through LocalService directly.
 */
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "service/image_key.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The eight bytes that open a PNG file. Icon and preview replies are checked for this prefix
// without decoding the picture.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Has the same signature as newNote in vx::e2e. Being in the inner unnamed namespace, it hides
// that one for the tests below, so their notes are green, and the task test checks for that
// colour.
NotesAPI::NewNote newNote(const QString &id, const QString &title)
{
    NotesAPI::NewNote note;
    note.id = id;
    note.color = QStringLiteral("green");
    note.font = QStringLiteral("system");
    note.fontSize = 15;
    note.title = title;
    return note;
}

// Gives a copy of the first match, or nullopt when there is none, so a test can check that a note
// is visible to a client and equally that it is not.
std::optional<Note> noteById(const QList<Note> &notes, const QString &id)
{
    for (const Note &note : notes) {
        if (note.id == id) {
            return note;
        }
    }
    return std::nullopt;
}

// Returns a copy, not a pointer into the list: callers pass the temporary list that awaited
// returns, which is gone by the next statement.
std::optional<Folder> folderById(const QList<Folder> &folders, const QString &id)
{
    for (const Folder &folder : folders) {
        if (folder.id == id) {
            return folder;
        }
    }
    return std::nullopt;
}

// Holds one running service and a client for each of two accounts. The clients carry the address
// and CA of that particular service, so startService replaces the three together.
class ServiceEndpoints : public ::testing::Test {
protected:
    void SetUp() override { startService({}); }

    void startService(const QStringList &arguments)
    {
        // Drops the old service before the new one is started. With the assignment alone, the
        // right-hand side would run first, and two services could be using the same data file at
        // once.
        service.reset();
        service = LocalService::start(arguments);
        // A failure here returns before the clients are built; when it happens during SetUp,
        // GoogleTest also skips the test body.
        ASSERT_TRUE(service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    }

    // Bruno joins Ana's project through its invitation.
    void shareWithBruno(const QString &projectId)
    {
        // The invitation goes out by email address while the answer names the project id. It has
        // to come first: answering with no pending invitation gives 404, as the account test
        // shows.
        awaited(ana->inviteToFolder(projectId, QString::fromLatin1(kBrunoEmail)));
        awaited(bruno->answerInvite(InviteKind::folder, projectId, true));
    }

    // Declared before the clients, so it is destroyed after the fixture has let go of them.
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::shared_ptr<APIClient> bruno;
};

TEST_F(ServiceEndpoints, ProjectsKeepTheirFolderMembersAndStickiesTogether)
{
    const Project project = awaited(ana->createProject(QStringLiteral("Casa")));
    EXPECT_EQ(project.members, QStringList{QString::fromLatin1(kAnaId)});
    // A new project comes with a sticky of its own, which its folder lists as motherNoteId. The id
    // is kept because the steps on renaming, removing and recreating that sticky compare against
    // it.
    ASSERT_TRUE(project.noteId);
    const QString sticky = *project.noteId;

    auto folder = folderById(awaited(ana->folders()), project.id);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->motherNoteId, sticky);
    EXPECT_TRUE(folder->motherReadable);
    EXPECT_EQ(noteById(awaited(ana->notes()), sticky)->folderId, project.id);

    // A loose sticky that names the project is suggested until dismissed.
    awaited(ana->createNote(newNote(QStringLiteral("paint"), QStringLiteral("Tinta para a casa"))));
    // The title "Tinta para a casa" matches the project "Casa" despite the lower-case letter.
    // Until it is moved in, the sticky is listed as a suggestion and not as a card.
    auto stickies = awaited(ana->projectStickies(project.id));
    EXPECT_TRUE(stickies.cards.isEmpty());
    ASSERT_EQ(stickies.suggestions.size(), 1);
    EXPECT_EQ(stickies.suggestions.first().noteId, QStringLiteral("paint"));
    EXPECT_EQ(stickies.suggestions.first().projectId, project.id);
    awaited(ana->dismissSuggestion(QStringLiteral("paint")));
    EXPECT_TRUE(awaited(ana->projectStickies(project.id)).suggestions.isEmpty());

    // Moving it in shares it with the project's members.
    shareWithBruno(project.id);
    // A dismissed suggestion can still be moved in by hand. Bruno has to have joined by now, since
    // sharedWith names the members who gain access through the move and leaves out Ana, who makes
    // it.
    const ProjectMove move = awaited(ana->putNoteProject(QStringLiteral("paint"), project.id));
    EXPECT_EQ(move.sharedWith, QStringList{QString::fromLatin1(kBrunoId)});
    stickies = awaited(bruno->projectStickies(project.id));
    ASSERT_EQ(stickies.cards.size(), 1);
    EXPECT_EQ(stickies.cards.first().title, QStringLiteral("Tinta para a casa"));
    EXPECT_EQ(noteById(awaited(bruno->notes()), QStringLiteral("paint"))->role, QStringLiteral("editor"));
    // Passing nullopt asks to take a note out of its project. The project's own sticky cannot
    // leave it, hence the conflict.
    EXPECT_EQ(failureOf(ana->putNoteProject(sticky, std::nullopt)).status(), 409);

    // Renaming the project renames its sticky; the scribe adds aggregates.
    awaited(ana->renameFolder(project.id, QStringLiteral("Casa nova")));
    EXPECT_EQ(noteById(awaited(bruno->notes()), sticky)->preview, QStringLiteral("Casa nova"));
    // The first line becomes the aggregate's title and the plain lines its outline, with the depth
    // taken from the indentation: "Pintura" is at 0 and "Sala", two spaces in, at 1. The task line
    // "[ ] pedir tinta" stays out of the outline.
    const QString runId = awaited(bruno->scribe(ScribeRequest{QStringLiteral("Orçamento\nPintura\n  Sala\n[ ] pedir tinta"),
        {}, {}, {}, project.id, QStringLiteral("dictation")}));
    // One read is enough here: the service has been given no scribe script in this test, and the
    // run is expected to be done at once.
    const ScribeRun run = awaited(bruno->scribeRun(runId));
    EXPECT_EQ(run.status, ScribeRun::Status::done);
    ASSERT_EQ(run.writes.size(), 1);
    const ProjectAggregates tree = awaited(ana->projectTree(project.id));
    ASSERT_EQ(tree.aggregates.size(), 1);
    EXPECT_EQ(tree.aggregates.first().noteId, run.writes.first().noteId);
    EXPECT_EQ(tree.aggregates.first().title, QStringLiteral("Orçamento"));
    EXPECT_EQ(tree.aggregates.first().outline,
        (QList<ProjectAggregateRow::Outline>{{QStringLiteral("Pintura"), 0}, {QStringLiteral("Sala"), 1}}));
    ASSERT_TRUE(tree.project);
    EXPECT_EQ(tree.project->noteId, sticky);
    EXPECT_EQ(awaited(ana->refreshProjectRun(project.id)).isEmpty(), false);

    awaited(ana->deleteAggregate(project.id, run.writes.first().noteId));
    EXPECT_TRUE(awaited(ana->projectTree(project.id)).aggregates.isEmpty());
    // Deleting an aggregate removes its note as well, not just its place in the tree.
    EXPECT_FALSE(noteById(awaited(ana->notes()), run.writes.first().noteId));

    // The project sticky comes back on demand; deleting the project keeps the
    // notes, in no project, and Bruno loses what he saw through it.
    awaited(ana->deleteNote(sticky));
    folder = awaited(ana->ensureProjectSticky(project.id));
    ASSERT_TRUE(folder->motherNoteId);
    // The different id shows that a new sticky was made and the deleted one was not restored.
    EXPECT_NE(*folder->motherNoteId, sticky);
    EXPECT_TRUE(folder->motherReadable);
    // Bruno is a member and can see the project, so he is told 403; things he cannot see at all
    // answer 404 in the other tests.
    EXPECT_EQ(failureOf(bruno->deleteFolder(project.id)).status(), 403);
    awaited(ana->deleteFolder(project.id));
    EXPECT_TRUE(awaited(ana->folders()).isEmpty());
    EXPECT_FALSE(noteById(awaited(ana->notes()), QStringLiteral("paint"))->folderId);
    EXPECT_TRUE(awaited(bruno->notes()).isEmpty());
}

TEST_F(ServiceEndpoints, AProjectSeededFromTheFixtureHasCardsNestedAggregatesAndSuggestions)
{
    const Project project = awaited(ana->createProject(QStringLiteral("Reforma")));
    // Seeding needs an existing project, as the 404 for an unknown id at the end of this test
    // shows. The reply lists the ids it made, which the checks below use in place of fixed ones.
    const HttpResponse seeded = service->seedProject(project.id, LocalService::projectFixture());
    ASSERT_EQ(seeded.status, 201) << seeded.body.toStdString();
    const QJsonObject made = QJsonDocument::fromJson(seeded.body).object();
    const QJsonArray aggregateIds = made.value("aggregates").toArray();
    ASSERT_EQ(aggregateIds.size(), 3);
    const QString suggested = made.value("suggestions").toArray().first().toString();

    const ProjectStickies stickies = awaited(ana->projectStickies(project.id));
    QStringList titles;
    for (const ProjectCardRow &card : stickies.cards) {
        titles.append(card.title);
    }
    EXPECT_EQ(titles, (QStringList{"Cronograma", "Fornecedores", "Orçamento"})) << "newest first";
    ASSERT_EQ(stickies.suggestions.size(), 1);
    EXPECT_EQ(stickies.suggestions.first().noteId, suggested);
    EXPECT_EQ(stickies.suggestions.first().reason, QStringLiteral("Fala da elétrica da reforma"));
    EXPECT_EQ(stickies.suggestions.first().color, QStringLiteral("purple"));

    const ProjectAggregates tree = awaited(ana->projectTree(project.id));
    ASSERT_EQ(tree.aggregates.size(), 3);
    EXPECT_EQ(tree.aggregates.at(0).description, QStringLiteral("O que já foi decidido"));
    EXPECT_FALSE(tree.aggregates.at(0).parentId);
    // Nesting is expressed by id: the first aggregate is a root, and the second names it as its
    // parent.
    EXPECT_EQ(tree.aggregates.at(1).parentId, aggregateIds.at(0).toString());
    EXPECT_EQ(tree.aggregates.at(1).title, QStringLiteral("Decisões"));

    // Bruno, who joins, has no suggestions of Ana's; her dismissal is hers.
    shareWithBruno(project.id);
    EXPECT_TRUE(awaited(bruno->projectStickies(project.id)).suggestions.isEmpty());
    awaited(ana->dismissSuggestion(suggested));
    EXPECT_TRUE(awaited(ana->projectStickies(project.id)).suggestions.isEmpty());

    // Accepting one moves it: it is a card from then on, and never suggested.
    const HttpResponse more = service->seedProject(project.id, R"({"suggestions":[{"preview":"Pia","reason":"r"}]})");
    const QString pia = QJsonDocument::fromJson(more.body).object().value("suggestions").toArray().first().toString();
    awaited(ana->putNoteProject(pia, project.id));
    const ProjectStickies after = awaited(ana->projectStickies(project.id));
    EXPECT_TRUE(after.suggestions.isEmpty());
    // Cards come newest first, so the sticky seeded last is now at the front.
    EXPECT_EQ(after.cards.first().noteId, pia);

    // Deleting the parent leaves its child a root; a bad fixture makes nothing.
    awaited(ana->deleteAggregate(project.id, aggregateIds.at(0).toString()));
    EXPECT_FALSE(awaited(ana->projectTree(project.id)).aggregates.first().parentId);
    // The card is fine by itself, but the aggregate names a parent "z" that the fixture does not
    // define, so the request as a whole is refused.
    EXPECT_EQ(service->seedProject(project.id, R"({"cards":[{"preview":"x"}],"aggregates":[{"preview":"y","parent":"z"}]})")
                  .status,
              400);
    // Three cards from the fixture plus the accepted "Pia" make 4. A fifth would mean that the
    // card of the refused fixture had been written.
    EXPECT_EQ(awaited(ana->projectStickies(project.id)).cards.size(), 4);
    EXPECT_EQ(service->seedProject(QStringLiteral("nope"), "{}").status, 404);
}

TEST_F(ServiceEndpoints, TasksFollowTheTaskLinesOfTheirNote)
{
    awaited(ana->createNote(newNote(QStringLiteral("list"), QStringLiteral("Mercado"))));
    awaited(ana->createNote(newNote(QStringLiteral("other"), QStringLiteral("Outra"))));
    // The marker [x] reads as done and [/] as doing, and the two leading spaces nest "integral"
    // under "pão". The plain first line is no task, so this note gives 3 rows and the other 1,
    // which makes the 4 expected below.
    service->setContent(QStringLiteral("list"), QStringLiteral("Mercado\n[ ] pão\n  [x] integral\n[/] leite"));
    service->setContent(QStringLiteral("other"), QStringLiteral("Outra\n[ ] ligar"));

    const QList<TaskRow> all = awaited(ana->tasks());
    ASSERT_EQ(all.size(), 4);
    // The indexes used from here on rely on the order of the rows: 0 to 2 are the lines of "list"
    // from top to bottom, and 3 belongs to "other".
    EXPECT_EQ(all.at(0).text, QStringLiteral("pão"));
    EXPECT_EQ(all.at(1).state, TaskState::done);
    EXPECT_EQ(all.at(1).parentId, all.at(0).blockId);
    EXPECT_EQ(all.at(2).state, TaskState::doing);
    EXPECT_EQ(all.at(0).note.title, QStringLiteral("Mercado"));
    EXPECT_EQ(all.at(0).note.color, QStringLiteral("green"));
    // An unknown note id in the filter is passed over and does not fail the call.
    const QList<TaskRow> one = awaited(ana->tasks(QStringList{QStringLiteral("other"), QStringLiteral("unknown")}));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().noteId, QStringLiteral("other"));
    EXPECT_TRUE(awaited(bruno->tasks()).isEmpty());

    // A state change rewrites the task's marker in the note.
    TaskPatch done;
    done.state = TaskState::done;
    const TaskRow patched = awaited(ana->patchTask(QStringLiteral("list"), all.at(0).blockId, done));
    EXPECT_EQ(patched.blockId, all.at(0).blockId);
    EXPECT_EQ(patched.state, TaskState::done);
    // One marker changes, "[ ] pão" to "[x] pão". The nested line and the one in progress keep
    // theirs, so a patch does not spread to child tasks or rewrite the rest of the note.
    EXPECT_EQ(noteById(awaited(ana->notes()), QStringLiteral("list"))->preview,
        QStringLiteral("Mercado\n[x] pão\n  [x] integral\n[/] leite"));

    // Handing a task to one's own agent puts the agent on it; due dates are
    // set and cleared.
    TaskPatch delegated;
    // AssigneeChange holds whom to put on the task and, second, the id of whom to take off.
    // Leaving the second part empty adds without removing.
    delegated.assignee = AssigneeChange{TaskAssignee{QStringLiteral("agent:u-ana"), QStringLiteral("Agente")}, {}};
    delegated.due = TaskDue{QStringLiteral("2030-03-09"), QStringLiteral("9:30")};
    TaskRow row = awaited(ana->patchTask(QStringLiteral("list"), all.at(2).blockId, delegated));
    ASSERT_EQ(row.assignees.size(), 1);
    ASSERT_TRUE(row.agent);
    EXPECT_EQ(row.agent->owner, QString::fromLatin1(kAnaId));
    EXPECT_EQ(row.due->date, QStringLiteral("2030-03-09"));
    TaskPatch cleared;
    // The field is an optional inside an optional. Emplacing nullopt fills the outer one with an
    // empty date, which means clear it; assigning nullopt would empty the outer one, which means
    // leave the date alone.
    cleared.due.emplace(std::nullopt);
    row = awaited(ana->patchTask(QStringLiteral("list"), all.at(2).blockId, cleared));
    EXPECT_FALSE(row.due);
    // The patch said nothing about assignees, so the agent put on the task above is still there.
    EXPECT_EQ(row.assignees.size(), 1);

    // An unknown block and a note that the caller cannot see give the same 404.
    EXPECT_EQ(failureOf(ana->patchTask(QStringLiteral("list"), QStringLiteral("no-such-block"), done)).status(), 404);
    EXPECT_EQ(failureOf(bruno->patchTask(QStringLiteral("list"), all.at(0).blockId, done)).status(), 404);
}

// A member of a shared sticky cannot put its owner's agent to work, nor take
// a task away from it; nobody hands work to another person's agent.
TEST_F(ServiceEndpoints, OnlyAnAgentsOwnerAssignsItOrTakesItsTaskAway)
{
    const QString list = QStringLiteral("shared-list");
    awaited(ana->createNote(newNote(list, QStringLiteral("Plano"))));
    service->setContent(list, QStringLiteral("Plano\n[ ] rodar\n[ ] revisar"));
    // Bruno must be a member before the refusals below. Without access to the note he would get
    // 404, as in the test above, and the 403 for agents would not be reached.
    awaited(ana->invite(list, QString::fromLatin1(kBrunoEmail)));
    awaited(bruno->answerInvite(InviteKind::note, list, true));
    const QList<TaskRow> rows = awaited(ana->tasks());
    ASSERT_EQ(rows.size(), 2);
    const QString first = rows.at(0).blockId;
    const QString second = rows.at(1).blockId;

    // The patch carries a due date along with the assignee, so a refused patch that was applied in
    // part would show up in the due check further down.
    const auto assign = [](const QString &id) {
        TaskPatch patch;
        patch.assignee = AssigneeChange{TaskAssignee{id, QStringLiteral("Tolvar")}, {}};
        patch.due = TaskDue{QStringLiteral("2030-03-09"), std::nullopt};
        return patch;
    };
    // The reverse of assign: nobody to put on, and the id to take off in the second part.
    const auto unassign = [](const QString &id) {
        TaskPatch patch;
        patch.assignee = AssigneeChange{std::nullopt, id};
        return patch;
    };
    EXPECT_EQ(failureOf(bruno->patchTask(list, first, assign(QStringLiteral("agent:u-ana")))).status(), 403)
        << "a member hands the owner's agent a task";
    EXPECT_EQ(failureOf(ana->patchTask(list, first, assign(QStringLiteral("agent:u-bruno")))).status(), 403)
        << "the owner hands a member's agent a task";

    // The permitted assignment goes to the second task. The first has seen nothing but refused
    // patches, so it can show afterwards that they left no trace.
    const TaskRow handed = awaited(ana->patchTask(list, second, assign(QStringLiteral("agent:u-ana"))));
    ASSERT_TRUE(handed.agent);
    EXPECT_EQ(failureOf(bruno->patchTask(list, second, unassign(QStringLiteral("agent:u-ana")))).status(), 403)
        << "a member takes the task from the owner's agent";

    // Nothing of a refused patch was applied; a person is still assigned as before.
    const QList<TaskRow> after = awaited(ana->tasks());
    ASSERT_EQ(after.size(), 2);
    EXPECT_FALSE(after.at(0).agent);
    EXPECT_TRUE(after.at(0).assignees.isEmpty());
    EXPECT_FALSE(after.at(0).due);
    ASSERT_TRUE(after.at(1).agent);
    EXPECT_EQ(after.at(1).agent->owner, QString::fromLatin1(kAnaId));
    // Without the "agent:" prefix the id stands for the person, and the rule about agents does not
    // apply.
    EXPECT_EQ(awaited(bruno->patchTask(list, first, assign(QStringLiteral("u-ana")))).assignees.size(), 1)
        << "people are still assigned by any member";
    // The same patch that Bruno was refused goes through when the agent's owner sends it.
    EXPECT_EQ(awaited(ana->patchTask(list, second, unassign(QStringLiteral("agent:u-ana")))).agent, std::nullopt);
}

TEST_F(ServiceEndpoints, AccountTicketsAndFeatureRecordsDecode)
{
    awaited(ana->createNote(newNote(QStringLiteral("host"), QStringLiteral("Reunião"))));

    const VoiceToken voice = awaited(ana->voiceToken());
    EXPECT_FALSE(voice.apiKey.isEmpty());
    // The expiry is in milliseconds since the epoch; a value in seconds would be about a thousand
    // times too small and fail here.
    EXPECT_GT(voice.expiresAt, double(QDateTime::currentMSecsSinceEpoch()));
    EXPECT_FALSE(awaited(ana->webHandoff()).isEmpty());
    const WSTicket ticket = awaited(ana->wsTicket(QStringLiteral("host")));
    EXPECT_FALSE(ticket.ticket.isEmpty());
    EXPECT_EQ(ticket.wsUrl, QStringLiteral("wss://localhost:%1/notes/host").arg(service->port()));
    EXPECT_EQ(failureOf(bruno->wsTicket(QStringLiteral("host"))).status(), 404);

    // The address is matched after trimming and without regard to case, so the padded upper-case
    // spelling still reaches Bruno's account.
    awaited(ana->invite(QStringLiteral("host"), QStringLiteral("  BRUNO@e2e.localhost ")));
    const QList<PendingInvite> invites = awaited(bruno->invites());
    ASSERT_EQ(invites.size(), 1);
    EXPECT_EQ(invites.first().kind, InviteKind::note);
    EXPECT_EQ(invites.first().title, QStringLiteral("Reunião"));
    EXPECT_EQ(invites.first().inviterName, QStringLiteral("Ana Souza"));
    awaited(bruno->answerInvite(InviteKind::note, QStringLiteral("host"), false));
    EXPECT_TRUE(awaited(bruno->invites()).isEmpty());
    EXPECT_TRUE(awaited(bruno->notes()).isEmpty());
    // Declining used up the invitation, so there is nothing left to accept.
    EXPECT_EQ(failureOf(bruno->answerInvite(InviteKind::note, QStringLiteral("host"), true)).status(), 404);

    // The client picks the board's id, and the board then appears among the notes with a kind of
    // its own.
    awaited(ana->createCanvas(QStringLiteral("host"), QStringLiteral("board-1")));
    EXPECT_EQ(noteById(awaited(ana->notes()), QStringLiteral("board-1"))->kind, NoteKind::board);

    // There is no agent until a key has been issued. Afterwards one is listed, but offline, as no
    // agent has connected in this test.
    EXPECT_FALSE(awaited(ana->connections()).agent);
    EXPECT_FALSE(awaited(ana->newAgentKey()).isEmpty());
    const Connections connections = awaited(ana->connections());
    ASSERT_TRUE(connections.agent);
    EXPECT_FALSE(connections.agent->online);
    EXPECT_TRUE(awaited(ana->approvals()).isEmpty());
    const QJsonObject status = awaited(ana->sendObject("GET", "agent/status"));
    // Comparing with QJsonValue(false) also fails if the key is absent, a case in which toBool()
    // would give false and hide the gap.
    EXPECT_EQ(status.value(QStringLiteral("online")), QJsonValue(false));
    EXPECT_TRUE(status.value(QStringLiteral("sessions")).isArray());

    const CopilotSession session = awaited(ana->startCopilot(std::nullopt));
    EXPECT_EQ(noteById(awaited(ana->notes()), session.noteId)->preview, QStringLiteral("Reunião"));
    EXPECT_TRUE(awaited(ana->endCopilot(session.sessionId, {}, {})));
    // A session can be ended once. It is still known afterwards, so its owner gets a conflict,
    // while Bruno, whose session it is not, gets 404.
    EXPECT_EQ(failureOf(ana->endCopilot(session.sessionId, {}, {})).status(), 409);
    EXPECT_EQ(failureOf(bruno->endCopilot(session.sessionId, {}, {})).status(), 404);

    // The recording is uploaded first because startDictation takes the key of a stored file, not
    // the audio itself.
    const QString audio = awaited(ana->putImage(QByteArray("recorded"), QStringLiteral("audio/mp4"), false));
    const DictationCreated dictation =
        awaited(ana->startDictation(QStringLiteral("host"), QStringLiteral("block-1"), audio, 2500));
    EXPECT_EQ(dictation.state, QStringLiteral("queued"));
    awaited(ana->retryDictation(dictation.id));
    // Bruno's attempt has to come before Ana cancels: once the dictation is gone she gets 404 too,
    // and his would prove nothing about ownership.
    EXPECT_EQ(failureOf(bruno->cancelDictation(dictation.id)).status(), 404);
    awaited(ana->cancelDictation(dictation.id));
    EXPECT_EQ(failureOf(ana->retryDictation(dictation.id)).status(), 404);
    // Nothing was uploaded under this key, although it is written like one of Ana's. The check is
    // on the error code, not on the status.
    EXPECT_EQ(failureOf(ana->startDictation(QStringLiteral("host"), QStringLiteral("b"),
                  QStringLiteral("u/u-ana/00000000-0000-0000-0000-000000000000.mp4"), 1))
                  .code(),
        QStringLiteral("invalid_body"));
}

TEST_F(ServiceEndpoints, FilingScribeAndMigrationCanBeUndoneOrApplied)
{
    const Project project = awaited(ana->createProject(QStringLiteral("Viagem")));
    awaited(ana->createNote(newNote(QStringLiteral("trip"), QStringLiteral("Malas"))));

    // Filing moves the note in; its undo moves it back out.
    const FiledMove filed = awaited(ana->fileNote(QStringLiteral("trip"), project.id));
    EXPECT_EQ(filed.projectId, project.id);
    ASSERT_TRUE(filed.runId);
    EXPECT_EQ(noteById(awaited(ana->notes()), QStringLiteral("trip"))->folderId, project.id);
    // The first count is the writes undone and the second those kept. Undoing the filing gives {1,
    // 0}, a repeat finds nothing left and gives {0, 0}, and the edited note below gives {0, 1}.
    EXPECT_EQ(awaited(ana->undoScribe(*filed.runId)), (ScribeUndo{1, 0}));
    EXPECT_FALSE(noteById(awaited(ana->notes()), QStringLiteral("trip"))->folderId);
    EXPECT_EQ(awaited(ana->undoScribe(*filed.runId)), (ScribeUndo{0, 0}));

    // A scribe note edited since is kept by the undo.
    const QString runId = awaited(
        ana->scribe(ScribeRequest{QStringLiteral("Passaportes"), {}, {}, {}, {}, QStringLiteral("dictation")}));
    const QString written = awaited(ana->scribeRun(runId)).writes.first().noteId;
    // Changes the note after the run wrote it, which is what makes the undo leave it in place.
    service->setContent(written, QStringLiteral("Passaportes e vistos"));
    EXPECT_EQ(awaited(ana->undoScribe(runId)), (ScribeUndo{0, 1}));
    EXPECT_EQ(failureOf(bruno->scribeRun(runId)).status(), 404);

    // The migration proposes the project a sticky names, then applies the
    // reviewed assignment, new projects included.
    awaited(ana->createNote(newNote(QStringLiteral("plan"), QStringLiteral("Roteiro da viagem"))));
    EXPECT_EQ(awaited(ana->migrationStatus()).status, MigrationStatus::State::none);
    const MigrationStatus ready = awaited(ana->startMigration());
    ASSERT_EQ(ready.status, MigrationStatus::State::ready);
    ASSERT_TRUE(ready.proposal);
    // Of the loose notes just "Roteiro da viagem" names the project "Viagem"; "Malas" and
    // "Passaportes e vistos" do not, so the proposal holds a single note.
    ASSERT_EQ(ready.proposal->projects.size(), 1);
    ASSERT_EQ(ready.proposal->projects.first().notes.size(), 1);
    EXPECT_EQ(ready.proposal->projects.first().notes.first().noteId, QStringLiteral("plan"));

    MigrationApply apply;
    apply.newProjects = {{QStringLiteral("k1"), QStringLiteral("Documentos")}};
    // An assignment names either an existing project by id or, in its third part, a new one by a
    // key such as "k1". That key links the two lists inside this request; the folder made for it
    // is looked up through the note's folderId below.
    apply.assignments = {{QStringLiteral("plan"), project.id, {}}, {QStringLiteral("trip"), {}, QStringLiteral("k1")}};
    awaited(ana->applyMigration(apply));
    EXPECT_EQ(awaited(ana->migrationStatus()).status, MigrationStatus::State::applied);
    const QList<Note> notes = awaited(ana->notes());
    EXPECT_EQ(noteById(notes, QStringLiteral("plan"))->folderId, project.id);
    const auto documents = noteById(notes, QStringLiteral("trip"))->folderId;
    ASSERT_TRUE(documents);
    EXPECT_EQ(folderById(awaited(ana->folders()), *documents)->name, QStringLiteral("Documentos"));
    // A migration can be applied once, so sending the same assignment again is a conflict.
    EXPECT_EQ(failureOf(ana->applyMigration(apply)).status(), 409);
}

TEST_F(ServiceEndpoints, FilesTravelWithTheirContentType)
{
    QTemporaryDir dir;
    const QStringList data{QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))};
    startService(data);

    // A file streamed from disk comes back byte for byte with its type.
    QByteArray picture = kPngSignature;
    // The bytes cycle through 0 to 250. Since 251 is prime, the pattern does not line up with
    // usual block sizes: losing 4096 bytes would shift it by 80 and break the comparison below.
    for (int i = 0; i < 200000; ++i) {
        picture.append(char(i % 251));
    }
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    // Closing writes out what QFile still buffers; the upload opens the file by its path and would
    // otherwise miss the tail.
    file.close();
    const QString key = awaited(ana->putImage(path, QStringLiteral("image/png")));
    EXPECT_TRUE(isValidImageKey(key)) << key.toStdString();
    EXPECT_TRUE(key.startsWith(QStringLiteral("u/u-ana/")));
    EXPECT_EQ(awaited(bruno->image(key)), (Download{picture, QStringLiteral("image/png")}));

    // A PDF dropped on a board, and the board's asset path.
    const QString pdf = awaited(ana->putImage(QByteArray("%PDF-1.4"), QStringLiteral("application/pdf"), true));
    // The last argument of putImage marks the upload as shared, and that shows in the key, just
    // before the extension.
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".shared.pdf")));
    awaited(ana->createNote(newNote(QStringLiteral("host"), QStringLiteral("Quadro"))));
    awaited(ana->createCanvas(QStringLiteral("host"), QStringLiteral("board")));
    EXPECT_EQ(awaited(ana->boardAsset(QStringLiteral("board"), pdf)).contentType, QStringLiteral("application/pdf"));
    // Both refusals are 404: "host" is a note but not a board, and Bruno has no access to the
    // board.
    EXPECT_EQ(failureOf(ana->boardAsset(QStringLiteral("host"), pdf)).status(), 404);
    EXPECT_EQ(failureOf(bruno->boardAsset(QStringLiteral("board"), pdf)).status(), 404);

    EXPECT_EQ(failureOf(ana->putImage(QByteArray("text"), QStringLiteral("text/plain"), false)).status(), 415);
    // Once unescaped, the middle of this path would climb two levels to a data.json, the name of
    // this test's data file. It goes out as a plain transport request, so the 404 is read from the
    // response and not from an APIError.
    const auto traversal = finish(HttpTransport::live({service->ca()})->send(
        service->request("GET", QStringLiteral("/images/u/..%2F..%2Fdata.json/x.png"), kAnaToken)));
    EXPECT_EQ(traversal->value().status, 404);

    // Site icons and link previews come from the service's own fixtures.
    const Download icon = awaited(ana->favicon(QStringLiteral("example.com")));
    EXPECT_TRUE(icon.bytes.startsWith(kPngSignature));
    EXPECT_EQ(icon.contentType, QStringLiteral("image/png"));
    EXPECT_EQ(failureOf(ana->favicon(QStringLiteral("bad domain/"))).status(), 400);
    // The flag chooses what comes back: false gives the page's details as JSON, true its picture.
    // The address is found with or without the trailing slash.
    const Download preview = awaited(ana->linkPreview(QStringLiteral("https://example.com"), false));
    EXPECT_EQ(preview.contentType, QStringLiteral("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(preview.bytes)[QStringLiteral("title")].toString(), QStringLiteral("Example Domain"));
    EXPECT_TRUE(awaited(ana->linkPreview(QStringLiteral("https://example.com/"), true)).bytes.startsWith(kPngSignature));
    // A well-formed address with no fixture is 404, while a scheme that previews do not cover is
    // 400.
    EXPECT_EQ(failureOf(ana->linkPreview(QStringLiteral("https://unknown.example/page"), true)).status(), 404);
    EXPECT_EQ(failureOf(ana->linkPreview(QStringLiteral("ftp://example.com/"), false)).status(), 400);

    // Uploaded files outlive a restart of the service.
    startService(data);
    EXPECT_EQ(awaited(ana->image(key)).bytes, picture);
    EXPECT_EQ(awaited(ana->image(pdf)).contentType, QStringLiteral("application/pdf"));
}

TEST_F(ServiceEndpoints, DataFileKeepsFoldersTasksRunsAndRevocationsAcrossRestarts)
{
    QTemporaryDir dir;
    const QStringList data{QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))};
    startService(data);
    const Project project = awaited(ana->createProject(QStringLiteral("Obra")));
    shareWithBruno(project.id);
    awaited(ana->createNote(newNote(QStringLiteral("list"), QStringLiteral("Obra"))));
    service->setContent(QStringLiteral("list"), QStringLiteral("Obra\n[ ] cimento"));
    // Kept from before the restart, to be compared with what the data file gives back.
    const QList<TaskRow> rows = awaited(ana->tasks());
    const QString runId = awaited(
        ana->scribe(ScribeRequest{QStringLiteral("Pedidos"), {}, {}, {}, project.id, QStringLiteral("dictation")}));
    // Comes after Bruno has joined the project, because logging out revokes the token his client
    // sends.
    awaited(bruno->logout());

    startService(data);
    // The new client sends the same token as before, so the refusal shows that the revocation was
    // stored in the data file and did not end with the old service.
    EXPECT_EQ(failureOf(bruno->folders()).kind(), APIError::Kind::Unauthorized);
    const auto folder = folderById(awaited(ana->folders()), project.id);
    ASSERT_TRUE(folder);
    // Ana and Bruno: logging out ends a session, not a membership.
    EXPECT_EQ(folder->members.size(), 2);
    EXPECT_EQ(folder->aggregateNoteIds.size(), 1);
    EXPECT_EQ(awaited(ana->tasks()), rows);
    EXPECT_EQ(awaited(ana->scribeRun(runId)).status, ScribeRun::Status::done);
}

} // namespace
} // namespace vx::e2e
