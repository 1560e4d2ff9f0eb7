// Live collaboration end to end: real editor pages, each with its own host,
// machine and ticket, on one note of the stand-in service.

#include "local_service.h"
#include "note_page.h"
#include "service_client.h"
#include "wait.h"

#include "editor/editor_scheme.h"
#include "platform/websocket_transport.h"
#include "service/note_event.h"
#include "service/user_socket.h"
#include "support/before_application.h"

#include <QJsonDocument>
#include <QProcess>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Qt needs custom URL schemes registered and WebEngine initialised before the application object
// exists, so both go through BeforeApplication and not through the fixture.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// Real pages, a real render process and a real service: bounded real waits.
constexpr int kSyncBoundMs = 20000;
// Long enough for the ticket keeper's and the socket's back-off to come
// round once the service is back.
constexpr int kReconnectBoundMs = 60000;

const Peer kAna{QStringLiteral("Ana Souza"), QStringLiteral("#1F5FBF")};
const Peer kBruno{QStringLiteral("Bruno Lima"), QStringLiteral("#B4441B")};

// Whether the characters of `part` appear in `text` in their order.
bool inOrder(const QString &text, const QString &part)
{
    // `at` is the place just after the last match. For text "a1b2" and part "ab", a is found at 0,
    // the search goes on from 1 and b is found at 2. A doubled character needs two occurrences,
    // and an empty part is always in order.
    qsizetype at = 0;
    for (const QChar ch : part) {
        at = text.indexOf(ch, at);
        if (at < 0) {
            return false;
        }
        ++at;
    }
    return true;
}

// Gives each test its own service and one note titled "Mudança", created by Ana and joined by
// Bruno through an accepted invite. Tests open pages on it with open(), and read the service's
// side with current() and servicePreview().
class Collaboration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service's data file lies in the fixture's temporary directory, so no test sees
        // another's notes.
        service = LocalService::start({QStringLiteral("--data"), data.filePath(QStringLiteral("service.json"))});
        // A fatal failure here makes gtest skip the test body, while TearDown still runs, with no
        // pages to clear.
        ASSERT_TRUE(service);
        trustService(*service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
        note = awaited(ana->createNote(newNote(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                               QStringLiteral("Mudança"))));
        awaited(ana->invite(note.id, QString::fromLatin1(kBrunoEmail)));
        // The order matters: Bruno can only answer an invite that Ana has sent, and the tests open
        // pages with his token on this note.
        awaited(bruno->answerInvite(InviteKind::note, note.id, true));
        // The copy from createNote predates the invite and its answer, so the pages are built from
        // one read back afterwards.
        note = current();
    }

    // The note as the service has it now.
    Note current()
    {
        for (const Note &held : awaited(ana->notes())) {
            if (held.id == note.id) {
                return held;
            }
        }
        // A function that returns a value cannot use a fatal assertion, so the test is marked
        // failed and goes on with the last copy known.
        ADD_FAILURE() << "the service lost the note";
        return note;
    }

    void TearDown() override
    {
        // The pages were built from the service, the engine and the machines, so they are
        // destroyed while all of those still exist.
        pages.clear();
    }

    // Opens the note on `machine` as the user of `token`, and waits until the
    // page is on the note's socket.
    NotePage &open(Machine &machine, const char *token, const Peer &me)
    {
        // Held by pointer, so the reference returned for one page stays valid when opening the
        // next makes the vector grow.
        pages.push_back(std::make_unique<NotePage>(*service, engine, machine, token, me, note));
        NotePage &page = *pages.back();
        // These checks are not fatal, as the function must return a page. A test whose page never
        // came online is marked failed but still runs on.
        EXPECT_TRUE(page.waitReady()) << "the page never said ready";
        EXPECT_TRUE(waitUntil([&] { return page.status() == QStringLiteral("online"); }, kSyncBoundMs))
            << "the page never came online: " << page.status().toStdString();
        return page;
    }

    QString servicePreview() { return current().preview; }

    QTemporaryDir data;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::shared_ptr<APIClient> bruno;
    Note note;
    QQmlEngine engine;
    Machine anaLaptop{kAnaId};
    Machine brunoLaptop{kBrunoId};
    // Declared last, so that even without TearDown the pages would be destroyed before the
    // machines, the engine and the service.
    std::vector<std::unique_ptr<NotePage>> pages;
};

TEST_F(Collaboration, TwoPagesConvergeAfterConcurrentTypingInTheSameParagraph)
{
    NotePage &first = open(anaLaptop, kAnaToken, kAna);
    NotePage &second = open(brunoLaptop, kBrunoToken, kBruno);
    // One edit crosses over first, which shows that the pages are linked before the concurrent
    // typing begins.
    first.typeAtEnd(QStringLiteral(" — caixas"));
    ASSERT_TRUE(waitUntil([&] { return second.text().contains(QStringLiteral("caixas")); }, kSyncBoundMs))
        << second.text().toStdString();

    // Both write at the end of the same paragraph at once, neither waiting
    // for the other's keys.
    const QString fromAna = QStringLiteral("abcdefgh");
    const QString fromBruno = QStringLiteral("12345678");
    // Each round gives one character to each page, a and 1, then b and 2, without waiting in
    // between, so the edits can cross on their way.
    for (qsizetype i = 0; i < fromAna.size(); ++i) {
        first.runAtParagraphEnd(fromAna.mid(i, 1));
        second.runAtParagraphEnd(fromBruno.mid(i, 1));
    }
    QString seenFirst;
    QString seenSecond;
    const bool converged = waitUntil(
        [&] {
            // Kept outside the lambda so that a failure prints the very texts that were compared
            // last.
            seenFirst = first.text();
            seenSecond = second.text();
            // How the two runs interleave is left open: "a1b2…" and "abcdefgh12345678" both pass,
            // while a lost or reordered key fails. Checking the first text is enough, since the
            // second must equal it.
            return seenFirst == seenSecond && inOrder(seenFirst, fromAna) && inOrder(seenFirst, fromBruno);
        },
        kSyncBoundMs);
    EXPECT_TRUE(converged) << seenFirst.toStdString() << " | " << seenSecond.toStdString();
    EXPECT_EQ(seenFirst.count(QLatin1Char('\n')), 0) << "one paragraph, as typed";
    // Pages that agree with each other are not enough: the service must also arrive at the same
    // preview.
    EXPECT_TRUE(waitUntil([&] { return servicePreview() == first.preview(); }, kSyncBoundMs))
        << servicePreview().toStdString() << " | " << first.preview().toStdString();
}

TEST_F(Collaboration, AnEditMadeWhileTheServiceIsStoppedSurvivesAReloadAndReachesTheOtherPage)
{
    NotePage &writer = open(anaLaptop, kAnaToken, kAna);
    NotePage &reader = open(brunoLaptop, kBrunoToken, kBruno);

    service->stop();
    // Typing waits for the page to notice the loss, so the edit is made with no connection and
    // cannot slip out beforehand.
    ASSERT_TRUE(waitUntil([&] { return writer.status() == QStringLiteral("offline"); }, kSyncBoundMs));
    writer.typeAtEnd(QStringLiteral(" sem rede"));
    // The page must have reported the text before it is closed, or the reopening below could come
    // ahead of the edit.
    ASSERT_TRUE(writer.waitForPreview([](const QString &text) { return text.contains(QStringLiteral("sem rede")); }));

    // Closed and opened again with the service still away: the text comes
    // from the page's own copy.
    writer.reopen();
    ASSERT_TRUE(writer.waitReady());
    EXPECT_TRUE(writer.waitForPreview([](const QString &text) { return text.contains(QStringLiteral("sem rede")); }))
        << writer.preview().toStdString();
    EXPECT_TRUE(writer.text().contains(QStringLiteral("sem rede"))) << writer.text().toStdString();
    // Shows that the text above did not come over a connection.
    EXPECT_NE(writer.status(), QStringLiteral("online"));

    ASSERT_TRUE(service->restart());
    // The longer bound covers both pages, as the writer has to reconnect to send the edit and the
    // reader to receive it.
    EXPECT_TRUE(waitUntil([&] { return reader.text().contains(QStringLiteral("sem rede")); }, kReconnectBoundMs))
        << reader.text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return servicePreview().contains(QStringLiteral("sem rede")); }, kSyncBoundMs));
}

TEST_F(Collaboration, ATitleRenamedThroughTheServiceAppearsInAnOpenPage)
{
    NotePage &page = open(anaLaptop, kAnaToken, kAna);
    page.evaluate(QStringLiteral("document.querySelector('.vx-doc').editor.chain().focus('end').insertContent("
                                 "{ type: 'paragraph', content: [{ type: 'text', text: 'levar as plantas' }] }).run()"));
    // The rename waits until the service holds the second paragraph, so that it is applied to a
    // note with a body it must keep.
    ASSERT_TRUE(waitUntil([&] { return servicePreview() == QStringLiteral("Mudança\nlevar as plantas"); }, kSyncBoundMs))
        << servicePreview().toStdString();
    awaited(bruno->setTitle(note.id, QStringLiteral("Mudança de casa")));
    QString seen;
    EXPECT_TRUE(waitUntil(
        [&] {
            seen = page.text();
            // The newline in the prefix makes the new title the whole first line, so a title
            // merged with the old one would fail. The second test shows that the body outlived the
            // rename.
            return seen.startsWith(QStringLiteral("Mudança de casa\n")) && seen.contains(QStringLiteral("levar as plantas"));
        },
        kSyncBoundMs))
        << seen.toStdString();
}

TEST_F(Collaboration, ATaskToggledInAPageReachesTheTaskListAndTheMembersLiveEvents)
{
    UserSocket events(std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service->ca()})), Clock::live(),
                      [] { return std::optional<QString>(QString::fromLatin1(kBrunoToken)); },
                      [url = service->webSocketUrl(QStringLiteral("/me/ws"))] { return url; });
    QList<QStringList> taskEvents;
    events.onEvent = [&](const NoteEvent &event) {
        // Events with another payload are passed over, and each tasks event adds its list of note
        // ids as one entry.
        if (const auto *tasks = std::get_if<NoteEvent::Tasks>(&event.payload)) {
            taskEvents.append(tasks->noteIds);
        }
    };
    events.start();
    // The socket must be connected before the page changes anything, or the events could be
    // missed.
    ASSERT_TRUE(waitUntil([&] { return events.state() == UserSocket::State::connected; }));

    NotePage &page = open(anaLaptop, kAnaToken, kAna);
    page.evaluate(QStringLiteral(R"((() => {
        const editor = document.querySelector('.vx-doc').editor;
        editor.chain().focus('end').insertContent({ type: 'taskList', content: [{ type: 'taskItem',
            attrs: { status: 'todo' }, content: [{ type: 'paragraph', content: [{ type: 'text', text: 'fechar as caixas' }] }] }] }).run();
        return true;
    })())"));
    // Asks the service for Bruno's tasks at every call, so what Ana's page does is seen from
    // another member's side. It is empty until the task has arrived.
    const auto taskState = [&]() -> std::optional<QString> {
        for (const TaskRow &row : awaited(bruno->tasks())) {
            if (row.noteId == note.id && row.text == QStringLiteral("fechar as caixas")) {
                return rawValue(row.state);
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return taskState() == QStringLiteral("todo"); }, kSyncBoundMs));

    // Adding the task may have raised events already. With one entry received by now, the search
    // below starts at index 1, so that one cannot satisfy it.
    const qsizetype before = taskEvents.size();
    // The status button, clicked twice: to do, doing, done.
    page.evaluate(QStringLiteral("document.querySelector('.task-status').click(), true"));
    page.evaluate(QStringLiteral("document.querySelector('.task-status').click(), true"));
    EXPECT_TRUE(waitUntil([&] { return taskState() == QStringLiteral("done"); }, kSyncBoundMs)) << taskState().value_or("none").toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::any_of(taskEvents.cbegin() + before, taskEvents.cend(),
                               [&](const QStringList &ids) { return ids.contains(note.id); });
        },
        kSyncBoundMs));
    events.stop();
}

TEST_F(Collaboration, ARemovedMembersPageIsShutOutAndAsksForATicketInVain)
{
    NotePage &owner = open(anaLaptop, kAnaToken, kAna);
    NotePage &member = open(brunoLaptop, kBrunoToken, kBruno);
    // Coming online may already have taken requests for tickets, so only a count above this one
    // shows that the page asked again after the removal.
    const int asked = member.count(QStringLiteral("needTicket"));
    awaited(ana->removeMember(note.id, QString::fromLatin1(kBrunoId)));
    EXPECT_TRUE(waitUntil([&] { return member.status() == QStringLiteral("offline"); }, kSyncBoundMs));
    EXPECT_TRUE(waitUntil([&] { return member.count(QStringLiteral("needTicket")) > asked; }, kSyncBoundMs));

    // What the owner writes now never reaches the removed member's page.
    owner.typeAtEnd(QStringLiteral(" só para Ana"));
    // Once the service has the text, the owner's edit has truly gone out, which gives the check
    // for its absence on the member's page a meaning.
    EXPECT_TRUE(waitUntil([&] { return servicePreview().contains(QStringLiteral("só para Ana")); }, kSyncBoundMs));
    EXPECT_FALSE(member.text().contains(QStringLiteral("só para Ana")));
    EXPECT_NE(member.status(), QStringLiteral("online"));
}

TEST_F(Collaboration, AStolenOrExpiredTicketIsRefusedAndThePageComesOnlineWithAFreshOne)
{
    NotePage &first = open(anaLaptop, kAnaToken, kAna);
    ASSERT_FALSE(first.issued.isEmpty());
    // Tickets live 300 s at the service.
    constexpr qint64 kPastTicketLifeMs = 301'000;
    // The ticket is made by a function because making it has effects: the second case moves the
    // service's clock, which must not happen until the first case has run.
    struct Case {
        const char *name;
        // The ticket the page is handed first.
        std::function<QString()> ticket;
    };
    const Case cases[] = {
        {"a ticket another page has presented already", [&] { return first.issued.first(); }},
        {"a ticket past its lifetime",
         [&] {
             const QString ticket = awaited(ana->wsTicket(note.id)).ticket;
             // The lifetime is 300 000 ms, so a step of 301 000 ms leaves the ticket one second
             // too old before the page presents it.
             service->advanceClock(kPastTicketLifeMs);
             return ticket;
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Machine desktop(kAnaId);
        // Built directly and not through open(), which has no way to pass a first ticket. Page and
        // machine last for one round only.
        NotePage page(*service, engine, desktop, kAnaToken, kAna, note, row.ticket());
        ASSERT_TRUE(page.waitReady());
        EXPECT_TRUE(waitUntil([&] { return page.count(QStringLiteral("needTicket")) >= 1; }, kSyncBoundMs));
        EXPECT_TRUE(waitUntil([&] { return page.status() == QStringLiteral("online"); }, kSyncBoundMs));
        ASSERT_GE(page.issued.size(), 2);
    }
}

TEST_F(Collaboration, TypedTextReachesTheServiceAndSurvivesARenderProcessCrash)
{
    NotePage &page = open(anaLaptop, kAnaToken, kAna);
    page.typeAtEnd(QStringLiteral(" — fita adesiva"));
    ASSERT_TRUE(waitUntil([&] { return servicePreview().contains(QStringLiteral("fita adesiva")); }, kSyncBoundMs))
        << servicePreview().toStdString();

    const qsizetype before = page.messageCount();
    page.killRenderProcess();
    // The first ready came from the page's life before the crash, so the second one is awaited.
    ASSERT_TRUE(page.waitReady(2));
    // The reloaded page's own report, not the one its first life posted.
    EXPECT_TRUE(page.waitForPreview([](const QString &text) { return text.contains(QStringLiteral("fita adesiva")); },
                                    kSyncBoundMs, before));
    EXPECT_TRUE(page.text().contains(QStringLiteral("fita adesiva")));
    // The reloaded page had the text from its own copy before its socket
    // said anything.
    const QStringList said = page.typesSince(before);
    // Both must be present before their places are compared: indexOf gives -1 for a missing entry,
    // and a missing preview would then count as the earlier one.
    ASSERT_TRUE(said.contains(QStringLiteral("preview")) && said.contains(QStringLiteral("status")));
    EXPECT_LT(said.indexOf(QStringLiteral("preview")), said.indexOf(QStringLiteral("status"))) << said.join(' ').toStdString();
}

// Frames a hostile service could send a page (editor-web/testing): "nested"
// and "presence", in Base64.
QJsonObject hostileFrames()
{
    QProcess node;
    node.start(QStandardPaths::findExecutable(QStringLiteral("node")),
               {QStringLiteral(VX_SOURCE_DIR "/editor-web/testing/hostile-frames.mjs")});
    // Without node on the path the program name is empty, the start fails and this wait returns
    // false, so that case ends here as well as a timeout or a failing script.
    if (!node.waitForFinished(vx::test::slower(30000)) || node.exitCode() != 0) {
        ADD_FAILURE() << "hostile-frames.mjs failed: " << node.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not a JSON object gives an empty object, which the caller's assertion stops
    // just as it does the failure above.
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

TEST_F(Collaboration, APageKeepsWorkingAfterAnUpdateItCannotShowAndAColourMeantToStyleIt)
{
    const QJsonObject frames = hostileFrames();
    ASSERT_FALSE(frames.isEmpty());
    NotePage &page = open(anaLaptop, kAnaToken, kAna);
    // The page's socket, as it sends (the service relays neither frame: they
    // are handed to the page as if it had).
    page.evaluate(QStringLiteral("(() => { const send = WebSocket.prototype.send;"
                                 " WebSocket.prototype.send = function (data) { window.vxSocket = this; return send.call(this, data); };"
                                 " return true; })()"));
    page.typeAtEnd(QStringLiteral(" antes"));
    ASSERT_TRUE(waitUntil([&] { return servicePreview() == QStringLiteral("Mudança antes"); }, kSyncBoundMs))
        << servicePreview().toStdString();
    ASSERT_TRUE(page.evaluate(QStringLiteral("Boolean(window.vxSocket)")).toBool());
    const auto deliver = [&](const QString &base64) {
        // atob gives one character per byte, and the character codes become the bytes: 'AQI='
        // turns into 1 and 2. Their buffer goes straight to the socket's own message handler, the
        // way a binary message would arrive.
        return page.evaluate(QStringLiteral("(() => { const text = atob('%1');"
                                            " const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));"
                                            " window.vxSocket.onmessage({ data: bytes.buffer }); return true; })()")
                                 .arg(base64));
    };
    EXPECT_TRUE(deliver(frames.value(QStringLiteral("nested")).toString()).toBool());
    EXPECT_TRUE(deliver(frames.value(QStringLiteral("presence")).toString()).toBool());

    // Mallory's cursor is drawn, in a colour of the page's own.
    EXPECT_TRUE(waitUntil([&] { return page.evaluate(QStringLiteral("document.querySelectorAll('.ProseMirror-yjs-cursor').length")).toInt() == 1; },
                          kSyncBoundMs));
    EXPECT_EQ(page.evaluate(QStringLiteral("document.querySelector('.ProseMirror-yjs-cursor').textContent.includes('Mallory')")).toBool(), true);
    // No element may carry a style attribute with "url(" or "red" in it, so the colour from the
    // presence frame has not reached the page's styling.
    EXPECT_EQ(page.evaluate(QStringLiteral("[...document.querySelectorAll('[style]')].filter((e) => /url\\(|red/.test(e.getAttribute('style'))).length")).toInt(), 0);

    // Typing afterwards keeps the document, and it reaches the service.
    page.typeAtEnd(QStringLiteral(" depois"));
    // An exact match, not a search: anything the nested frame had added to the note, or removed
    // from it, would show here.
    EXPECT_TRUE(waitUntil([&] { return servicePreview() == QStringLiteral("Mudança antes depois"); }, kSyncBoundMs))
        << servicePreview().toStdString();
    EXPECT_EQ(page.text(), QStringLiteral("Mudança antes depois"));
    EXPECT_EQ(page.status(), QStringLiteral("online"));
}

} // namespace
} // namespace vx::e2e
