/*
 * Drives the whole application model through sign-in, live changes, sign-out, sending tasks to the
 * executor and answering invitations, and checks the outcome in the model and often on the service
 * too. The fixture launches a signed-out model; a test prepares the service's data, signs in
 * through the browser helper, and waits for loaded() before it looks at the stores. Further
 * clients play another device or another user. What they change reaches the model later, so the
 * tests poll with waitUntil instead of reading at once.
 */
#include "app_parts.h"
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "application/app_approvals.h"
#include "application/app_invites.h"
#include "application/app_entry.h"
#include "application/app_model.h"
#include "application/app_send_to_claude.h"
#include "assistant/approvals_store.h"
#include "platform/app_config.h"
#include "platform/websocket_transport.h"
#include "service/keychain.h"
#include "stores/fake_reminder_scheduling.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The application model over live parts (HTTPS client, websocket, clock)
// against the stand-in, with its keyring and defaults in memory and its files
// in a temporary directory.
struct AppModelE2E : ::testing::Test {
    std::unique_ptr<LocalService> service = LocalService::start();
    QTemporaryDir dir;
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    test::MemorySecretStore secrets;
    std::unique_ptr<AppModel> model;
    std::vector<QUrl> opened;
    // Has to stay below `dir`, whose path it is built from, because members are initialized in the
    // order of their declaration.
    Paths paths = Paths::under(dir.path());

    void SetUp() override
    {
        ASSERT_TRUE(service);
        // The service's address is set before the parts and the model are made, so that nothing
        // built here can read an earlier value.
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", service->url(QStringLiteral("/")).toString()}});
        // No token is passed, so the session starts signed out. Pages it wants to open are
        // collected in `opened` instead of reaching a browser.
        AppModel::Parts parts = livePartsFor(*service, paths, defaults, secrets, std::nullopt,
                                             [this](const QUrl &url) { opened.push_back(url); });
        model = std::make_unique<AppModel>(std::move(parts));
        model->launch();
    }
    // Ends the model while the other members still exist. Left to the destructor, it would outlive
    // `opened` and `paths`, which are declared after it and so destroyed first, although its URL
    // callback writes to `opened`.
    void TearDown() override { model.reset(); }

    // Plays the browser: opens the page the session asked for, picks the
    // user by e-mail, submits, and hands the callback link it is sent on to
    // to the application.
    void signInThroughTheBrowser(const QString &email)
    {
        model->session().signIn(AuthProvider::google);
        // There is no wait here: signIn must have asked for the page by the time it returns. The
        // last entry is the one to use, since a second sign-in in the same test finds the first
        // one's page still in the list.
        ASSERT_FALSE(opened.empty());
        auto transport = HttpTransport::live({service->ca()});
        HttpRequest page;
        page.url = opened.back();
        const HttpResponse shown = finish(transport->send(page))->value();
        ASSERT_EQ(shown.status, 200);
        const QRegularExpression button(QStringLiteral("value=\"([^\"]+)\">[^<]*&lt;%1&gt;")
                                            .arg(QRegularExpression::escape(email)));
        const auto match = button.match(QString::fromUtf8(shown.body));
        ASSERT_TRUE(match.hasMatch()) << shown.body.toStdString();

        HttpRequest submit;
        submit.method = "POST";
        submit.url = opened.back();
        // A null query removes the question mark as well, so the form is posted to the bare path
        // of the page.
        submit.url.setQuery(QString());
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("user"), match.captured(1));
        form.addQueryItem(QStringLiteral("redirect"), QStringLiteral("vellumix%3A%2F%2Fauth"));
        submit.setHeader("Content-Type", "application/x-www-form-urlencoded");
        submit.setBody(form.query(QUrl::FullyEncoded).toUtf8());
        const HttpResponse answer = finish(transport->send(submit))->value();
        // The redirect itself is wanted here, not its target: the Location header carries the link
        // with the token in its fragment.
        ASSERT_EQ(answer.status, 303);
        const QString link = QString::fromUtf8(answer.header("Location"));
        ASSERT_TRUE(link.startsWith(QStringLiteral("vellumix://auth#token=")));
        entry::openLinks(*model, {link});
    }

    // The notes, the tasks and the socket become ready separately, so all of them are awaited
    // together. The socket counts because tests go on to make changes elsewhere that must arrive
    // through it. The result is false when the wait runs out, so callers must assert it.
    bool loaded()
    {
        return waitUntil([this] {
            return model->syncing() && !model->launchLoading() &&
                   model->store().loadState().kind == NotesStore::LoadState::Kind::loaded && model->tasks().loaded() &&
                   model->socket().state() == UserSocket::State::connected;
        });
    }
};

TEST_F(AppModelE2E, SignInLoadLiveChangeSignOutAndTheNextUserSeesNothing)
{
    // Ana's account before she signs in here: a sticky with a task, a project.
    auto anaElsewhere = clientFor(*service, QString::fromLatin1(kAnaToken));
    awaited(anaElsewhere->createNote(newNote(QStringLiteral("ana-1"), QStringLiteral("Mercado"))));
    // Adds an open task line to the sticky, which is what later makes the task list non-empty.
    service->setContent(QStringLiteral("ana-1"), QStringLiteral("Mercado\n[ ] pão"));
    const QString project = awaited(anaElsewhere->createProject(QStringLiteral("Casa"))).id;

    signInThroughTheBrowser(QStringLiteral("ana@e2e.localhost"));
    // Read without waiting: handing over the callback link must leave the token in the session
    // straight away.
    ASSERT_TRUE(model->session().token());
    EXPECT_TRUE(secrets.items.contains({keychain::kService, QStringLiteral("session")})) << "the token is stored";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(model->session().me()->id, kAnaId);
    EXPECT_TRUE(model->store().note(QStringLiteral("ana-1")));
    EXPECT_TRUE(model->store().folders().contains(project));
    EXPECT_FALSE(model->tasks().rows().isEmpty());
    EXPECT_EQ(defaults->stringValue(AppModel::kLastUserIdKey), kAnaId);

    // Another of Ana's devices makes a sticky: it arrives over the socket.
    awaited(anaElsewhere->createNote(newNote(QStringLiteral("ana-2"), QStringLiteral("Ideias"))));
    EXPECT_TRUE(waitUntil([this] { return model->store().note(QStringLiteral("ana-2")).has_value(); }));
    // Forces the cache file onto the disk now. Without it, the check after sign-out that the file
    // is gone could pass because it had never been written.
    model->store().saveNow();
    ASSERT_TRUE(QFile::exists(NotesStore::defaultCacheFile(paths)));

    // Ana signs out: the service forgets the token, and so does this machine.
    model->signOut();
    // Sign-out finishes later than the call returns. The checks below run directly after this
    // wait, so the cleanup of keyring, cache, defaults and stores must be complete once syncing
    // has stopped and the token is gone.
    ASSERT_TRUE(waitUntil([this] { return !model->syncing() && !model->session().token(); }));
    EXPECT_FALSE(secrets.items.contains({keychain::kService, QStringLiteral("session")}));
    EXPECT_FALSE(QFile::exists(NotesStore::defaultCacheFile(paths)));
    EXPECT_FALSE(defaults->contains(AppModel::kMeKey));
    EXPECT_FALSE(defaults->contains(AppModel::kLastUserIdKey));
    EXPECT_TRUE(model->store().notes().isEmpty());
    EXPECT_TRUE(model->tasks().rows().isEmpty());

    // Bruno signs in on the same machine and sees only his own account.
    signInThroughTheBrowser(QString::fromLatin1(kBrunoEmail));
    // The model is the same object that served Ana, not a relaunched one, so anything of hers left
    // in memory would show up below.
    ASSERT_TRUE(loaded());
    EXPECT_EQ(model->session().me()->id, kBrunoId);
    EXPECT_FALSE(model->store().note(QStringLiteral("ana-1")));
    EXPECT_FALSE(model->store().note(QStringLiteral("ana-2")));
    EXPECT_FALSE(model->store().folders().contains(project));
    // An empty list passes as well; what matters is that no row comes from Ana's sticky.
    for (const TaskRow &row : model->tasks().rows()) {
        EXPECT_NE(row.noteId, QStringLiteral("ana-1"));
    }
    EXPECT_EQ(defaults->stringValue(AppModel::kLastUserIdKey), kBrunoId);
}

// The sticky's popover hands its open tasks to the executor that works in
// the sticky's own project: they get the assistant as assignee on the
// service, and the sticky stays where it is.
TEST_F(AppModelE2E, SendingToTheOnlineExecutorAssignsTheOpenTasksToTheAssistant)
{
    auto anaElsewhere = clientFor(*service, QString::fromLatin1(kAnaToken));
    const QString project = awaited(anaElsewhere->createProject(QStringLiteral("Site"))).id;
    awaited(anaElsewhere->createNote(newNote(QStringLiteral("claude-1"), QStringLiteral("Plano"))));
    awaited(anaElsewhere->putNoteProject(QStringLiteral("claude-1"), project));
    // Of the three task lines, "[ ]" and "[/]" count as open and "[x]" does not. That gives the 2
    // in the sheet's text and the two tasks expected on the service.
    service->setContent(QStringLiteral("claude-1"),
                        QStringLiteral("Plano\n[ ] Escrever testes\n[/] Revisar texto\n[x] Publicado"));
    auto admin = HttpTransport::live({service->ca()});
    // The folderId ties the executor's project "site" to the project the sticky was put in.
    const QJsonObject agent{{"userId", kAnaId}, {"online", true},
                            {"projects", QJsonArray{QJsonObject{{"name", "site"}, {"folderId", project},
                                                                {"path", "/src/site"}}}},
                            {"sessions", QJsonArray()}, {"mcp", QJsonArray()}};
    ASSERT_EQ(finish(admin->send(service->jsonRequest("PUT", QStringLiteral("/__admin/agent"), nullptr,
                                                      QJsonDocument(agent).toJson())))
                  ->value()
                  .status,
              204);

    signInThroughTheBrowser(QStringLiteral("ana@e2e.localhost"));
    ASSERT_TRUE(loaded());
    // The connections are not covered by loaded(), and the sheet needs the executor to be known
    // before it is refreshed.
    ASSERT_TRUE(waitUntil([this] { return model->connections() && model->connections()->agent; }));

    // Nulls are enough here, as this test raises no approval request.
    ApprovalsStore approvals(nullptr, nullptr);
    AppApprovalDecider decider(*model);
    AppClaudeHost host(*model, approvals, decider);
    // Sending to the executor must go through the service alone, so any attempt to open a link
    // fails the test.
    host.linkOpener = [](QUrl) -> QCoro::Task<bool> {
        ADD_FAILURE() << "no link is opened for the executor";
        co_return false;
    };
    SendToClaudeSheet sheet(host, QStringLiteral("claude-1"));
    finish(sheet.refresh(), 20000);
    ASSERT_FALSE(sheet.loading());
    EXPECT_TRUE(sheet.connected());
    EXPECT_EQ(sheet.destinationLabels(),
              (QStringList{"Claude · projeto site", "App Claude (sessão nova) · site"}));
    // The executor comes first in the list and is preselected, so send() below goes to it without
    // a choice being made.
    EXPECT_EQ(sheet.chosenIndex(), 0);
    EXPECT_EQ(sheet.receiveText(), QStringLiteral("2 tarefas abertas e o recado do sticky"));
    ASSERT_TRUE(sheet.canSend());
    sheet.send();
    // The chosen destination must be stored by the time send() returns, whereas the assignment
    // reaches the service later and is polled for below.
    EXPECT_EQ(defaults->stringValue(SendToClaudeSheet::kLastKey), QStringLiteral("executor:site"));

    // The service's tasks of the sticky: the open ones have the assistant.
    const QString assistant = QStringLiteral("agent:") + QString::fromLatin1(kAnaId);
    // Asks the service afresh on each call, through Ana's other client, so the result does not
    // depend on what the model believes. Sorting makes the comparison independent of the service's
    // order.
    const auto assigned = [&] {
        QStringList texts;
        for (const TaskRow &row : awaited(anaElsewhere->tasks())) {
            for (const TaskAssignee &assignee : row.assignees) {
                if (row.noteId == QLatin1String("claude-1") && assignee.id == assistant) {
                    texts << row.text;
                }
            }
        }
        texts.sort();
        return texts;
    };
    // The message calls assigned() again, so a failure prints the tasks that had been assigned by
    // then.
    ASSERT_TRUE(waitUntil([&] { return assigned().size() == 2; })) << assigned().join(',').toStdString();
    EXPECT_EQ(assigned(), (QStringList{"Escrever testes", "Revisar texto"}));
    for (const Note &note : awaited(anaElsewhere->notes())) {
        if (note.id == QLatin1String("claude-1")) {
            EXPECT_EQ(note.folderId, project) << "the sticky stays in its project";
        }
    }
}

// Bruno invites Ana while she works: the invitation arrives over her socket
// and is announced; accepting it brings his sticky into her notes. A refusal
// by the service puts his project's invitation back and says why.
TEST_F(AppModelE2E, AnInvitationArrivesLiveAndAcceptingItBringsTheStickyIn)
{
    auto invites = std::make_shared<InvitesStore>(model->sharedApi());
    // Put in place before the sign-in, so that the store is already there when the account loads
    // and the socket connects.
    model->seams().invites = std::make_shared<LiveInvites>(invites);
    signInThroughTheBrowser(QStringLiteral("ana@e2e.localhost"));
    ASSERT_TRUE(loaded());
    QStringList arrived;
    InvitesPort &port = *model->seams().invites;
    // Wraps the handler already in place instead of replacing it. `told` takes the old one before
    // the assignment overwrites it, and calling it keeps the application's own announcement
    // working while the ids are recorded.
    port.onArrived = [&arrived, told = port.onArrived](const PendingInvite &invite) {
        arrived << invite.id;
        told(invite);
    };

    auto bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    awaited(bruno->createNote(newNote(QStringLiteral("bruno-1"), QStringLiteral("Festa"))));
    awaited(bruno->invite(QStringLiteral("bruno-1"), QStringLiteral("ana@e2e.localhost")));
    ASSERT_TRUE(waitUntil([&] { return invites->pending().size() == 1; }));
    EXPECT_EQ(arrived, QStringList{"bruno-1"});
    const PendingInvite sticky = invites->pending().front();
    EXPECT_EQ(sticky.kind, InviteKind::note);
    EXPECT_EQ(sticky.title, QStringLiteral("Festa"));
    // An invitation alone does not bring the sticky in; that takes the acceptance below.
    EXPECT_FALSE(model->store().note(QStringLiteral("bruno-1")));

    model->answerInvite(sticky, true);
    // Checked with no wait, so the entry must leave the list before the service has answered. It
    // is checked again below, once the sticky has arrived, to see that it has not come back.
    EXPECT_TRUE(invites->pending().isEmpty()) << "gone at once";
    ASSERT_TRUE(waitUntil([this] { return model->store().note(QStringLiteral("bruno-1")).has_value(); }));
    auto ana = clientFor(*service, QString::fromLatin1(kAnaToken));
    EXPECT_TRUE(awaited(ana->invites()).isEmpty());
    EXPECT_TRUE(invites->pending().isEmpty());

    const QString project = awaited(bruno->createProject(QStringLiteral("Obra"))).id;
    awaited(bruno->inviteToFolder(project, QStringLiteral("ana@e2e.localhost")));
    ASSERT_TRUE(waitUntil([&] { return invites->pending().size() == 1; }));
    const PendingInvite folder = invites->pending().front();
    EXPECT_EQ(folder.kind, InviteKind::folder);
    // Has to be set before the answer is given. It makes requests under the project invitation
    // path fail with status 500, so the refusal cannot succeed.
    service->injectFault(R"({"status":500,"pathPrefix":"/invites/folder/"})");
    model->answerInvite(folder, false);
    // The error is the sign that the failed answer has come back. Before that, the pending list
    // could still be in its emptied state.
    ASSERT_TRUE(waitUntil([this] { return model->folderError().has_value(); }));
    EXPECT_EQ(model->folderError(), APIError::sentence(QStringLiteral("injected fault")));
    EXPECT_EQ(invites->pending(), QList<PendingInvite>{folder});
    EXPECT_EQ(awaited(ana->invites()).size(), 1);
    // Each id appears once, so putting the refused invitation back did not announce it a second
    // time.
    EXPECT_EQ(arrived, (QStringList{"bruno-1", project}));
}

} // namespace
} // namespace vx::e2e
