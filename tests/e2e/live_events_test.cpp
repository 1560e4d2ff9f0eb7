/*
 * Checks that changes made through REST calls arrive as events on the sockets of the users
 * concerned, and that sign-in and logout decide who gets a token and how long it works. The
 * LiveEvents fixture starts a service per test and holds an API client for each of two users. A
 * Listener opens a user socket and appends what it receives to a list, which take() reads through
 * a cursor as short texts. Listeners must be connected before the first change, since the tests
 * compare events from the first one on. The sign-in tests send raw requests to the start pages
 * instead.
 */
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "service/session.h"
#include "service/user_socket.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// A short text for an event: its type and the ids it names.
QString describe(const NoteEvent &event)
{
    // The payload holds one alternative at a time, so the first match decides the text and the
    // order of the checks does not matter.
    const auto &payload = event.payload;
    if (const auto *upsert = std::get_if<NoteEvent::Upsert>(&payload)) {
        return QStringLiteral("note.upsert ") + upsert->note.id;
    }
    if (const auto *removed = std::get_if<NoteEvent::Removed>(&payload)) {
        return QStringLiteral("note.removed ") + removed->noteId;
    }
    if (const auto *layout = std::get_if<NoteEvent::LayoutUpsert>(&payload)) {
        return QStringLiteral("layout.upsert ") + layout->noteId;
    }
    if (const auto *folder = std::get_if<NoteEvent::FolderUpsert>(&payload)) {
        return QStringLiteral("folder.upsert ") + folder->folder.id;
    }
    if (const auto *folder = std::get_if<NoteEvent::FolderRemoved>(&payload)) {
        return QStringLiteral("folder.removed ") + folder->folderId;
    }
    if (const auto *invite = std::get_if<NoteEvent::InviteUpsert>(&payload)) {
        // The kind is part of the text because notes and folders share these events: an invitation
        // to note n1 reads "invite.upsert note n1".
        return QStringLiteral("invite.upsert %1 %2")
            .arg(invite->invite.kind == InviteKind::note ? QStringLiteral("note") : QStringLiteral("folder"),
                invite->invite.id);
    }
    if (const auto *invite = std::get_if<NoteEvent::InviteRemoved>(&payload)) {
        return QStringLiteral("invite.removed %1 %2")
            .arg(invite->kind == InviteKind::note ? QStringLiteral("note") : QStringLiteral("folder"), invite->id);
    }
    if (const auto *tasks = std::get_if<NoteEvent::Tasks>(&payload)) {
        // Several ids are joined by commas without spaces: n1 and n2 give "tasks n1,n2".
        return QStringLiteral("tasks ") + tasks->noteIds.join(QLatin1Char(','));
    }
    // Reached when none of the checks above matched, so a new kind of payload without its own
    // check would also read "approvals".
    return QStringLiteral("approvals");
}

// One user's live connection: the application's own UserSocket over the live
// websocket transport and the live clock, keeping every event it hands on.
class Listener {
public:
    // The token is asked for through a callback, so a test can decide what the socket gets; the
    // address is fixed here, from the port the service has now.
    Listener(const LocalService &service, std::function<std::optional<QString>()> token)
        : socket(std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service.ca()})), Clock::live(),
              std::move(token), [url = service.webSocketUrl(QStringLiteral("/me/ws"))] { return url; })
    {
        // Both handlers are set before start(), so nothing that arrives can go unrecorded. They
        // capture this, so a Listener must stay where it was built.
        socket.onEvent = [this](const NoteEvent &event) { events.push_back(event); };
        socket.onUnauthorized = [this] { ++unauthorized; };
        socket.start();
    }
    // Wraps a fixed token in a callback that gives the same value at each call.
    Listener(const LocalService &service, const char *token)
        : Listener(service, [value = QString::fromLatin1(token)]() -> std::optional<QString> { return value; })
    {
    }
    // Members are destroyed in reverse order, so events goes before socket. Stopping here keeps
    // the handlers from writing to a list that no longer exists.
    ~Listener() { socket.stop(); }

    bool connected()
    {
        return waitUntil([this] { return socket.state() == UserSocket::State::connected; });
    }

    // The next `count` events not taken yet, as short texts, waiting for them
    // within a bound.
    QStringList take(qsizetype count)
    {
        // The result is not checked: after a timeout the loop below returns the fewer events there
        // are, and the caller's comparison shows which are missing. For a count of 0 the condition
        // holds from the start, so a step that expects nothing does not wait.
        waitUntil([&] { return events.size() >= taken + size_t(count); });
        QStringList described;
        // Stops at count even if more have arrived; the rest stay for the next call. With five
        // events, taken at 2 and a count of 2, it returns events 2 and 3 and leaves taken at 4.
        for (; taken < events.size() && described.size() < count; ++taken) {
            described.append(describe(events[taken]));
        }
        return described;
    }

    UserSocket socket;
    // Grows for the whole life of the listener. take() removes nothing, so a test can still look
    // up a payload by its index from 0.
    std::vector<NoteEvent> events;
    // Index of the first event take() has not returned yet; it never passes events.size().
    size_t taken = 0;
    // How often the socket reported its token as refused.
    int unauthorized = 0;
};

// Event lists compare as one readable text.
std::string joined(const QStringList &list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// For events whose order is left open: both sides are sorted before they are compared, while
// missing, extra or repeated entries still show.
std::string sorted(QStringList list)
{
    list.sort();
    return joined(list);
}

// Each test gets a service of its own, so the ids, events and tokens of one test cannot reach
// another.
class LiveEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        // On failure this leaves SetUp before the null service is dereferenced, and the test body
        // is not run.
        ASSERT_TRUE(service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    }

    HttpResponse send(HttpRequest request)
    {
        // The transport is a temporary that lives until the end of this statement, so finish() can
        // still wait for its answer. The whole response comes back, so tests can check a 303 or a
        // 400 like any other.
        return finish(HttpTransport::live({service->ca()})->send(std::move(request)))->value();
    }

    // The sign-in start page of a provider with the given redirect target.
    HttpRequest startPage(const QByteArray &method, const QString &provider, const std::optional<QString> &redirect)
    {
        // POST sends a form that always chooses Bruno; another method puts the redirect in the
        // query. With no redirect the parameter is left out, which is a different request from one
        // with an empty redirect.
        HttpRequest request = service->request(method, QStringLiteral("/auth/%1/start").arg(provider));
        if (method == "POST") {
            QUrlQuery form;
            form.addQueryItem(QStringLiteral("user"), QString::fromLatin1(kBrunoId));
            if (redirect) {
                form.addQueryItem(QStringLiteral("redirect"), QString::fromUtf8(QUrl::toPercentEncoding(*redirect)));
            }
            request.setHeader("Content-Type", "application/x-www-form-urlencoded");
            request.setBody(form.query(QUrl::FullyEncoded).toUtf8());
        } else if (redirect) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("redirect"), QString::fromUtf8(QUrl::toPercentEncoding(*redirect)));
            request.url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        }
        return request;
    }

    // Declared before the clients and so destroyed after them.
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::shared_ptr<APIClient> bruno;
};

// Takes one note from creation to deletion and compares what the owner's and the invited user's
// sockets hear at each step.
TEST_F(LiveEvents, ChangesThroughRestReachEveryMembersSocket)
{
    Listener anaLive(*service, kAnaToken);
    Listener brunoLive(*service, kBrunoToken);
    ASSERT_TRUE(anaLive.connected());
    ASSERT_TRUE(brunoLive.connected());

    const QString note = QStringLiteral("n1");
    // Kept outside the steps because the layout event is compared with it as a whole at the end.
    Layout layout;
    layout.noteId = note;
    layout.x = 40;
    layout.open = true;
    layout.updatedAt = 7;
    // One change and the events that must follow it on each socket, in order; what names the step
    // in a failure message.
    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList ana;
        QStringList bruno;
    };
    // The steps build on each other and must run in this order. Until he accepts, Bruno hears of
    // the invitation but not of the note's changes. A new content is announced before its tasks,
    // while a deletion announces the tasks first.
    const std::vector<Step> steps{
        {"create", [&] { awaited(ana->createNote(newNote(note, QStringLiteral("Mercado")))); },
            {QStringLiteral("note.upsert n1")}, {}},
        {"invite", [&] { awaited(ana->invite(note, QString::fromLatin1(kBrunoEmail))); },
            {QStringLiteral("note.upsert n1")}, {QStringLiteral("invite.upsert note n1")}},
        {"accept", [&] { awaited(bruno->answerInvite(InviteKind::note, note, true)); },
            {QStringLiteral("note.upsert n1")}, {QStringLiteral("note.upsert n1"), QStringLiteral("invite.removed note n1")}},
        {"patch", [&] { awaited(ana->patch(note, NotesAPI::Patch{QStringLiteral("blue"), {}, {}, {}, {}, {}, {}, {}, 99})); },
            {QStringLiteral("note.upsert n1")}, {QStringLiteral("note.upsert n1")}},
        // A layout is the user's own: the others hear nothing of it.
        {"layout", [&] { awaited(ana->putLayout(note, layout)); }, {QStringLiteral("layout.upsert n1")}, {}},
        {"content", [&] { service->setContent(note, QStringLiteral("Mercado\n[ ] pão")); },
            {QStringLiteral("note.upsert n1"), QStringLiteral("tasks n1")},
            {QStringLiteral("note.upsert n1"), QStringLiteral("tasks n1")}},
        {"delete", [&] { awaited(ana->deleteNote(note)); },
            {QStringLiteral("tasks n1"), QStringLiteral("note.removed n1")},
            {QStringLiteral("tasks n1"), QStringLiteral("note.removed n1")}},
    };
    for (const Step &step : steps) {
        step.act();
        // Events of a step arrive before those of the next one, so an event
        // too many shows up in the next step's list.
        EXPECT_EQ(joined(anaLive.take(step.ana.size())), joined(step.ana)) << step.what;
        EXPECT_EQ(joined(brunoLive.take(step.bruno.size())), joined(step.bruno)) << step.what;
    }

    // Bruno's list starts with the invitation at 0, the shared note at 1, the removed invitation
    // at 2 and the patched note at 3; the indexes below follow from the table of steps.
    const auto &invite = std::get<NoteEvent::InviteUpsert>(brunoLive.events.at(0).payload).invite;
    EXPECT_EQ(invite.title, QStringLiteral("Mercado"));
    EXPECT_EQ(invite.inviterName, QStringLiteral("Ana Souza"));
    const Note &shared = std::get<NoteEvent::Upsert>(brunoLive.events.at(1).payload).note;
    EXPECT_EQ(shared.role, QStringLiteral("editor"));
    // Stops the test before at(1) would reach past the end of a shorter list.
    ASSERT_EQ(shared.members.size(), 2);
    EXPECT_EQ(shared.members.at(1).userId, QString::fromLatin1(kBrunoId));
    const Note &patched = std::get<NoteEvent::Upsert>(brunoLive.events.at(3).payload).note;
    EXPECT_EQ(patched.color, QStringLiteral("blue"));
    // The stamp Ana sent with her patch, handed on to Bruno unchanged.
    EXPECT_EQ(patched.updatedAt, 99);
    EXPECT_FALSE(patched.layout);
    // Create, invite, accept and patch gave Ana one event each, 0 to 3, so her layout is at 4.
    EXPECT_EQ(std::get<NoteEvent::LayoutUpsert>(anaLive.events.at(4).payload).layout, layout);
}

// Follows a project from its creation through an invitation and a note moved into it to the
// removal of the member, who must lose both notes and the folder.
TEST_F(LiveEvents, ProjectMembersSeeTheProjectsStickiesUntilRemoved)
{
    Listener anaLive(*service, kAnaToken);
    Listener brunoLive(*service, kBrunoToken);
    ASSERT_TRUE(anaLive.connected());
    ASSERT_TRUE(brunoLive.connected());

    const Project project = awaited(ana->createProject(QStringLiteral("Casa")));
    // Optional in the type, so the test stops here rather than dereference an empty value below.
    ASSERT_TRUE(project.noteId);
    const QString folder = project.id;
    const QString sticky = *project.noteId;
    // One call makes two things, the folder and its own note, and the folder must be announced
    // first.
    EXPECT_EQ(joined(anaLive.take(2)), joined((QStringList{"folder.upsert " + folder, "note.upsert " + sticky})));

    awaited(ana->inviteToFolder(folder, QString::fromLatin1(kBrunoEmail)));
    EXPECT_EQ(joined(anaLive.take(1)), joined(QStringList{"folder.upsert " + folder}));
    EXPECT_EQ(joined(brunoLive.take(1)), joined(QStringList{"invite.upsert folder " + folder}));

    // Accepting brings Bruno the folder and then its note before the invitation goes away, while
    // Ana gets both again.
    awaited(bruno->answerInvite(InviteKind::folder, folder, true));
    EXPECT_EQ(joined(anaLive.take(2)), joined((QStringList{"folder.upsert " + folder, "note.upsert " + sticky})));
    EXPECT_EQ(brunoLive.take(3),
        (QStringList{"folder.upsert " + folder, "note.upsert " + sticky, "invite.removed folder " + folder}));

    awaited(ana->createNote(newNote(QStringLiteral("n2"), QStringLiteral("Pintura"))));
    EXPECT_EQ(joined(anaLive.take(1)), joined(QStringList{QStringLiteral("note.upsert n2")}));
    // The new note was Ana's alone until now, and Bruno heard nothing of it. Moving it into the
    // folder shares it with him, which both the answer and his next event must show.
    const ProjectMove move = awaited(ana->putNoteProject(QStringLiteral("n2"), folder));
    EXPECT_EQ(move.projectId, folder);
    EXPECT_EQ(move.sharedWith, QStringList{QString::fromLatin1(kBrunoId)});
    EXPECT_EQ(joined(anaLive.take(1)), joined(QStringList{QStringLiteral("note.upsert n2")}));
    EXPECT_EQ(joined(brunoLive.take(1)), joined(QStringList{QStringLiteral("note.upsert n2")}));

    awaited(ana->removeFolderMember(folder, QString::fromLatin1(kBrunoId)));
    EXPECT_EQ(joined(anaLive.take(1)), joined(QStringList{"folder.upsert " + folder}));
    // The two notes of the folder may come in either order, so both sides are sorted. The folder
    // event before them is taken by itself, which fixes its place.
    EXPECT_EQ(sorted(anaLive.take(2)), sorted({"note.upsert " + sticky, QStringLiteral("note.upsert n2")}));
    EXPECT_EQ(sorted(brunoLive.take(2)), sorted({"note.removed " + sticky, QStringLiteral("note.removed n2")}));
    // Bruno loses the folder after its notes; had it come earlier, the two events taken before
    // would not match.
    EXPECT_EQ(joined(brunoLive.take(1)), joined(QStringList{"folder.removed " + folder}));
    // The REST list must agree with what the events said.
    EXPECT_TRUE(awaited(bruno->notes()).isEmpty());
}

// Gets a token through sign-in, uses it on a socket and a client, and checks that a logout ends
// both.
TEST_F(LiveEvents, RevokedTokenIsRefusedBySocketAndRest)
{
    // Sign in through the start page, as the browser would.
    const HttpResponse page = send(startPage("GET", QStringLiteral("google"), QStringLiteral("vellumix://auth")));
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains(R"(name="user" value="u-bruno")"));
    // Choosing a user on the page answers with a redirect to the application, the token behind the
    // # of its address.
    const HttpResponse chosen = send(startPage("POST", QStringLiteral("google"), QStringLiteral("vellumix://auth")));
    ASSERT_EQ(chosen.status, 303);
    const QString location = QString::fromUtf8(chosen.header("Location"));
    ASSERT_TRUE(location.startsWith(QStringLiteral("vellumix://auth#token=")));
    const std::optional<QString> token = Session::parseCallback(location);
    ASSERT_TRUE(token);

    // This callback goes on returning the token after the logout, so the retry below is refused by
    // the service and does not fail for want of a token.
    Listener live(*service, [token] { return token; });
    ASSERT_TRUE(live.connected());
    auto api = clientFor(*service, *token);
    int expired = 0;
    api->onUnauthorized = [&expired] { ++expired; };
    EXPECT_EQ(awaited(api->me()).id, QString::fromLatin1(kBrunoId));

    awaited(api->logout());
    // The open connection is closed at once and the next handshake refused.
    ASSERT_TRUE(waitUntil([&] { return live.socket.state() == UserSocket::State::disconnected; }));
    // Brings on the next attempt from the test, so the refusal can be counted: exactly one is
    // expected.
    live.socket.retryNow();
    ASSERT_TRUE(waitUntil([&] { return live.unauthorized == 1; }));
    EXPECT_EQ(live.socket.state(), UserSocket::State::disconnected);

    EXPECT_EQ(failureOf(api->me()).kind(), APIError::Kind::Unauthorized);
    EXPECT_EQ(failureOf(api->notes()).kind(), APIError::Kind::Unauthorized);
    // One for each of the two refused calls above; neither the earlier me() nor the logout itself
    // may add to it.
    EXPECT_EQ(expired, 2);
    // Another sign-in of the same user is not affected.
    EXPECT_EQ(awaited(bruno->me()).id, QString::fromLatin1(kBrunoId));
}

// Only the exact callback address is accepted as a redirect; other values must get a 400 that
// carries no Location.
TEST_F(LiveEvents, SignInSendsItsTokenOnlyToTheApplicationsCallback)
{
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        // Close variants of the accepted value: a web address, an added path, another host,
        // capital letters, an empty value and none at all. The empty QString is still sent as a
        // parameter, while nullopt leaves it out.
        for (const std::optional<QString> &redirect : std::initializer_list<std::optional<QString>>{
                 QStringLiteral("https://attacker.example/cb"), QStringLiteral("vellumix://auth/more"),
                 QStringLiteral("vellumix://deeplink"), QStringLiteral("VELLUMIX://auth"), QString(), std::nullopt}) {
            const HttpResponse refused = send(startPage(method, QStringLiteral("apple"), redirect));
            EXPECT_EQ(refused.status, 400) << method.constData() << " " << redirect.value_or("(none)").toStdString();
            EXPECT_TRUE(refused.header("Location").isEmpty());
            EXPECT_TRUE(refused.body.contains(R"("code":"invalid_redirect")"));
        }
        // The redirect is the accepted one here, so the 404 can only concern the provider.
        EXPECT_EQ(send(startPage(method, QStringLiteral("github"), QStringLiteral("vellumix://auth"))).status, 404);
    }
}

} // namespace
} // namespace vx::e2e
