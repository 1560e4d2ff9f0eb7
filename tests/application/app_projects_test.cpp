/*
 * Runs the model's project operations against a scripted service and virtual time. A test sets
 * answers, failures or held requests by path, calls an operation, lets it settle, and then reads
 * the store, the folder error, the project notice or the trail. The trail records requests and
 * interface hints in order, so positions in it prove that one step came before another. Holding a
 * request freezes an operation halfway, and its release lets the rest run. The closing tests cover
 * the folder error alert and the invitation notifications.
 */
#include "app_fixture.h"

#include "application/app_editor_services.h"
#include "sharing/invite_notifier.h"
#include "platform/desktop_notifications.h"

using namespace vx;
using namespace vx::test;

namespace {

HttpResponse jsonAnswer(const QByteArray &body)
{
    return HttpResponse{200, {{"Content-Type", "application/json"}}, body};
}

// A refusal with a message of its own. The model shows that message with a full stop added: "Nome
// inválido" becomes "Nome inválido."
const HttpResponse kRefused{422, {}, R"({"error":"Nome inválido","code":"invalid"})"};

QJsonObject folderJson(const QString &id, const QString &name)
{
    return QJsonObject{{"id", id},          {"name", name},           {"ownerId", "ana"}, {"role", "owner"},
                       {"members", QJsonArray()}, {"invites", QJsonArray()}, {"updatedAt", 1}};
}

// Signed in as Ana with her notes and projects loaded.
struct AppProjects : AppFixture {
    // Counts every folderErrorChanged signal since start(), so a test can tell a real change from
    // a call that left the error as it was.
    int errorChanges = 0;

    // The account is filled before launch, which loads from it. The trail is cleared last, so a
    // test finds in it just what its own calls caused. A second call builds a new model on the
    // changed account.
    void start(QJsonArray folders = {}, QJsonArray notes = {})
    {
        account("ana").folders = std::move(folders);
        account("ana").notes = std::move(notes);
        make(QStringLiteral("tok-ana"));
        QObject::connect(model.get(), &AppModel::folderErrorChanged, [this] { ++errorChanges; });
        model->launch();
        settle();
        clock->advance(1s);
        trail.clear();
    }
    // Runs one project creation to its end and gives the new id, or nothing when the service
    // refused.
    std::optional<QString> created()
    {
        // Qualified because the fixture's own start() would hide the free function that runs a
        // task.
        const auto started = vx::test::start(model->createProject());
        settle();
        EXPECT_TRUE(started->done());
        return started->value();
    }
};

// The first default has no number and the next one is 2. Gaps are filled: with "NOVO PROJETO" and
// "novo projeto 3" taken, the plain name is gone but 2 is still free.
TEST(ProjectNames, TheFirstFreeDefaultNameIgnoresCase)
{
    const struct {
        QStringList taken;
        QString name;
    } cases[] = {
        {{}, "Novo projeto"},
        {{"Casa", "Obra"}, "Novo projeto"},
        {{"novo projeto", "Novo Projeto 2"}, "Novo projeto 3"},
        {{"NOVO PROJETO", "novo projeto 3"}, "Novo projeto 2"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppModel::freeProjectName(c.taken), c.name) << c.taken.join(", ").toStdString();
    }
}

TEST_F(AppProjects, ANewProjectTakesTheNextFreeNameAndAFailureIsShown)
{
    start({folderJson("p1", "novo projeto"), folderJson("p2", "Novo Projeto 2")});
    service->answers[QStringLiteral("projects")] =
        jsonAnswer(R"({"id":"p3","name":"Novo projeto 3","noteId":"n3","members":[]})");
    EXPECT_EQ(created(), "p3");
    EXPECT_TRUE(contains(trail, "POST projects"));
    EXPECT_EQ(model->folderError(), std::nullopt);

    // The same path now refuses, so no id comes back and the service's message becomes the folder
    // error.
    service->answers[QStringLiteral("projects")] = kRefused;
    EXPECT_EQ(created(), std::nullopt);
    EXPECT_EQ(model->folderError(), "Nome inválido.");
}

// The alert gate over virtual time: the same failure is held back for 10 s
// after the user dismissed it, another one shows at once.
TEST_F(AppProjects, TheSameFailureWaitsTenSecondsAfterItsDismissal)
{
    start();
    const struct {
        // Time to pass before the step, counted from the step before it.
        Millis after;
        const char *step;
        QString message;
        std::optional<QString> shown;
        // Running total of change signals, not the number for this step; it stays the same when a
        // message is held back or already shown.
        int changes;
    } steps[] = {
        {0ms, "show", "Sem conexão", "Sem conexão", 1},
        {0ms, "show", "Sem conexão", "Sem conexão", 1}, // still shown: nobody hears of it
        {1s, "dismiss", {}, std::nullopt, 2},
        {9900ms, "show", "Sem conexão", std::nullopt, 2},
        {100ms, "show", "Sem conexão", "Sem conexão", 3},
        {0ms, "dismiss", {}, std::nullopt, 4},
        {1s, "show", "Outro erro", "Outro erro", 5},
        {0ms, "show", "Sem conexão", "Outro erro", 5}, // dismissed 1 s ago: held back
        {0ms, "show", "Terceiro erro", "Terceiro erro", 6}, // replaces the shown one
    };
    // The first dismissal is at 1 s. The same message 9.9 s later is still held back, and 0.1 s
    // after that, at exactly 10 s, it shows again. A message held back also leaves another one
    // that is on screen in place.
    for (const auto &s : steps) {
        clock->advance(s.after);
        if (QLatin1String(s.step) == QLatin1String("show")) {
            model->showFolderError(s.message);
        } else {
            // The dismissal takes its time from the virtual clock, and the ten seconds are
            // measured from there.
            model->dismissFolderError(clock->now());
        }
        EXPECT_EQ(model->folderError(), s.shown) << s.step << " at " << clock->now().count();
        EXPECT_EQ(errorChanges, s.changes) << s.step << " at " << clock->now().count();
    }
}

TEST_F(AppProjects, ARenamedProjectIsTrimmedAndCutToEightyCharacters)
{
    // One visible character made of several code points, five UTF-16 units long. After 79 letters
    // it is the 80th character and must be kept whole, so the limit counts characters as the
    // reader sees them, not QString units.
    const QString emoji = QStringLiteral("👩‍💻");
    const struct {
        const char *name;
        QString given;
        QString kept;
    } cases[] = {
        {"blank", QStringLiteral(" \n\t "), QStringLiteral("Obra")},
        {"trimmed", QStringLiteral("  Casa nova \n"), QStringLiteral("Casa nova")},
        {"100 characters", QString(100, QLatin1Char('x')), QString(80, QLatin1Char('x'))},
        {"an emoji at the cut", QString(79, QLatin1Char('y')) + emoji + QStringLiteral("zz"),
         QString(79, QLatin1Char('y')) + emoji},
    };
    start({folderJson("p1", "Obra")});
    service->failing.insert(QStringLiteral("folders/p1")); // the name written here stays until the answer
    for (const auto &c : cases) {
        // Held again for each case, so the name is read while the request is still waiting, before
        // its failure arrives.
        service->held.insert(QStringLiteral("folders/p1"));
        model->renameFolder("p1", c.given);
        settle();
        EXPECT_EQ(model->store().folders().value("p1").name, c.kept) << c.name;
        service->release(QStringLiteral("folders/p1"));
        settle();
    }
    // Four cases but three requests: the blank name is dropped without asking the service.
    EXPECT_EQ(count(trail, "PATCH folders/p1"), 3u);
}

TEST_F(AppProjects, AMoveSaysHowManyMorePeopleSeeTheSticky)
{
    const struct {
        QByteArray sharedWith;
        std::optional<QString> notice;
    } cases[] = {
        {"[]", std::nullopt},
        {R"(["u2"])", "Agora mais 1 pessoa vê este sticky."},
        {R"(["u2","u3"])", "Agora mais 2 pessoas veem este sticky."},
    };
    start({folderJson("p1", "Obra")}, {noteJson("a")});
    for (const auto &c : cases) {
        // Cleared first, or the case that adds nobody could not be told from one that left an old
        // notice standing.
        model->setProjectNotice(std::nullopt);
        service->answers[QStringLiteral("notes/a/project")] =
            jsonAnswer(R"({"projectId":"p1","sharedWith":)" + c.sharedWith + "}");
        model->moveNote("a", QStringLiteral("p1"));
        settle();
        EXPECT_EQ(model->projectNotice(), c.notice) << c.sharedWith.constData();
    }
    EXPECT_EQ(model->store().note("a")->folderId, "p1");

    // A refused move out of the project shows the error and leaves the sticky in p1.
    service->answers[QStringLiteral("notes/a/project")] = kRefused;
    model->moveNote("a", std::nullopt);
    settle();
    EXPECT_EQ(model->folderError(), "Nome inválido.");
    EXPECT_EQ(model->store().note("a")->folderId, "p1");
}

TEST_F(AppProjects, ANewProjectStickyOpensAndStaysLooseWhenTheMoveFails)
{
    start({folderJson("p1", "Obra")});
    // The new sticky exists at once; its create waits while the service is
    // told to refuse moving it.
    service->held.insert(QStringLiteral("notes"));
    const auto started = vx::test::start(model->newProjectSticky(QStringLiteral("p1")));
    settle();
    EXPECT_EQ(std::count_if(trail.begin(), trail.end(), [](const QString &line) { return line.startsWith("PUT"); }), 0)
        << "moved before the service had the sticky";
    // The sticky's id is made up by the application, so the refusal can be scripted only now, once
    // the store holds the note and before its create is released.
    for (const auto &[id, state] : model->store().notes().asKeyValueRange()) {
        service->answers[QStringLiteral("notes/%1/project").arg(id)] = kRefused;
    }
    service->release(QStringLiteral("notes"));
    settle();
    EXPECT_TRUE(started->done());
    QString id;
    // The new sticky is recognised by the focus hint sent for it.
    for (const auto &[noteId, state] : model->store().notes().asKeyValueRange()) {
        if (contains(trail, QStringLiteral("hint:focus:") + noteId)) {
            id = noteId;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(contains(trail, QStringLiteral("hint:spawn:") + id));
    EXPECT_LT(indexOf(trail, "POST notes"), indexOf(trail, QStringLiteral("PUT notes/%1/project").arg(id)))
        << "the sticky exists on the service before it is moved";
    EXPECT_EQ(model->store().note(id)->folderId, std::nullopt);
    // The message first says where the sticky ended up and then gives the service's reason,
    // because the creation itself succeeded.
    EXPECT_EQ(model->folderError(), "O sticky novo ficou em Soltos. Nome inválido.");
    EXPECT_EQ(model->projectNotice(), std::nullopt);
}

TEST_F(AppProjects, ANewProjectStickyWhileSignedOutShowsTheSignIn)
{
    // No token, so nobody is signed in. The request must end in the sign-in alone, with no sticky
    // left behind in the store.
    make();
    model->launch();
    settle();
    trail.clear();
    vx::test::start(model->newProjectSticky(QStringLiteral("p1")));
    settle();
    EXPECT_EQ(trail, Trail{"showSignIn"});
    EXPECT_TRUE(model->store().notes().isEmpty());
}

TEST_F(AppProjects, TheAssistantIsAnAssigneeOnceTheAccountReportsAnAgent)
{
    account("ana").connections = QJsonObject{{"agent", QJsonObject{{"online", false}}}};
    // Keeps the connections unanswered through start(), so the model does not know of an agent yet
    // and delegating a task sends nothing.
    service->held.insert(QStringLiteral("me/connections"));
    start();
    EXPECT_EQ(model->agentAssignee(), std::nullopt) << "before the connections loaded";
    TaskRow row;
    row.noteId = QStringLiteral("a");
    row.blockId = QStringLiteral("t1");
    model->delegate(row);
    settle();
    EXPECT_FALSE(contains(trail, "PATCH notes/a/tasks/t1"));

    service->release(QStringLiteral("me/connections"));
    settle();
    const std::optional<TaskAssignee> agent = model->agentAssignee();
    ASSERT_TRUE(agent.has_value()) << "an offline agent still takes tasks";
    // The assignee's id is "agent:" followed by the id of the account.
    EXPECT_EQ(agent->id, "agent:ana");
    EXPECT_EQ(agent->name, "Tolvar");

    account("ana").connections = QJsonObject{};
    start();
    EXPECT_EQ(model->agentAssignee(), std::nullopt) << "an account without an agent";
}

// Tasks sent to the executor of another project: the sticky is in that
// project before the first task is assigned; a refused move assigns none.
TEST_F(AppProjects, HandingTasksToTheAssistantMovesTheStickyFirst)
{
    account("ana").connections = QJsonObject{{"agent", QJsonObject{{"online", true}}}};
    QList<TaskRow> rows;
    // Deliberately not in sorted order: t2 must be assigned before t1, which shows that the rows
    // are handled in the order given.
    for (const char *block : {"t2", "t1"}) {
        TaskRow row;
        row.noteId = QStringLiteral("a");
        row.blockId = QString::fromLatin1(block);
        row.text = QStringLiteral("tarefa");
        rows << row;
        // The account needs the tasks before start() loads it.
        account("ana").tasks.append(row.toJson());
    }
    start({folderJson("p1", "Obra")}, {noteJson("a")});
    service->answers[QStringLiteral("notes/a/project")] = jsonAnswer(R"({"projectId":"p1","sharedWith":[]})");
    // With the move held, an assignment that did not wait for it would show up in the trail.
    service->held.insert(QStringLiteral("notes/a/project"));
    model->handToAssistant("a", rows, QStringLiteral("p1"));
    settle();
    EXPECT_TRUE(contains(trail, "PUT notes/a/project"));
    EXPECT_FALSE(contains(trail, "PATCH notes/a/tasks/t2")) << "assigned before the move was done";
    service->release(QStringLiteral("notes/a/project"));
    settle();
    EXPECT_LT(indexOf(trail, "PUT notes/a/project"), indexOf(trail, "PATCH notes/a/tasks/t2"));
    EXPECT_LT(indexOf(trail, "PATCH notes/a/tasks/t2"), indexOf(trail, "PATCH notes/a/tasks/t1"));
    EXPECT_EQ(model->store().note("a")->folderId, "p1");

    trail.clear();
    // The refusal stays set for both calls that follow. The first has no folder and never reaches
    // it, so the tasks are assigned; the second asks for p2, is refused, and assigns nothing.
    service->answers[QStringLiteral("notes/a/project")] = kRefused;
    model->handToAssistant("a", rows, std::nullopt);
    settle();
    EXPECT_FALSE(contains(trail, "PUT notes/a/project")) << "no folder, no move";
    EXPECT_TRUE(contains(trail, "PATCH notes/a/tasks/t1"));

    trail.clear();
    model->handToAssistant("a", rows, QStringLiteral("p2"));
    settle();
    EXPECT_TRUE(contains(trail, "PUT notes/a/project"));
    EXPECT_FALSE(contains(trail, "PATCH notes/a/tasks/t1")) << "the move was refused";
    EXPECT_EQ(model->folderError(), "Nome inválido.");
}

TEST_F(AppProjects, AnAggregateIsDeletedOnlyWhenTheUserSaysSo)
{
    // In a test run the answer is no without any question, so nothing is deleted unasked.
    make(std::nullopt, true);
    EXPECT_FALSE(model->confirmDeleteAggregate(QStringLiteral("Resumo"))) << "never asked in a test run";

    make();
    std::vector<QStringList> asked;
    bool answer = true;
    // Captures by reference, so changing answer below changes what the next question returns. Just
    // the first twelve characters of the longer text are kept, enough to recognise it.
    model->confirmAlert = [&](const QString &message, const QString &informative, const QString &destructive,
                              const QString &cancel) {
        asked.push_back({message, informative.left(12), destructive, cancel});
        return answer;
    };
    // An empty title gives the general question; a title is quoted in it.
    EXPECT_TRUE(model->confirmDeleteAggregate(QString()));
    answer = false;
    EXPECT_FALSE(model->confirmDeleteAggregate(QStringLiteral("Resumo")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (QStringList{"Apagar este agregado?", "O sticky vai", "Apagar", "Cancelar"}));
    EXPECT_EQ(asked[1][0], "Apagar o agregado “Resumo”?");
}

// What a project page asks of the application, through the model; nothing
// once the model is gone.
TEST_F(AppProjects, TheProjectPagesActionsReachTheModel)
{
    start({folderJson("p1", "Obra")}, {noteJson("a")});
    // Built with neither a window manager nor a voice, so the actions that would use them have to
    // cope without.
    ProjectStickyBridge::Actions actions = AppEditorServices::projectActions(*model, nullptr, nullptr);

    actions.failed(APIError::offline());
    EXPECT_EQ(model->folderError(), APIError::offline().userMessage());
    actions.shared({QStringLiteral("u2")});
    EXPECT_EQ(model->projectNotice(), "Agora mais 1 pessoa vê este sticky.");
    EXPECT_EQ(actions.voice(), nullptr) << "no hold voice given";

    // Without a window manager to tear it off, the card's sticky opens as
    // usual, marked viewed.
    actions.openLoose(QStringLiteral("a"), Point{100, 850});
    EXPECT_TRUE(model->store().note("a")->viewedAt.has_value());

    std::vector<QString> asked;
    model->confirmAlert = [&](const QString &message, const QString &, const QString &, const QString &) {
        asked.push_back(message);
        return true;
    };
    // The question is put only when the event loop runs, so the task has started here but has
    // asked nothing yet.
    auto confirmed = vx::test::start(actions.confirmDeleteAggregate(QStringLiteral("Resumo")));
    EXPECT_TRUE(asked.empty()) << "asked from a turn of its own";
    settle();
    ASSERT_TRUE(confirmed->done());
    EXPECT_TRUE(confirmed->value());
    EXPECT_EQ(asked, std::vector<QString>{"Apagar o agregado “Resumo”?"});

    // The actions outlive the model here. Each must notice that it is gone: a failure is dropped,
    // and a confirmation still finishes, answering no, so its caller is not left waiting.
    model.reset();
    actions.failed(APIError::offline());
    auto gone = vx::test::start(actions.confirmDeleteAggregate(QStringLiteral("Resumo")));
    settle();
    ASSERT_TRUE(gone->done());
    EXPECT_FALSE(gone->value());
    EXPECT_EQ(actions.voice(), nullptr);
}

// The folder error is presented once its operation returned; an error that
// arrives while the alert is up is shown next and is not taken as dismissed.
TEST_F(AppProjects, TheFolderErrorIsPresentedUntilTheLatestIsDismissed)
{
    start();
    QStringList shown;
    // Raises a second error from inside the first alert. The size check keeps the second alert
    // from raising yet another.
    model->showAlert = [&](const QString &message, const QString &) {
        shown << message;
        if (shown.size() == 1) {
            model->showFolderError(QStringLiteral("Segundo"));
        }
    };
    model->showFolderError(QStringLiteral("Primeiro"));
    // Setting the error does not open the alert within the call; it appears when the loop runs.
    EXPECT_TRUE(shown.isEmpty());
    settle();
    EXPECT_EQ(shown, (QStringList{"Primeiro", "Segundo"}));
    EXPECT_EQ(model->folderError(), std::nullopt);
    model->showFolderError(QStringLiteral("Segundo"));
    EXPECT_EQ(model->folderError(), std::nullopt) << "just dismissed";
    // "Primeiro" was replaced while its alert was up, so closing that alert dismissed nothing
    // under its name and no waiting time applies. "Segundo" was the one dismissed and is held
    // back.
    model->showFolderError(QStringLiteral("Primeiro"));
    EXPECT_EQ(model->folderError(), "Primeiro") << "never dismissed";
}

// --- Invitations -------------------------------------------------------------------

class RecordingNotifications final : public DesktopNotifications {
public:
    std::vector<std::pair<QString, DesktopNotification>> shown;
    // Keeps every call, even under a key already used, so a test can compare the keys of repeated
    // posts.
    void show(const QString &key, const DesktopNotification &notification) override
    {
        shown.emplace_back(key, notification);
    }
    void withdraw(const QString &) override {}
};

// The title is trimmed, and one that is blank after that becomes “Sem título”. Markup in a title
// stays in the body letter for letter, neither escaped nor removed. The key joins the kind of
// invitation and its id, so posting the same invitation again uses the same key.
TEST(InviteNotifier, TheBodyNamesWhoInvitesToWhat)
{
    const struct {
        InviteKind kind;
        QString title;
        QString body;
        QString key;
    } cases[] = {
        {InviteKind::folder, QStringLiteral("Obra"), "Rui convidou você para o projeto “Obra”.", "invite-folder-i1"},
        {InviteKind::folder, QStringLiteral("  \n"), "Rui convidou você para o projeto “Sem título”.",
         "invite-folder-i1"},
        {InviteKind::note, QStringLiteral(" <b>&amp; "), "Rui convidou você para o sticky “<b>&amp;”.",
         "invite-note-i1"},
    };
    for (const auto &c : cases) {
        PendingInvite invite;
        invite.kind = c.kind;
        invite.id = QStringLiteral("i1");
        invite.title = c.title;
        invite.inviterName = QStringLiteral("Rui");
        EXPECT_EQ(InviteNotifier::body(invite), c.body);

        // A new recorder for each case, so the two entries counted below come from this case's two
        // posts.
        RecordingNotifications notifications;
        InviteNotifier::post(notifications, invite);
        InviteNotifier::post(notifications, invite);
        ASSERT_EQ(notifications.shown.size(), 2u);
        EXPECT_EQ(notifications.shown[0].first, c.key);
        EXPECT_EQ(notifications.shown[1].first, c.key) << "a second arrival replaces the first";
        EXPECT_EQ(notifications.shown[0].second.title, "Novo convite");
        EXPECT_EQ(notifications.shown[0].second.body, c.body);
    }
}

} // namespace
