/*
 * Drives the note and user sockets of a running service to pin down who may open them, how
 * documents converge and survive crashes, and what REST shows of them. Rest creates notes, shares
 * them and takes the tickets that note sockets are opened with. RawSocket then shows how a single
 * connection opens or closes, while PageClient runs the page's connection code in a node process
 * and collects its reports. Text appended through one page is looked for in other pages, through
 * Rest or in the data file. Because sockets and processes report through Qt signals, results are
 * read after a wait.
 */
#include "local_service.h"
#include "wait.h"

#include "platform/http_transport.h"
#include "service/peer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace vx::e2e {
namespace {

constexpr int kBoundMs = 20000;
// The WebSocket protocol leaves codes from 4000 up to applications. The tests expect 4401 where
// the ticket or the session behind it does not count, and 4403 where the ticket is good but its
// holder is no longer a member of the note.
constexpr int kNoteSocketRefused = 4401;
constexpr int kNotAMember = 4403;
// Five minutes. The handshake cases go five seconds short of it and one millisecond past it.
constexpr qint64 kTicketLifetimeMs = 300'000;
// Close codes of a socket whose message the service does not take.
constexpr int kProtocolError = 1002;
// Expected for an update that arrives whole but holds content the document does not accept, while
// 1002 goes with one that is cut short.
constexpr int kUnsupportedData = 1003;
constexpr int kTooMuchData = 1009;

// `body` stays empty when the answer has no JSON object in it, as with a 204.
struct Answer {
    int status = 0;
    QJsonObject body;
};

struct Ticket {
    QString ticket;
    QUrl wsUrl;

    // The ticket is percent-encoded before it goes into the query, because QUrlQuery leaves a plus
    // sign as it is and many servers read that as a space: a+b is sent as a%2Bb. A query already
    // in wsUrl is replaced.
    QUrl url() const
    {
        QUrl url = wsUrl;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("ticket"), QString::fromLatin1(QUrl::toPercentEncoding(ticket)));
        url.setQuery(query);
        return url;
    }
};

// REST calls as JSON, with the answer's status and object.
class Rest {
public:
    // Keeps a reference to the service, so a Rest must not be used after its service is gone.
    explicit Rest(const LocalService &service) : m_service(service), m_transport(HttpTransport::live({service.ca()})) {}

    // An empty `body` sends a request without content, so this cannot be used to send an empty
    // JSON object. It waits for the answer, which makes the calls of a test run strictly one after
    // another.
    Answer call(const QByteArray &method, const QString &path, const char *token, const QJsonObject &body = {})
    {
        const HttpRequest request = body.isEmpty()
            ? m_service.request(method, path, token)
            : m_service.jsonRequest(method, path, token, QJsonDocument(body).toJson(QJsonDocument::Compact));
        const HttpResponse response = finish(m_transport->send(request), kBoundMs)->value();
        return {response.status, QJsonDocument::fromJson(response.body).object()};
    }

    // `title` may hold several lines: the first becomes the note's title and the others its
    // content, with "[ ] leite" turning into a task.
    void createNote(const QString &id, const QString &title)
    {
        const Answer created = call("POST", QStringLiteral("/notes"), kAnaToken,
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("color"), QStringLiteral("yellow")},
                {QStringLiteral("font"), QStringLiteral("system")}, {QStringLiteral("fontSize"), 15},
                {QStringLiteral("translucent"), false}});
        ASSERT_EQ(created.status, 201);
    }

    // Bruno becomes a member of Ana's note.
    void share(const QString &id)
    {
        // Membership takes two steps with two tokens: Ana invites by address, then Bruno accepts.
        // A failed assertion leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(call("POST", QStringLiteral("/notes/%1/members").arg(id), kAnaToken,
                      {{QStringLiteral("email"), QLatin1String(kBrunoEmail)}})
                      .status,
            200);
        ASSERT_EQ(call("POST", QStringLiteral("/invites/note/%1/accept").arg(id), kBrunoToken).status, 204);
    }

    Ticket ticket(const QString &noteId, const char *token)
    {
        // Checked with EXPECT, since ASSERT can be used only in functions that return nothing.
        // After a failure the ticket and address are empty unless the answer carried them.
        const Answer answer = call("POST", QStringLiteral("/notes/%1/ws-ticket").arg(noteId), token);
        EXPECT_EQ(answer.status, 200);
        return {answer.body.value(QStringLiteral("ticket")).toString(),
            QUrl(answer.body.value(QStringLiteral("wsUrl")).toString())};
    }

    // The hits of `GET search?q=<q>`.
    QJsonArray search(const QString &q, const char *token)
    {
        HttpRequest request = m_service.request("GET", QStringLiteral("/search"), token);
        QUrlQuery query;
        // QUrlQuery takes care of spaces and accents in `q`; the path given to the request stays
        // free of a query.
        query.addQueryItem(QStringLiteral("q"), q);
        request.url.setQuery(query);
        const HttpResponse response = finish(m_transport->send(request), kBoundMs)->value();
        return QJsonDocument::fromJson(response.body).object().value(QStringLiteral("results")).toArray();
    }

    // The note's task rows, in order.
    QJsonArray tasks(const QString &noteId, const char *token)
    {
        QJsonArray rows;
        // The service answers with the tasks of all the user's notes, so the rows of other notes
        // are left out here.
        for (const QJsonValue &row : call("GET", QStringLiteral("/tasks"), token).body.value(QStringLiteral("tasks")).toArray()) {
            if (row.toObject().value(QStringLiteral("noteId")).toString() == noteId) {
                rows.append(row);
            }
        }
        return rows;
    }

    QString preview(const QString &noteId)
    {
        // Reads the list of notes with Ana's token, so it works for notes she can see. A note that
        // is not in the list and one with no preview both give an empty string.
        const Answer notes = call("GET", QStringLiteral("/notes"), kAnaToken);
        for (const QJsonValue &note : notes.body.value(QStringLiteral("notes")).toArray()) {
            if (note.toObject().value(QStringLiteral("id")).toString() == noteId) {
                return note.toObject().value(QStringLiteral("preview")).toString();
            }
        }
        return {};
    }

private:
    const LocalService &m_service;
    std::unique_ptr<HttpTransport> m_transport;
};

// The socket trusts the service's development CA besides the system's.
void trustService(QWebSocket &socket, const LocalService &service)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Setting the list replaces the default one, so the system's certificates are put back in
    // along with the service's own.
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + QList<QSslCertificate>{service.ca()});
    socket.setSslConfiguration(tls);
}

// A bare websocket to a note's socket, to see how its handshake ends.
class RawSocket {
public:
    // The handlers are connected before open(), so no frame or close is missed. They hold `this`,
    // so the object has to stay where it was made.
    RawSocket(const LocalService &service, const QUrl &url, const QByteArray &authorization = {})
    {
        trustService(m_socket, service);
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray &) { ++frames; });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { closed = true; });
        QNetworkRequest request(url);
        if (!authorization.isEmpty()) {
            request.setRawHeader("Authorization", authorization);
        }
        // Opening only starts the handshake. Its outcome shows up in `frames` and `closed` while a
        // later wait runs the event loop.
        m_socket.open(request);
    }

    // Open and answered by the document side, or closed with a code.
    bool synced() { return waitUntil([this] { return frames > 0 || closed; }, kBoundMs) && frames > 0 && !closed; }
    // Waits first, because the code means something only once the socket has closed.
    int closeCode()
    {
        EXPECT_TRUE(waitUntil([this] { return closed; }, kBoundMs)) << "the socket stayed open";
        return m_socket.closeCode();
    }

    // Counts binary messages, the form in which the document side answers. A count above zero
    // tells an accepted socket from one that merely connected before being closed.
    int frames = 0;
    bool closed = false;

private:
    QWebSocket m_socket;
};

// The live events of a user, as the user socket "/me/ws" sends them.
class LiveEvents {
public:
    // This socket takes the bearer token in its handshake and needs no ticket, unlike those of the
    // notes.
    LiveEvents(const LocalService &service, const char *token)
    {
        trustService(m_socket, service);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
            [this](const QString &text) { events.push_back(QJsonDocument::fromJson(text.toUtf8()).object()); });
        QObject::connect(&m_socket, &QWebSocket::connected, [this] { open = true; });
        QNetworkRequest request(service.webSocketUrl(QStringLiteral("/me/ws")));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + token);
        m_socket.open(request);
    }

    // Looks through the events received so far and does not wait, so tests call it inside
    // waitUntil.
    bool hasTasksEventFor(const QString &noteId) const
    {
        return std::any_of(events.begin(), events.end(), [&](const QJsonObject &event) {
            return event.value(QStringLiteral("type")) == QLatin1String("tasks")
                && event.value(QStringLiteral("noteIds")).toArray().contains(noteId);
        });
    }

    // Tests wait for this before they change anything, since an event sent before the connection
    // stands would not be seen.
    bool open = false;
    // In order of arrival. A test may clear it to make sure that the next match is a new event.
    std::vector<QJsonObject> events;

private:
    QWebSocket m_socket;
};

// The page's own connection code in a node process (editor-web/testing),
// opened on the note as the host opens it: with the address and ticket of
// one ticket request.
class PageClient {
public:
    PageClient(Rest &rest, const QString &noteId, const char *token)
    {
        // One request supplies both halves: the address goes to the node process as an argument,
        // the ticket follows as the first message on its input.
        const Ticket ticket = rest.ticket(noteId, token);
        // Only the error output is forwarded to the test's own; the standard output stays readable
        // here and holds one JSON report per line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            // Takes whole lines only. A report that has arrived in part stays in the process's
            // buffer until its line break comes.
            while (m_process.canReadLine()) {
                lines.push_back(QJsonDocument::fromJson(m_process.readLine()).object());
            }
        });
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")),
            {QStringLiteral(VX_SOURCE_DIR "/editor-web/testing/collab-client.mjs"), ticket.wsUrl.toString(),
                QStringLiteral(VX_BINARY_DIR "/dev-cert/ca.crt")});
        // May be written at once, because QProcess keeps the data until the child has started.
        give(ticket);
    }
    ~PageClient()
    {
        // The end of its input is the child's signal to leave. If it does not do so in time it is
        // killed, and the second wait keeps the QProcess from being destroyed with a running
        // child.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(vx::test::slower(3000))) {
            m_process.kill();
            m_process.waitForFinished(vx::test::slower(3000));
        }
    }

    // Compact JSON contains no line breaks, so the one added here marks the end of the message.
    void send(const QJsonObject &message) { m_process.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n'); }
    void give(const Ticket &ticket) { send({{QStringLiteral("op"), QStringLiteral("ticket")}, {QStringLiteral("ticket"), ticket.ticket}}); }
    // Without `task` a plain line is appended, with it a task in that state. Both optional fields
    // are left out of the message when empty, instead of being sent as empty text.
    void append(const QString &text, const QString &task = {}, const QString &blockId = {})
    {
        QJsonObject message{{QStringLiteral("op"), QStringLiteral("append")}, {QStringLiteral("text"), text}};
        if (!task.isEmpty()) {
            message.insert(QStringLiteral("task"), task);
        }
        if (!blockId.isEmpty()) {
            message.insert(QStringLiteral("blockId"), blockId);
        }
        send(message);
    }
    // Gives the task item at `index` the id `id`, as the page gives blocks theirs.
    void setBlockId(int index, const QString &id)
    {
        send({{QStringLiteral("op"), QStringLiteral("blockId")}, {QStringLiteral("task"), index}, {QStringLiteral("id"), id}});
    }

    // The newest report with a preview.
    QJsonObject content() const
    {
        // Reports are added at the end, so the search runs backwards. Reports about something
        // else, such as a status, are skipped.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->contains(QStringLiteral("preview"))) {
                return *it;
            }
        }
        return {};
    }
    QString preview() const { return content().value(QStringLiteral("preview")).toString(); }
    // Sets the page's presence, as the page does with its user.
    void present(const QString &name, const QString &color)
    {
        send({{QStringLiteral("op"), QStringLiteral("present")},
              {QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("color"), color}}}});
    }
    // The newest value of `key` it reported; undefined when none.
    QJsonValue last(const QString &key) const
    {
        // Undefined differs from a reported null or 0, so a test can assert that something was not
        // reported at all, as it does with "closed".
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->contains(key)) {
                return it->value(key);
            }
        }
        return QJsonValue::Undefined;
    }
    // The people present, as "name color", sorted.
    QStringList peers() const
    {
        QStringList seen;
        for (const QJsonValue &peer : last(QStringLiteral("peers")).toArray()) {
            seen << peer[QStringLiteral("name")].toString() + QLatin1Char(' ') + peer[QStringLiteral("color")].toString();
        }
        // Peers may be reported in any order. Sorting lets tests compare with a fixed list, and
        // two peers with the same name and colour still count as two.
        seen.sort();
        return seen;
    }
    // A report without the key yields undefined and so does not match. Tests use this to tell a
    // second "online" or ticket request from the first.
    qsizetype count(const QString &key, const QJsonValue &value) const
    {
        return std::count_if(lines.begin(), lines.end(), [&](const QJsonObject &line) { return line.value(key) == value; });
    }
    std::string transcript() const
    {
        std::string text;
        for (const QJsonObject &line : lines) {
            text += QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + '\n';
        }
        return text;
    }
    bool waitFor(const std::function<bool()> &condition) { return waitUntil(condition, kBoundMs); }
    bool waitForPreview(const QString &preview)
    {
        return waitFor([&] { return this->preview() == preview; });
    }
    // Goes by the newest status, so an earlier "online" does not count once another status has
    // been reported.
    bool online() { return waitFor([this] { return lastStatus() == QLatin1String("online"); }); }
    QString lastStatus() const
    {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->contains(QStringLiteral("status"))) {
                return it->value(QStringLiteral("status")).toString();
            }
        }
        return {};
    }

    // Declared before the process, so it is destroyed after it and stays valid for the output
    // handler until the process is gone.
    std::vector<QJsonObject> lines;

private:
    QProcess m_process;
};

class CollabSocketTest : public ::testing::Test {
protected:
    // The wrapper makes SetUp() itself stop and fail when restart() does, since an assertion
    // leaves only the function it stands in.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(restart()); }

    // A service started afresh with `arguments`, in place of the one before.
    void restart(const QStringList &arguments = {})
    {
        // The old Rest refers to the old service and has to go before that service is replaced.
        // PageClients and sockets are not touched; tests that restart end theirs beforehand.
        rest.reset();
        service = LocalService::start(arguments);
        ASSERT_TRUE(service);
        rest = std::make_unique<Rest>(*service);
    }

    // Declared before `rest`, so at the end of a test the service outlives the Rest that refers to
    // it.
    std::unique_ptr<LocalService> service;
    std::unique_ptr<Rest> rest;
};

TEST_F(CollabSocketTest, HandshakesOpenOnlyWithAFreshTicketOfAMemberForThatNote)
{
    rest->createNote(QStringLiteral("a"), QStringLiteral("Nota A"));
    rest->createNote(QStringLiteral("b"), QStringLiteral("Nota B"));
    ASSERT_NO_FATAL_FAILURE(rest->share(QStringLiteral("a")));

    // `prepare` is called in the loop right before its socket is opened. Building the table
    // therefore takes no tickets and moves no clock.
    struct Case {
        const char *name;
        // Makes the socket's address (and the handshake's Authorization, if any).
        std::function<std::pair<QUrl, QByteArray>()> prepare;
        // 0: the socket opens and syncs.
        int closeCode;
    };
    const auto onA = [this](const char *token) { return rest->ticket(QStringLiteral("a"), token); };
    // The order counts. Bruno's membership is needed by the first case and removed by the last.
    // The clock is moved forward by two cases, which does not disturb the later ones because each
    // takes its own ticket afterwards.
    const std::vector<Case> cases{
        {"member's fresh ticket", [&] { return std::pair{onA(kBrunoToken).url(), QByteArray()}; }, 0},
        {"owner's ticket with the owner's own bearer",
            [&] { return std::pair{onA(kAnaToken).url(), QByteArray("Bearer ") + kAnaToken}; }, 0},
        {"ticket just short of its lifetime",
            [&] {
                const Ticket ticket = onA(kAnaToken);
                // 295 000 of 300 000 milliseconds are used up, which leaves five real seconds for
                // the handshake.
                service->advanceClock(kTicketLifetimeMs - 5000);
                return std::pair{ticket.url(), QByteArray()};
            },
            0},
        {"expired ticket",
            [&] {
                const Ticket ticket = onA(kAnaToken);
                // One millisecond past the lifetime, the smallest step over the limit.
                service->advanceClock(kTicketLifetimeMs + 1);
                return std::pair{ticket.url(), QByteArray()};
            },
            kNoteSocketRefused},
        {"ticket of note B on note A",
            [&] {
                Ticket ticket = rest->ticket(QStringLiteral("b"), kAnaToken);
                // The address is that of note A while the ticket was issued for B, so both halves
                // are genuine and only the pairing is wrong.
                ticket.wsUrl = onA(kAnaToken).wsUrl;
                return std::pair{ticket.url(), QByteArray()};
            },
            kNoteSocketRefused},
        {"ticket presented a second time",
            [&] {
                const Ticket ticket = onA(kAnaToken);
                RawSocket first(*service, ticket.url());
                // Waiting until the first socket has synced makes sure that the ticket has been
                // used. That socket is gone when this function returns, so it is the use that
                // counts and not an open connection.
                EXPECT_TRUE(first.synced());
                return std::pair{ticket.url(), QByteArray()};
            },
            kNoteSocketRefused},
        {"Ana's ticket with Bruno's bearer",
            [&] { return std::pair{onA(kAnaToken).url(), QByteArray("Bearer ") + kBrunoToken}; }, kNoteSocketRefused},
        {"no ticket", [&] { return std::pair{onA(kAnaToken).wsUrl, QByteArray()}; }, kNoteSocketRefused},
        {"made-up ticket",
            [&] {
                Ticket ticket = onA(kAnaToken);
                // Another first letter, whatever the issued one was.
                const QChar other = ticket.ticket.startsWith(QLatin1Char('x')) ? QLatin1Char('y') : QLatin1Char('x');
                ticket.ticket = other + ticket.ticket.mid(1);
                return std::pair{ticket.url(), QByteArray()};
            },
            kNoteSocketRefused},
        {"ticket presented first on another path",
            [&] {
                const Ticket ticket = onA(kAnaToken);
                QUrl elsewhere = ticket.url();
                elsewhere.setPath(elsewhere.path() + QStringLiteral("/extra"));
                RawSocket first(*service, elsewhere);
                // Even a refused attempt on another path spends the ticket. The wait for the close
                // ensures that this attempt is settled before the ticket goes to its proper path.
                EXPECT_EQ(first.closeCode(), kNoteSocketRefused);
                return std::pair{ticket.url(), QByteArray()};
            },
            kNoteSocketRefused},
        {"holder removed from the note before using it",
            [&] {
                // The ticket is taken while Bruno is still a member. It is valid in itself, hence
                // 4403 and not 4401.
                const Ticket ticket = onA(kBrunoToken);
                EXPECT_EQ(rest->call("DELETE", QStringLiteral("/notes/a/members/%1").arg(QLatin1String(kBrunoId)), kAnaToken).status, 200);
                return std::pair{ticket.url(), QByteArray()};
            },
            kNotAMember},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto [url, authorization] = testCase.prepare();
        RawSocket socket(*service, url, authorization);
        if (testCase.closeCode == 0) {
            EXPECT_TRUE(socket.synced());
        } else {
            EXPECT_EQ(socket.closeCode(), testCase.closeCode);
            // The close code alone would not show whether part of the document had been sent
            // before the refusal.
            EXPECT_EQ(socket.frames, 0);
        }
    }
}

TEST_F(CollabSocketTest, RemovingAMemberClosesTheirOpenSocketsOnly)
{
    rest->createNote(QStringLiteral("n"), QStringLiteral("Compartilhada"));
    ASSERT_NO_FATAL_FAILURE(rest->share(QStringLiteral("n")));
    RawSocket bruno(*service, rest->ticket(QStringLiteral("n"), kBrunoToken).url());
    RawSocket ana(*service, rest->ticket(QStringLiteral("n"), kAnaToken).url());
    // Both sockets have to be past their handshake before the removal, or the test would be about
    // a refused ticket instead of an open connection.
    ASSERT_TRUE(bruno.synced());
    ASSERT_TRUE(ana.synced());

    ASSERT_EQ(rest->call("DELETE", QStringLiteral("/notes/n/members/%1").arg(QLatin1String(kBrunoId)), kAnaToken).status, 200);

    EXPECT_EQ(bruno.closeCode(), kNotAMember);
    EXPECT_FALSE(ana.closed);
}

TEST_F(CollabSocketTest, TwoPagesConvergeAndTheirTextBecomesThePreviewAndTasks)
{
    rest->createNote(QStringLiteral("n"), QStringLiteral("Compras"));
    ASSERT_NO_FATAL_FAILURE(rest->share(QStringLiteral("n")));
    // Bruno's event socket stands before the first change, so that the event about the tasks
    // cannot pass before he listens.
    LiveEvents brunosEvents(*service, kBrunoToken);
    ASSERT_TRUE(waitUntil([&] { return brunosEvents.open; }, kBoundMs));
    PageClient ana(*rest, QStringLiteral("n"), kAnaToken);
    PageClient bruno(*rest, QStringLiteral("n"), kBrunoToken);
    ASSERT_TRUE(ana.online());
    ASSERT_TRUE(bruno.online());
    // A note created with a title alone has that title as its whole content.
    EXPECT_EQ(ana.preview(), QStringLiteral("Compras"));

    ana.append(QStringLiteral("leite"), QStringLiteral("todo"));
    bruno.append(QStringLiteral("pão"), QStringLiteral("done"));

    // Both orders of the two appends are possible; both pages and the
    // service end with the same one.
    ASSERT_TRUE(ana.waitFor([&] { return ana.preview().count(QLatin1Char('\n')) == 2 && ana.preview() == bruno.preview(); }))
        << ana.preview().toStdString() << " / " << bruno.preview().toStdString();
    // The text is taken from a page and not written out, because either of the two lines may come
    // first.
    const QString converged = ana.preview();
    EXPECT_TRUE(converged.contains(QStringLiteral("[ ] leite")) && converged.contains(QStringLiteral("[x] pão")));
    // The service derives its preview from the document after the pages have changed it, so this
    // is waited for.
    ASSERT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == converged; }, kBoundMs));
    QStringList states;
    for (const QJsonValue &row : rest->tasks(QStringLiteral("n"), kBrunoToken)) {
        states << row.toObject().value(QStringLiteral("text")).toString() + QLatin1Char(':')
                + row.toObject().value(QStringLiteral("state")).toString();
    }
    states.sort();
    EXPECT_EQ(states, (QStringList{QStringLiteral("leite:todo"), QStringLiteral("pão:done")}));
    EXPECT_TRUE(waitUntil([&] { return brunosEvents.hasTasksEventFor(QStringLiteral("n")); }, kBoundMs));
}

TEST_F(CollabSocketTest, ABoardsDocumentIsRelayedAndKeptButNeverBecomesItsPreview)
{
    rest->createNote(QStringLiteral("host"), QStringLiteral("Com quadro"));
    // Creates the board under the host note, with the id chosen here. A ticket for it is then
    // taken like that of a note.
    ASSERT_EQ(rest->call("POST", QStringLiteral("/notes/host/canvas"), kAnaToken, {{QStringLiteral("id"), QStringLiteral("board")}}).status, 204);
    PageClient first(*rest, QStringLiteral("board"), kAnaToken);
    ASSERT_TRUE(first.online());
    first.append(QStringLiteral("no quadro"));

    PageClient second(*rest, QStringLiteral("board"), kAnaToken);
    ASSERT_TRUE(second.online());
    // The second page can have the text only through the service. Once it shows, the service has
    // the document, and the empty preview checked next is not just a late one.
    EXPECT_TRUE(second.waitForPreview(QStringLiteral("no quadro")));
    EXPECT_EQ(rest->preview(QStringLiteral("board")), QString());
}

TEST_F(CollabSocketTest, ContentChangedThroughRestReachesAnOpenPage)
{
    // The two task lines in the title become the tasks whose attributes are compared below.
    rest->createNote(QStringLiteral("n"), QStringLiteral("Compras\n[ ] leite\n[ ] pão"));
    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    ASSERT_TRUE(page.waitForPreview(QStringLiteral("Compras\n[ ] leite\n[ ] pão")));
    // Reads the id from the service when the change is made, so the cases do not depend on ids
    // known in advance.
    const auto blockOf = [&](int index) {
        return rest->tasks(QStringLiteral("n"), kAnaToken).at(index).toObject().value(QStringLiteral("blockId")).toString();
    };

    struct Case {
        const char *name;
        std::function<void()> change;
        QString preview;
        // The task attributes the page's document holds afterwards.
        QJsonArray tasks;
    };
    // Builds all three attributes, with null for those not set. The comparison covers whole
    // objects, so a missing key would be a difference.
    const auto task = [](const char *status, const QJsonValue &due = QJsonValue::Null) {
        return QJsonObject{{QStringLiteral("status"), QLatin1String(status)}, {QStringLiteral("due"), due},
            {QStringLiteral("assignee"), QJsonValue::Null}};
    };
    // Each case starts from what the one before left behind: the new title stays in the later
    // previews and the second task stays done. They cannot be reordered or run singly without
    // changing the expected values.
    const std::vector<Case> cases{
        {"title renamed",
            [&] {
                EXPECT_EQ(rest->call("PUT", QStringLiteral("/notes/n/title"), kAnaToken, {{QStringLiteral("title"), QStringLiteral("Mercado")}}).status, 204);
            },
            QStringLiteral("Mercado\n[ ] leite\n[ ] pão"), QJsonArray{task("todo"), task("todo")}},
        {"task marked done",
            [&] {
                EXPECT_EQ(rest->call("PATCH", QStringLiteral("/notes/n/tasks/%1").arg(blockOf(1)), kAnaToken, {{QStringLiteral("state"), QStringLiteral("done")}}).status, 200);
            },
            QStringLiteral("Mercado\n[ ] leite\n[x] pão"), QJsonArray{task("todo"), task("done")}},
        {"task given a due date",
            [&] {
                // REST takes the due date as an object with a "date" field, while the page's
                // document holds the bare text of the date.
                EXPECT_EQ(rest->call("PATCH", QStringLiteral("/notes/n/tasks/%1").arg(blockOf(0)), kAnaToken,
                              {{QStringLiteral("due"), QJsonObject{{QStringLiteral("date"), QStringLiteral("2026-12-24")}}}})
                              .status,
                    200);
            },
            QStringLiteral("Mercado\n[ ] leite\n[x] pão"), QJsonArray{task("todo", QStringLiteral("2026-12-24")), task("done")}},
        {"content set by the test control",
            [&] { service->setContent(QStringLiteral("n"), QStringLiteral("Outra coisa\n[/] café")); },
            QStringLiteral("Outra coisa\n[/] café"), QJsonArray{task("doing")}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.change();
        EXPECT_TRUE(page.waitFor([&] {
            // The preview alone is not enough: a due date leaves the text as it was, so that case
            // can be seen only in the task attributes.
            return page.preview() == testCase.preview && page.content().value(QStringLiteral("tasks")).toArray() == testCase.tasks;
        })) << QJsonDocument(page.content()).toJson().toStdString();
        // Read once, without waiting: when the page shows the change, REST has to show it as well.
        EXPECT_EQ(rest->preview(QStringLiteral("n")), testCase.preview);
    }
}

TEST_F(CollabSocketTest, DocumentsOutliveRestartsAndTakeInWhatChangedWhileTheyWereAway)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The same data file serves all three runs, which is what ties them together.
    const QStringList arguments{QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))};
    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    rest->createNote(QStringLiteral("n"), QStringLiteral("Diário"));
    {
        PageClient page(*rest, QStringLiteral("n"), kAnaToken);
        ASSERT_TRUE(page.online());
        page.append(QStringLiteral("escrito antes"));
        // Waits for the service and not for the page, so the line is known to have arrived before
        // the page is closed at the end of this block.
        ASSERT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == QStringLiteral("Diário\nescrito antes"); }, kBoundMs));
    }
    // A run without the document process: the title changes through REST only.
    ASSERT_NO_FATAL_FAILURE(restart(arguments + QStringList{QStringLiteral("--documents"), QStringLiteral("/nonexistent/documents.mjs")}));
    // With no file at the given path there is no document process to take in the new title, so the
    // stored document still begins with "Diário".
    ASSERT_EQ(rest->call("PUT", QStringLiteral("/notes/n/title"), kAnaToken, {{QStringLiteral("title"), QStringLiteral("Diário novo")}}).status, 204);

    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    // The document supplies the second line and the title changed in its absence supplies the
    // first. Taking just one of the two sources would lose a change.
    EXPECT_TRUE(page.waitForPreview(QStringLiteral("Diário novo\nescrito antes"))) << page.transcript();
    EXPECT_EQ(rest->preview(QStringLiteral("n")), QStringLiteral("Diário novo\nescrito antes"));
}

TEST_F(CollabSocketTest, ACrashOfTheServiceAfterAPauseLosesNothingThePagesSent)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QStringList arguments{QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))};
    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    rest->createNote(QStringLiteral("n"), QStringLiteral("Diário"));

    // Three bursts of typing, each followed by its pause: the first is kept
    // as the document's state, the others as updates after it.
    QStringList lines{QStringLiteral("Diário")};
    {
        PageClient page(*rest, QStringLiteral("n"), kAnaToken);
        ASSERT_TRUE(page.online());
        for (int burst = 0; burst < 3; ++burst) {
            for (int i = 0; i < 10; ++i) {
                lines.append(QStringLiteral("linha %1.%2").arg(burst).arg(i));
                page.append(lines.constLast());
            }
            const QString expected = lines.join(u'\n');
            // This wait is the pause after a burst: the next one starts only when the service
            // shows all the lines so far.
            ASSERT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == expected; }, kBoundMs))
                << rest->preview(QStringLiteral("n")).toStdString();
        }
    }
    // SIGKILL gives the service no chance to save on its way out, so only what it has already
    // stored can come back.
    ASSERT_EQ(::kill(static_cast<pid_t>(service->processId()), SIGKILL), 0);
    ASSERT_NO_FATAL_FAILURE(restart(arguments));

    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    EXPECT_TRUE(page.waitForPreview(lines.join(u'\n'))) << page.transcript();
}

// The note's record in the data file, as last written.
QJsonObject storedNote(const QString &dataFile, const QString &noteId)
{
    // A file that cannot be opened, one that does not parse and a note that is not in it all give
    // an empty object. That lets tests poll while the service is still writing.
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QJsonValue &note : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("notes")).toArray()) {
        if (note.toObject().value(QStringLiteral("id")).toString() == noteId) {
            return note.toObject();
        }
    }
    return {};
}

TEST_F(CollabSocketTest, ACrashBetweenStoringADocumentAndTheDataFileKeepsTheDocumentsText)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataFile = data.filePath(QStringLiteral("service.json"));
    const QStringList arguments{QStringLiteral("--data"), dataFile};
    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    rest->createNote(QStringLiteral("n"), QStringLiteral("Diário"));

    // The data file's bytes from before the second line, to be written back after the crash.
    QByteArray earlier;
    {
        PageClient page(*rest, QStringLiteral("n"), kAnaToken);
        ASSERT_TRUE(page.online());
        page.append(QStringLiteral("primeira"));
        // Asks the file itself and not REST, which can be ahead of it. The bytes saved next have
        // to contain the first line.
        ASSERT_TRUE(waitUntil([&] {
            return storedNote(dataFile, QStringLiteral("n")).value(QStringLiteral("preview")).toString()
                == QStringLiteral("Diário\nprimeira");
        }, kBoundMs));
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        earlier = file.readAll();
        page.append(QStringLiteral("segunda"));
        // REST shows the second line here, so the service has received it before it is killed.
        ASSERT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == QStringLiteral("Diário\nprimeira\nsegunda"); },
                              kBoundMs));
    }
    // The document holds the second line; the data file is put back to what
    // it held before, as when the crash came before it was written again.
    ASSERT_EQ(::kill(static_cast<pid_t>(service->processId()), SIGKILL), 0);
    // Let go now, as its service no longer runs; restart() makes a new one.
    rest.reset();
    {
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The size is checked so that a short write does not pass for the earlier file.
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    ASSERT_NO_FATAL_FAILURE(restart(arguments));

    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    EXPECT_TRUE(page.waitForPreview(QStringLiteral("Diário\nprimeira\nsegunda"))) << page.transcript();
    // The service starts with the older preview from the data file and has to catch up with the
    // document, so this is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == QStringLiteral("Diário\nprimeira\nsegunda"); },
                          kBoundMs))
        << rest->preview(QStringLiteral("n")).toStdString();
}

TEST_F(CollabSocketTest, TasksAndSearchHitsCarryTheIdsTheDocumentGivesTheirBlocks)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataFile = data.filePath(QStringLiteral("service.json"));
    const QStringList arguments{QStringLiteral("--data"), dataFile};
    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    rest->createNote(QStringLiteral("n"), QStringLiteral("Compras\n[ ] pão"));
    // The ids in the order of the task rows, so comparing the list checks both the ids and their
    // order.
    const auto blockIds = [&] {
        QStringList ids;
        for (const QJsonValue &row : rest->tasks(QStringLiteral("n"), kAnaToken)) {
            ids << row.toObject().value(QStringLiteral("blockId")).toString();
        }
        return ids;
    };
    // The block of the first hit in this note, or an empty string when there is none; the search
    // may also return hits in other notes.
    const auto hitBlock = [&](const QString &q) {
        for (const QJsonValue &hit : rest->search(q, kAnaToken)) {
            if (hit.toObject().value(QStringLiteral("noteId")) == QLatin1String("n")) {
                return hit.toObject().value(QStringLiteral("blockId")).toString();
            }
        }
        return QString();
    };
    ASSERT_EQ(blockIds().size(), 1);
    // Makes sure that the id given below is not there already, or the later check for "y" would
    // prove nothing.
    ASSERT_NE(blockIds().first(), QStringLiteral("y"));

    LiveEvents events(*service, kAnaToken);
    ASSERT_TRUE(waitUntil([&] { return events.open; }, kBoundMs));
    {
        PageClient page(*rest, QStringLiteral("n"), kAnaToken);
        ASSERT_TRUE(page.online());
        // A line that comes with its id.
        page.append(QStringLiteral("leite"), QStringLiteral("todo"), QStringLiteral("x"));
        // The search reports the block by the id the page sent along, once the document's text has
        // reached the index.
        EXPECT_TRUE(waitUntil([&] { return hitBlock(QStringLiteral("leite")) == QStringLiteral("x"); }, kBoundMs))
            << hitBlock(QStringLiteral("leite")).toStdString();
        // An id given to a block later, the text unchanged.
        ASSERT_TRUE(waitUntil([&] { return events.hasTasksEventFor(QStringLiteral("n")); }, kBoundMs));
        // The event for the new line has arrived by now. Clearing the list means that the next one
        // found is a further event, for a change of an id alone.
        events.events.clear();
        // Index 0 is "pão", the task the note was created with; "leite" after it already has the
        // id "x".
        page.setBlockId(0, QStringLiteral("y"));
        EXPECT_TRUE(waitUntil([&] { return blockIds() == QStringList{QStringLiteral("y"), QStringLiteral("x")}; }, kBoundMs))
            << blockIds().join(u',').toStdString();
        EXPECT_TRUE(waitUntil([&] { return events.hasTasksEventFor(QStringLiteral("n")); }, kBoundMs));
        // The task is addressed by its new id, so the change can land only if the service resolves
        // "y" to the same block as the document does.
        ASSERT_EQ(rest->call("PATCH", QStringLiteral("/notes/n/tasks/y"), kAnaToken, {{QStringLiteral("state"), QStringLiteral("done")}})
                      .status,
            200);
        EXPECT_TRUE(page.waitForPreview(QStringLiteral("Compras\n[x] pão\n[ ] leite"))) << page.transcript();
    }

    // Tasks that lost their ids (a data file of before) take them again as
    // soon as a page opens the note's document.
    ASSERT_TRUE(waitUntil([&] { return storedNote(dataFile, QStringLiteral("n")).value(QStringLiteral("preview")).toString()
                                          == QStringLiteral("Compras\n[x] pão\n[ ] leite"); },
                          kBoundMs));
    // Stopped before the file is edited, so that the service does not write its own data over the
    // edit.
    service->stop();
    rest.reset();
    {
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray notes = root.value(QStringLiteral("notes")).toArray();
        // Qt's JSON arrays and objects are values: at() gives a copy. The changed task therefore
        // goes back into the task list, the list into its note, the note into the notes and those
        // into the root.
        for (qsizetype i = 0; i < notes.size(); ++i) {
            QJsonObject note = notes.at(i).toObject();
            QJsonArray tasks = note.value(QStringLiteral("tasks")).toArray();
            for (qsizetype t = 0; t < tasks.size(); ++t) {
                QJsonObject task = tasks.at(t).toObject();
                // Numbered per note, so the two tasks become "old-0" and "old-1".
                task.insert(QStringLiteral("blockId"), QStringLiteral("old-%1").arg(t));
                tasks.replace(t, task);
            }
            note.insert(QStringLiteral("tasks"), tasks);
            notes.replace(i, note);
        }
        root.insert(QStringLiteral("notes"), notes);
        // Opened again with truncation, since the new text may be shorter than the old one and
        // would leave a tail behind it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }
    ASSERT_NO_FATAL_FAILURE(restart(arguments));
    // Before a page opens the document, the service reports what the data file says. This shows
    // that the edit took effect and that the ids below come from the document.
    ASSERT_EQ(blockIds(), (QStringList{QStringLiteral("old-0"), QStringLiteral("old-1")}));
    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    EXPECT_TRUE(waitUntil([&] { return blockIds() == QStringList{QStringLiteral("y"), QStringLiteral("x")}; }, kBoundMs))
        << blockIds().join(u',').toStdString();
    EXPECT_EQ(hitBlock(QStringLiteral("leite")), QStringLiteral("x"));
}

TEST_F(CollabSocketTest, AHostileOrBrokenPeerIsShutOutAndHonestPagesStillConverge)
{
    struct Case {
        const char *name;
        // What Bruno's page sends, past the page's own checks.
        QJsonObject act;
        // Bruno's socket is closed with it.
        int closeCode;
    };
    // Builds the message for the node process. Without a key it holds the operation alone, as for
    // the cut-short update.
    const auto act = [](const char *op, const char *key = nullptr, const QJsonValue &value = {}) {
        QJsonObject object{{QStringLiteral("op"), QLatin1String(op)}};
        if (key) {
            object.insert(QLatin1String(key), value);
        }
        return object;
    };
    const std::vector<Case> cases{
        {"a bare text at the top of the document", act("bareText", "text", QStringLiteral("solto")), kUnsupportedData},
        {"lists nested a thousand deep", act("nest", "levels", 1000), kUnsupportedData},
        {"an update cut short", act("truncated"), kProtocolError},
        {"a 20 MB frame", act("bigFrame", "bytes", 20 * 1024 * 1024), kTooMuchData},
    };
    int index = 0;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A note for each case, n0 to n3, so what one case leaves behind cannot show up in the
        // next.
        const QString id = QStringLiteral("n%1").arg(index++);
        rest->createNote(id, QStringLiteral("Mudança"));
        ASSERT_NO_FATAL_FAILURE(rest->share(id));
        PageClient ana(*rest, id, kAnaToken);
        PageClient bruno(*rest, id, kBrunoToken);
        ASSERT_TRUE(ana.online());
        ASSERT_TRUE(bruno.online());

        bruno.send(row.act);
        // The page reports the code with which its socket was closed, so the test sees the reason
        // and not just that it ended.
        EXPECT_TRUE(bruno.waitFor([&] { return bruno.last(QStringLiteral("closed")).toInt() == row.closeCode; }))
            << bruno.transcript();
        // Nothing of it reached the note, and only Bruno's socket closed.
        EXPECT_EQ(rest->preview(id), QStringLiteral("Mudança"));
        EXPECT_EQ(ana.preview(), QStringLiteral("Mudança"));
        // No report with "closed" at all, which is stronger than an absence of a particular code.
        EXPECT_TRUE(ana.last(QStringLiteral("closed")).isUndefined()) << ana.transcript();

        // A rename through REST still lands in the document and the page.
        EXPECT_EQ(rest->call("PUT", QStringLiteral("/notes/%1/title").arg(id), kAnaToken,
                             {{QStringLiteral("title"), QStringLiteral("Mudança de casa")}})
                      .status,
                  204);
        EXPECT_TRUE(ana.waitForPreview(QStringLiteral("Mudança de casa"))) << ana.transcript();

        // An honest page joining now converges with the one that stayed.
        PageClient honest(*rest, id, kBrunoToken);
        // Joins with Bruno's own token: the close ended one connection but not his membership, so
        // a new ticket still works for him.
        ASSERT_TRUE(honest.online());
        honest.append(QStringLiteral("caixas"));
        const QString converged = QStringLiteral("Mudança de casa\ncaixas");
        EXPECT_TRUE(ana.waitForPreview(converged)) << ana.transcript();
        EXPECT_TRUE(honest.waitForPreview(converged)) << honest.transcript();
        // The service's own view has to agree with the two pages, which shows that its document is
        // still usable after the refused update.
        EXPECT_TRUE(waitUntil([&] { return rest->preview(id) == converged; }, kBoundMs)) << rest->preview(id).toStdString();
    }
}

TEST_F(CollabSocketTest, PresenceCarriesTheAccountsNameAndColourWhateverAPeerClaims)
{
    rest->createNote(QStringLiteral("n"), QStringLiteral("Presença"));
    ASSERT_NO_FATAL_FAILURE(rest->share(QStringLiteral("n")));
    PageClient ana(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(ana.online());
    // The colour given here is not the one expected below. The service is to put the account's
    // colour in its place.
    ana.present(QStringLiteral("Ana Souza"), QStringLiteral("#000000"));
    PageClient bruno(*rest, QStringLiteral("n"), kBrunoToken);
    ASSERT_TRUE(bruno.online());
    // Waits until Ana's presence has reached Bruno, so there is something to erase when he sends
    // the states below.
    ASSERT_TRUE(bruno.waitFor([&] { return !bruno.peers().isEmpty(); })) << bruno.transcript();

    // Read as a 64-bit integer, so large client ids are not limited to the range of an int.
    const qint64 anasClient = ana.last(QStringLiteral("clientId")).toInteger();
    const QJsonObject hostile{{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana Souza")},
                                                                   {QStringLiteral("color"), QStringLiteral("red;background:url(https://x.example/)")}}},
                              {QStringLiteral("cursor"), QJsonValue::Null}};
    // Sends a presence state under a client id of the caller's choosing; a null state stands for
    // leaving.
    const auto presenceAs = [&](qint64 clientId, const QJsonValue &state) {
        bruno.send({{QStringLiteral("op"), QStringLiteral("presenceAs")}, {QStringLiteral("clientId"), clientId},
                    {QStringLiteral("state"), state}});
    };
    // Bruno erases Ana's presence, takes over her client id, and shows up
    // as Ana with a colour that would style other pages.
    presenceAs(anasClient, QJsonValue::Null);
    presenceAs(anasClient, hostile);
    // A third identity, besides Ana's and Bruno's own, claimed with the same false name.
    presenceAs(777, hostile);

    // Joins after the false states were sent, so it shows what the service hands to a newcomer.
    PageClient viewer(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(viewer.online());
    // Names and colours come from the accounts, in the sorted order that peers() returns. Two
    // entries and no more: the state sent as 777 has to appear as Bruno's or not at all, and the
    // viewer has set no presence.
    const QStringList expected{QStringLiteral("Ana Souza ") + vx::Peer::cursorColor(QLatin1String(kAnaId)),
                               QStringLiteral("Bruno Lima ") + vx::Peer::cursorColor(QLatin1String(kBrunoId))};
    EXPECT_TRUE(viewer.waitFor([&] { return viewer.peers() == expected; })) << viewer.peers().join(", ").toStdString();
    // Her own page does not list Ana herself, so just Bruno is left.
    EXPECT_TRUE(ana.waitFor([&] { return ana.peers() == QStringList{expected.at(1)}; })) << ana.peers().join(", ").toStdString();
    EXPECT_TRUE(ana.last(QStringLiteral("closed")).isUndefined());

    // Text still passes between the pages after all this, so the false presence has not cost Ana
    // her connection.
    viewer.append(QStringLiteral("visto"));
    EXPECT_TRUE(ana.waitForPreview(QStringLiteral("Presença\nvisto"))) << ana.transcript();
}

TEST_F(CollabSocketTest, SigningOutSpendsTheTokensTicketsAndClosesItsSockets)
{
    rest->createNote(QStringLiteral("n"), QStringLiteral("Sessão"));
    ASSERT_NO_FATAL_FAILURE(rest->share(QStringLiteral("n")));
    PageClient ana(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(ana.online());
    // One of Bruno's sockets is open at the time he signs out, and one further ticket is still
    // unused. The two are expected to end the same way.
    RawSocket open(*service, rest->ticket(QStringLiteral("n"), kBrunoToken).url());
    ASSERT_TRUE(open.synced());
    // Taken before signing out and well within its lifetime, so a refusal later can only come from
    // the ended session.
    const Ticket unused = rest->ticket(QStringLiteral("n"), kBrunoToken);

    ASSERT_EQ(rest->call("POST", QStringLiteral("/auth/logout"), kBrunoToken).status, 204);
    EXPECT_EQ(open.closeCode(), kNoteSocketRefused);
    RawSocket late(*service, unused.url());
    EXPECT_EQ(late.closeCode(), kNoteSocketRefused);
    // The refused socket received nothing of the document before it was closed.
    EXPECT_EQ(late.frames, 0);

    // Ana's page is left alone and still converges with a new one.
    PageClient other(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(other.online());
    other.append(QStringLiteral("depois"));
    EXPECT_TRUE(ana.waitForPreview(QStringLiteral("Sessão\ndepois"))) << ana.transcript();
    EXPECT_TRUE(ana.last(QStringLiteral("closed")).isUndefined());
}

// The node child of the running service.
qint64 documentProcessOf(qint64 servicePid)
{
    // Linux lists the ids of a thread's child processes here, separated by spaces. Both places in
    // the path take the same number, as a process's main thread has the process's id.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(servicePid));
    // Returns 0 when the list cannot be read, and also when it is empty, because empty text
    // converts to 0. The caller checks for that.
    if (!children.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The first child is taken: "4321 4330 " gives 4321.
    return children.readAll().trimmed().split(' ').value(0).toLongLong();
}

TEST_F(CollabSocketTest, AnEndedDocumentProcessIsStartedAgainAndPagesResync)
{
    rest->createNote(QStringLiteral("n"), QStringLiteral("Antes"));
    PageClient page(*rest, QStringLiteral("n"), kAnaToken);
    ASSERT_TRUE(page.online());
    page.append(QStringLiteral("guardado"));
    // The text is with the service before the document process ends, so it has to be there again
    // once a new process has started.
    ASSERT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == QStringLiteral("Antes\nguardado"); }, kBoundMs));

    const qint64 child = documentProcessOf(service->processId());
    // An id of 0 would make the kill below signal the test's own process group.
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(child), SIGKILL), 0);

    // The page is told to reconnect; its used ticket is refused and it asks
    // for a new one (its first request came at its start).
    ASSERT_TRUE(page.waitFor([&] { return page.count(QStringLiteral("needTicket"), true) == 2; })) << page.transcript();
    // The page does not fetch tickets itself; the test plays the host's part and answers its
    // second request.
    page.give(rest->ticket(QStringLiteral("n"), kAnaToken));
    // Counts the reports, because the first "online" from before the crash is still in the list.
    ASSERT_TRUE(page.waitFor([&] { return page.count(QStringLiteral("status"), QStringLiteral("online")) == 2; })) << page.transcript();
    page.append(QStringLiteral("depois"));
    // The old line and the new one together show that the restarted process loaded the stored
    // document and did not begin with an empty one.
    EXPECT_TRUE(waitUntil([&] { return rest->preview(QStringLiteral("n")) == QStringLiteral("Antes\nguardado\ndepois"); }, kBoundMs))
        << rest->preview(QStringLiteral("n")).toStdString();
}

TEST_F(CollabSocketTest, WithoutTheDocumentProcessNoteSocketsAreRefusedAndTheRestWorks)
{
    // No file exists at this path, so the service runs without a document process from the start.
    ASSERT_NO_FATAL_FAILURE(restart({QStringLiteral("--documents"), QStringLiteral("/nonexistent/documents.mjs")}));
    rest->createNote(QStringLiteral("n"), QStringLiteral("Sem documentos"));
    RawSocket socket(*service, rest->ticket(QStringLiteral("n"), kAnaToken).url());
    // False both for a socket that is closed and for one that receives no document data within the
    // bound.
    EXPECT_FALSE(socket.synced());
    EXPECT_EQ(rest->call("PUT", QStringLiteral("/notes/n/title"), kAnaToken, {{QStringLiteral("title"), QStringLiteral("Ainda")}}).status, 204);
    // With no document to derive it from, the preview follows the title set through REST directly.
    EXPECT_EQ(rest->preview(QStringLiteral("n")), QStringLiteral("Ainda"));
}

} // namespace
} // namespace vx::e2e
