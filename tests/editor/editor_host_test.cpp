/*
 * Drives an EditorHost from both sides: a recording page stands in for the web view, and stub
 * services stand in for the application. Tests post JSON as the page would, then look at the
 * scripts the host sent back and at the calls the services logged. A manual clock decides when
 * ticket fetches finish and when the load timeout falls due, so no test waits in real time. The
 * central event is the page's "ready" message: before it the host keeps what it is given, and on
 * it the host sends init followed by the kept state.
 */
#include "editor/editor_host.h"
#include "support/editor_services_stub.h"

#include "platform/app_config.h"
#include "service/note_event.h"
#include "stores/fake_images_api.h"
#include "stores/image_store.h"
#include "stores/notes_store.h"
#include "support/manual_clock.h"
#include "support/recording_editor_page.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

// Every fake ticket fetch sleeps this long on the manual clock, so a ticket arrives when a test
// advances the clock and not before.
constexpr Millis kFetchTime = 100ms;
constexpr auto kKey = "u/ana/0f8fad5b-d9cb-469f-a165-70867728950e.png";

// A complete note with one member, who is also the signed-in user u1. The colour is blue so that a
// theme taken from this note can be told from the yellow default expected for an unknown note.
Note noteOf(const QString &id)
{
    Note note;
    note.id = id;
    note.color = QStringLiteral("blue");
    note.font = QStringLiteral("sans");
    note.fontSize = 15;
    note.role = QStringLiteral("owner");
    note.updatedAt = 1;
    note.members = {Member{QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("ana@x.com"), std::nullopt,
                           QStringLiteral("owner")}};
    return note;
}

// Copies the note's colour into the background, so the theme inside an init message shows which
// note it was made from.
Theme themeOf(const Note &note)
{
    Theme theme;
    theme.bg = note.color;
    theme.fg = QStringLiteral("#000000");
    theme.accent = QStringLiteral("#111111");
    return theme;
}

// Wires the store, image queue, clock and stub services together for each test. Members are
// destroyed in reverse order of declaration, so the host, declared last, goes first, while the
// services, images and store it may still use exist.
class EditorHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same host name turns up in the wsUrl that init carries when no ticket is held, and
        // in the meeting links of the routing tests.
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
        ASSERT_TRUE(dir.isValid());
        // The store starts with n1 alone. Tests that use ids such as ghost or unknown rely on
        // those being absent.
        store.apply(NoteEvent{NoteEvent::Upsert{noteOf(QStringLiteral("n1"))}});
        images = std::make_unique<ImageStore>(imagesAPI, dir.filePath("queue"), dir.filePath("cache"));

        services->on.notes = &store;
        services->on.images = images.get();
        services->on.clock = clock;
        // The call is logged at once and its outcome is picked before the sleep, so queued
        // outcomes match the order of the requests even when several fetches overlap. The id is
        // taken by value because the coroutine outlives the call that started it.
        services->on.wsTicket = [this](QString noteId) -> QCoro::Task<WSTicket> {
            ticketCalls.append(noteId);
            // An empty queue means the fetch succeeds, so tests queue entries just for the
            // failures they want.
            const std::optional<APIError> outcome = ticketOutcomes.isEmpty() ? std::nullopt
                                                                              : ticketOutcomes.takeFirst();
            co_await clock->sleep(kFetchTime);
            if (outcome) {
                throw *outcome;
            }
            co_return WSTicket{QStringLiteral("ticket-") + noteId, QStringLiteral("wss://s/notes/") + noteId};
        };
        services->on.me = [] { return Peer{QStringLiteral("Ana"), QStringLiteral("#123456")}; };
        services->on.myUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        services->on.hasAgent = [this] { return agent; };
        services->on.language = [] { return AppLanguage::en; };
        services->on.theme = themeOf;
        services->on.openAppLink = [this](const QString &url) {
            calls.append(QStringLiteral("app ") + url);
            // Accepts the lower-case sticky prefix alone. Any other app link is logged but
            // refused, which lets tests see what the host does after a refusal.
            return url.startsWith(QLatin1String("vellumix://sticky/"));
        };
        services->on.openMeeting = [this](const QUrl &url) {
            const bool meeting = url.path().startsWith(QLatin1String("/meet/"));
            if (meeting) {
                // Logged only for a link it takes, so a web link that was offered here first shows
                // up in the log as a browser call alone.
                calls.append(QStringLiteral("meeting ") + url.toString());
            }
            return meeting;
        };
        services->on.openExternal = [this](const QUrl &url) { calls.append(QStringLiteral("browser ") + url.toString()); };
        services->on.beep = [this] { calls.append(QStringLiteral("beep")); };
        services->on.openNote = [this](const QString &id) { calls.append(QStringLiteral("open ") + id); };
        services->on.scrollNoteTo = [this](const QString &id, const QString &block) {
            calls.append(QStringLiteral("scroll ") + id + QLatin1Char(' ') + block);
        };
        services->on.dictation.undelivered = [this](const QString &noteId) {
            // Hands the missed messages over once: std::exchange leaves the list empty, so a
            // second start of the page finds none.
            return noteId == QLatin1String("n1") ? std::exchange(missedDictation, {}) : QStringList{};
        };
        services->on.dictation.active = [this] { return activeDictation; };
        services->on.dictation.stop = [this](QString noteId, QString blockId) -> QCoro::Task<> {
            calls.append(QStringLiteral("stop ") + noteId + QLatin1Char(' ') + blockId);
            co_return;
        };
    }

    // Keeps a raw pointer to the page before the host takes ownership, so page is valid as long as
    // that host lives. A second call replaces the previous host and destroys it, unless the test
    // has moved it out of the fixture first.
    EditorHost &makeHost(const QString &noteId = QStringLiteral("n1"))
    {
        auto page = std::make_unique<test::RecordingEditorPage>();
        this->page = page.get();
        host = std::make_unique<EditorHost>(noteId, services, std::move(page));
        return *host;
    }

    void send(const QString &json) { page->send(json); }
    void ready() { send(QStringLiteral(R"({"v":1,"type":"ready"})")); }
    QJsonObject lastOf(const QString &type) const
    {
        // Searches from the newest message backwards. When none has the type, the result is an
        // empty object, so a comparison on one of its values fails instead of reading past the
        // list.
        const auto messages = page->received();
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->value("type").toString() == type) {
                return *it;
            }
        }
        return {};
    }

    QTemporaryDir dir;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    NotesStore store{NotesStore::Services{}, clock, std::nullopt};
    test::FakeImagesAPI imagesAPI;
    std::unique_ptr<ImageStore> images;
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    QStringList ticketCalls;
    // Outcomes for the coming fetches, first in, first out; nullopt stands for success.
    QList<std::optional<APIError>> ticketOutcomes;
    QStringList calls;
    QStringList missedDictation;
    // The note id and block id of the recording in progress, in that order.
    std::optional<std::pair<QString, QString>> activeDictation;
    bool agent = false;
    // Not owned: it belongs to the host made last.
    test::RecordingEditorPage *page = nullptr;
    std::unique_ptr<EditorHost> host;
};

TEST_F(EditorHostTest, CreationAsksForTheTicketAndLoadsThePage)
{
    makeHost();
    // The clock has not moved yet, so the request went out during construction, without waiting
    // for the page.
    EXPECT_EQ(ticketCalls, QStringList{QStringLiteral("n1")});
    EXPECT_EQ(page->loads, QList<QUrl>{QUrl(QStringLiteral("vellumix-editor://app/index.html"))});
    EXPECT_FALSE(host->isReady());

    // A load still running after 60 s is stopped.
    clock->advance(59s);
    // At 59 s the load is still left alone; one second more reaches the limit of 60 s.
    EXPECT_EQ(page->stops, 0);
    clock->advance(1s);
    EXPECT_EQ(page->stops, 1);
}

// Fills every kind of state the host can hold back, then checks the exact order in which start
// sends it, and what a second start repeats.
TEST_F(EditorHostTest, StartSendsInitThenTheKeptStateInOrder)
{
    // One upload finished while no page was there, one still waits.
    imagesAPI.respond = [](const test::FakeImagesAPI::Call &) {
        return std::optional(test::FakeImagesAPI::Outcome::uploaded(QLatin1String(kKey)));
    };
    // The reply set just above decides how this upload ends, so the order of these steps matters:
    // up-1 succeeds and leaves a key nobody has received, while up-2, queued after the reply
    // changed to offline, stays waiting.
    test::start(images->enqueue(QStringLiteral("n1"), QStringLiteral("up-1"), "png", QStringLiteral("image/png")));
    imagesAPI.respond = [](const test::FakeImagesAPI::Call &) {
        return std::optional(test::FakeImagesAPI::Outcome::failure(APIError::offline()));
    };
    test::start(images->enqueue(QStringLiteral("n1"), QStringLiteral("up-2"), "png", QStringLiteral("image/png")));
    missedDictation = {QStringLiteral(R"({"blockId":"b7","status":"uploaded","type":"dictationStatus","v":1})")};
    // A meeting's transcript so far, kept for the pages of its sticky only.
    services->startedEditors().keep(QStringLiteral("n1"), QStringLiteral("liveTranscript"),
                                    QStringLiteral(R"({"segments":[],"type":"liveTranscript","v":1})"));
    // Kept for another note. The expected list below has one liveTranscript, so this one must not
    // reach the page of n1.
    services->startedEditors().keep(QStringLiteral("n2"), QStringLiteral("liveTranscript"),
                                    QStringLiteral(R"({"segments":[],"type":"liveTranscript","v":1})"));

    makeHost();
    // Two scrolls before the page is ready: the later one replaces the first, and a single
    // scrollToBlock for b2 is sent.
    host->scroll(QStringLiteral("b1"));
    host->scroll(QStringLiteral("b2"));
    host->setFocusOnReady(true);
    host->applyNotes({QStringLiteral(R"({"notes":[],"type":"notes","v":1})")});
    host->applyProjects({QStringLiteral(R"({"projects":[],"type":"projects","v":1})")});
    int readyCalls = 0;
    // The window holding the page hears of it first, then whoever waits for it.
    QStringList heard;
    QObject::connect(host.get(), &EditorHost::becameReady, [&heard] { heard << QStringLiteral("window"); });
    // The handler is set after the signal is connected, and heard records that becameReady fires
    // before it.
    host->setOnReady([&readyCalls, &heard] {
        ++readyCalls;
        heard << QStringLiteral("waiting");
    });
    // Nothing reached the page before it was ready.
    EXPECT_TRUE(page->scripts.isEmpty());

    ready();
    EXPECT_EQ(heard, (QStringList{"window", "waiting"}));
    EXPECT_EQ(page->receivedTypes(),
              (QStringList{"init", "members", "notes", "projects", "scrollToBlock", "focus", "imageUploaded",
                           "imageFailed", "dictationStatus", "liveTranscript"}));
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(lastOf("scrollToBlock").value("blockId"), QStringLiteral("b2"));
    EXPECT_EQ(lastOf("imageUploaded").value("localId"), QStringLiteral("up-1"));
    EXPECT_EQ(lastOf("imageUploaded").value("key"), QLatin1String(kKey));
    EXPECT_EQ(lastOf("imageFailed").value("localId"), QStringLiteral("up-2"));
    EXPECT_EQ(page->focuses, 1);
    // The delivered upload is forgotten, the waiting one stays.
    EXPECT_TRUE(images->undelivered(QStringLiteral("n1")).isEmpty());
    EXPECT_EQ(images->waiting(QStringLiteral("n1")).size(), 1);

    const QJsonObject init = page->received().first();
    EXPECT_EQ(init.value("noteId"), QStringLiteral("n1"));
    EXPECT_EQ(init.value("locale"), QStringLiteral("en"));
    EXPECT_EQ(init.value("theme").toObject().value("bg"), QStringLiteral("blue"));
    EXPECT_EQ(init.value("user").toObject().value("name"), QStringLiteral("Ana"));
    EXPECT_EQ(init.value("capabilities").toArray(),
              (QJsonArray{"canvas", "imageViewer", "dictation", "linkPreview", "chrome"}));
    EXPECT_FALSE(init.contains("project"));

    // A second "ready" (the page reloaded itself) runs start again in full,
    // without the scroll that was already sent; the transcript is still kept.
    page->scripts.clear();
    // What was delivered once is not repeated: the scroll, the key of up-1 and the missed
    // dictation status are gone from the list. up-2 is still waiting, so its imageFailed is sent
    // again.
    ready();
    EXPECT_EQ(page->receivedTypes(),
              (QStringList{"init", "members", "notes", "projects", "focus", "imageFailed", "liveTranscript"}));
    EXPECT_EQ(readyCalls, 2);
}

TEST_F(EditorHostTest, AFreshTicketGoesIntoInitAndALateOneFollows)
{
    makeHost();
    // Lets the fetch that began with the host finish first, so the ticket is already held when the
    // page reports ready.
    clock->advance(kFetchTime);
    ready();
    EXPECT_EQ(page->received().first().value("ticket"), QStringLiteral("ticket-n1"));
    EXPECT_EQ(page->received().first().value("wsUrl"), QStringLiteral("wss://s/notes/n1"));
    EXPECT_EQ(ticketCalls.size(), 1);

    // Ready again after the ticket was handed over: the page waits for a new one.
    page->scripts.clear();
    // The first init used up the held ticket. This one goes out with an empty ticket and an
    // address built without it, and the new ticket follows as a message of its own once its fetch
    // ends.
    ready();
    EXPECT_EQ(page->received().first().value("ticket"), QString());
    EXPECT_EQ(page->received().first().value("wsUrl"), QStringLiteral("wss://service.vellumix.dev/notes/n1"));
    clock->advance(kFetchTime);
    EXPECT_EQ(page->receivedTypes().last(), QStringLiteral("ticket"));
    EXPECT_EQ(lastOf("ticket").value("ticket"), QStringLiteral("ticket-n1"));
    EXPECT_EQ(ticketCalls.size(), 2);
}

// A ticket that was fetched but has lain unused for 240 s is not handed out; the host starts a
// second fetch instead.
TEST_F(EditorHostTest, APageReadyAfter240SecondsWaitsForANewTicket)
{
    makeHost();
    clock->advance(kFetchTime + 240s);
    ready();
    EXPECT_EQ(page->received().first().value("ticket"), QString());
    EXPECT_EQ(ticketCalls.size(), 2);
    clock->advance(kFetchTime);
    EXPECT_EQ(lastOf("ticket").value("ticket"), QStringLiteral("ticket-n1"));

    // "needTicket" while nothing is held waits for one fetch; a second
    // "needTicket" during it starts no other.
    send(QStringLiteral(R"({"v":1,"type":"needTicket"})"));
    send(QStringLiteral(R"({"v":1,"type":"needTicket"})"));
    // One call from construction, one from the late ready, and one shared by the two needTicket
    // messages.
    EXPECT_EQ(ticketCalls.size(), 3);
    page->scripts.clear();
    clock->advance(kFetchTime);
    // Both requests are answered by a single ticket message.
    EXPECT_EQ(page->receivedTypes(), QStringList{QStringLiteral("ticket")});
}

// Unauthorized and 404 mean that asking again is pointless, whereas being offline, an unreadable
// answer, 500 and even 403 leave the ticket worth retrying.
TEST_F(EditorHostTest, TheTicketIsGoneOnlyWhenRetryingCannotHelp)
{
    makeHost(QStringLiteral("n1"));
    struct Case {
        APIError error;
        bool gone;
    };
    const Case cases[] = {
        {APIError::unauthorized(), true},
        {APIError::offline(), false},
        {APIError::invalidResponse(), false},
        {APIError::server(500, {}, {}), false},
        {APIError::server(403, {}, {}), false},
        {APIError::server(404, {}, {}), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(host->ticketGone(c.error), c.gone) << c.error.describe().toStdString();
    }
    // A sticky made here and not yet on the service.
    const QString made = store.create();
    EditorHost fresh(made, services, std::make_unique<test::RecordingEditorPage>());
    // The service has not heard of this note yet, so its 404 is expected and must not count as
    // gone.
    EXPECT_FALSE(fresh.ticketGone(APIError::server(404, {}, {})));
    // Dropping the fixture's pointer takes the services away from the hosts as well, so they do
    // not keep them alive. Without services nothing tells that the note is new, and the 404 counts
    // as gone.
    services.reset();
    EXPECT_TRUE(fresh.ticketGone(APIError::server(404, {}, {})));
}

// Follows theme, members and notes through three stages: set before the page is ready, set again
// unchanged, and changed after the page's process ended.
TEST_F(EditorHostTest, KeptValuesAreSentOnlyOnChangeAndSurviveACrash)
{
    makeHost();
    std::vector<std::string> reports;
    host->onSelection = [&reports](const auto &selection) { reports.push_back(selection ? "selection" : "none"); };
    host->onListSort = [&reports](const auto &sort) { reports.push_back(sort ? "sort" : "no sort"); };

    Theme theme = themeOf(noteOf(QStringLiteral("n1")));
    theme.bg = QStringLiteral("#000000");
    host->apply(theme);
    // Members before the page is ready: kept, sent by start.
    host->apply(QList<Member>{});
    EXPECT_TRUE(page->scripts.isEmpty());
    ready();
    EXPECT_EQ(page->received().first().value("theme").toObject().value("bg"), QStringLiteral("#000000"));
    EXPECT_EQ(lastOf("members").value("members").toArray().size(), 0);

    page->scripts.clear();
    host->apply(theme);
    host->apply(QList<Member>{});
    host->applyNotes({QStringLiteral(R"({"notes":[],"type":"notes","v":1})")});
    host->applyNotes({QStringLiteral(R"({"notes":[],"type":"notes","v":1})")});
    // The theme and members equal what start already sent, so neither goes out again. The notes
    // are new to the page the first time and unchanged the second, which leaves one message.
    EXPECT_EQ(page->receivedTypes(), QStringList{QStringLiteral("notes")});

    page->scripts.clear();
    // Simulates the end of the web process. The host reports an empty selection and no list sort,
    // since both belonged to the lost page, stops being ready and loads the page again.
    page->onProcessTerminated();
    EXPECT_EQ(reports, (std::vector<std::string>{"none", "no sort"}));
    EXPECT_FALSE(host->isReady());
    EXPECT_EQ(page->loads.size(), 2);
    // Applied between the crash and the next ready: kept without a script, then sent with the new
    // start, which the single member below confirms.
    host->apply(QList<Member>{noteOf("n1").members});
    EXPECT_TRUE(page->scripts.isEmpty());

    ready();
    EXPECT_EQ(page->receivedTypes(), (QStringList{"init", "members", "notes"}));
    EXPECT_EQ(page->received().first().value("theme").toObject().value("bg"), QStringLiteral("#000000"));
    EXPECT_EQ(lastOf("members").value("members").toArray().size(), 1);
}

// The assistant is added under an id made from the user's, agent:u1, so it needs both a connected
// agent and a signed-in user; if either is missing the list stays at one member.
TEST_F(EditorHostTest, TheAssistantJoinsTheMembersWhenConnectedAndSignedIn)
{
    const QList<Member> members = noteOf(QStringLiteral("n1")).members;
    const auto with = EditorHost::bridgeMembers(members, QStringLiteral("u1"), true);
    ASSERT_EQ(with.size(), 2);
    EXPECT_EQ(with.last(), (BridgeMember{"agent:u1", "Tolvar", "", std::nullopt}));
    EXPECT_EQ(EditorHost::bridgeMembers(members, std::nullopt, true).size(), 1);
    EXPECT_EQ(EditorHost::bridgeMembers(members, QStringLiteral("u1"), false).size(), 1);

    agent = true;
    // The store has no such note, so themeOf is not what fills the theme, and no members come from
    // a note.
    makeHost(QStringLiteral("unknown"));
    ready();
    // A note the store does not know: the default theme and only the assistant.
    EXPECT_EQ(page->received().first().value("theme").toObject().value("bg"), QStringLiteral("yellow"));
    EXPECT_EQ(lastOf("members").value("members").toArray().size(), 1);
}

// The first preview after each ready repeats what the note already holds, so its text is stored
// but the edit time stays. The next one counts as an edit.
TEST_F(EditorHostTest, PreviewsCountAsEditsAfterTheFirstOfEachStart)
{
    makeHost();
    ready();
    const qint64 before = store.note("n1")->contentUpdatedAt;
    send(QStringLiteral(R"({"v":1,"type":"preview","text":"Olá"})"));
    EXPECT_EQ(store.note("n1")->preview, QStringLiteral("Olá"));
    EXPECT_EQ(store.note("n1")->contentUpdatedAt, before);
    clock->advance(5s);
    send(QStringLiteral(R"({"v":1,"type":"preview","text":"Olá!"})"));
    EXPECT_GT(store.note("n1")->contentUpdatedAt, before);

    const qint64 edited = store.note("n1")->contentUpdatedAt;
    // Starting again resets the count: the preview that follows is a first one, and the edit time
    // stays the same although the clock moved by 5 s.
    ready();
    clock->advance(5s);
    send(QStringLiteral(R"({"v":1,"type":"preview","text":"Olá!!"})"));
    EXPECT_EQ(store.note("n1")->contentUpdatedAt, edited);
}

// The bodies cover a wrong version, an unknown type, a missing field and text that is no JSON. The
// haptic and saveImage messages are of known types, yet here they must leave the preview, the page
// and the call log untouched as well.
TEST_F(EditorHostTest, MessagesOfAnotherVersionOrTypeOrWithoutServicesChangeNothing)
{
    makeHost();
    ready();
    page->scripts.clear();
    const char *bodies[] = {
        R"({"v":2,"type":"preview","text":"x"})",
        R"({"v":1,"type":"teleport"})",
        R"({"v":1,"type":"preview"})",
        R"(not json)",
        R"({"v":1,"type":"haptic","style":"drop"})",
        R"({"v":1,"type":"saveImage","src":"u/ana/0f8fad5b-d9cb-469f-a165-70867728950e.png"})",
    };
    for (const char *body : bodies) {
        send(QLatin1String(body));
    }
    EXPECT_EQ(store.note("n1")->preview, QString());
    EXPECT_TRUE(page->scripts.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    // The same kind of message that normally changes the preview has no effect once the services
    // are gone.
    services.reset();
    send(QStringLiteral(R"({"v":1,"type":"preview","text":"x"})"));
    EXPECT_EQ(store.note("n1")->preview, QString());
}

TEST_F(EditorHostTest, ClickedLinksAreRoutedAndNeverNavigateThePage)
{
    makeHost();
    struct Case {
        const char *url;
        bool userLink;
        bool allowed;
        const char *call;
    };
    // The editor's own address is the one navigation allowed. A web address is opened outside when
    // the user clicked it and dropped when the page moved by itself. The scheme HTTP comes out in
    // lower case because QUrl normalises it. Schemes such as ftp, javascript and file go neither
    // to the page nor to the browser.
    const Case cases[] = {
        {"vellumix-editor://app/index.html", false, true, nullptr},
        {"", true, false, nullptr},
        {"https://web.site/a", false, false, nullptr},
        {"vellumix://sticky/n2", true, false, "app vellumix://sticky/n2"},
        {"vellumix://nowhere/x", true, false, "app vellumix://nowhere/x"},
        {"https://web.site/a", true, false, "browser https://web.site/a"},
        {"HTTP://web.site/b", true, false, "browser http://web.site/b"},
        {"mailto:ana@x.com", true, false, "browser mailto:ana@x.com"},
        {"https://service.vellumix.dev/meet/abc", true, false, "meeting https://service.vellumix.dev/meet/abc"},
        {"ftp://files.site/x", true, false, nullptr},
        {"javascript:alert(1)", true, false, nullptr},
        {"file:///etc/passwd", true, false, nullptr},
    };
    for (const Case &c : cases) {
        calls.clear();
        const NavigationType type = c.userLink ? NavigationType::link : NavigationType::other;
        EXPECT_EQ(page->onNavigation(QUrl(QLatin1String(c.url)), type), c.allowed) << c.url;
        EXPECT_EQ(calls, c.call ? QStringList{QLatin1String(c.call)} : QStringList{}) << c.url;
    }
    // Without the application a deep link goes nowhere.
    services.reset();
    // The host must answer even with its services gone, and the answer is still a refusal.
    EXPECT_FALSE(page->onNavigation(QUrl(QStringLiteral("vellumix://sticky/n2")), NavigationType::link));
}

// Links sent as messages differ from clicked ones in one respect: an app link the router refuses
// also makes a beep. A scheme that is not supported, or no scheme at all, is ignored in silence.
TEST_F(EditorHostTest, OpenLinkAndOpenNoteRouteOrBeep)
{
    makeHost();
    ready();
    const std::pair<const char *, QStringList> cases[] = {
        {R"({"v":1,"type":"openLink","href":"vellumix://sticky/n2"})", {"app vellumix://sticky/n2"}},
        {R"({"v":1,"type":"openLink","href":"vellumix://nowhere"})", {"app vellumix://nowhere", "beep"}},
        // The link goes to the router exactly as written.
        {R"({"v":1,"type":"openLink","href":"vellumix://Sticky/n2"})", {"app vellumix://Sticky/n2", "beep"}},
        {R"({"v":1,"type":"openLink","href":"mailto:ana@x.com"})", {"browser mailto:ana@x.com"}},
        {R"({"v":1,"type":"openLink","href":"https://service.vellumix.dev/meet/z"})",
         {"meeting https://service.vellumix.dev/meet/z"}},
        {R"({"v":1,"type":"openLink","href":"ftp://x/y"})", {}},
        {R"({"v":1,"type":"openLink","href":"no scheme"})", {}},
        {R"({"v":1,"type":"openNote","noteId":"ghost"})", {"beep"}},
        {R"({"v":1,"type":"openNote","noteId":"n1"})", {"open n1"}},
        {R"({"v":1,"type":"openNote","noteId":"n1","blockId":"b3"})", {"open n1", "scroll n1 b3"}},
    };
    for (const auto &[body, expected] : cases) {
        calls.clear();
        send(QLatin1String(body));
        EXPECT_EQ(calls, expected) << body;
    }
}

TEST_F(EditorHostTest, SourceTicketsFetchOncePerNoteAndReportDenials)
{
    makeHost();
    // Lets the page's own ticket for n1 arrive and then clears the log, so that the calls counted
    // below are for source notes alone.
    clock->advance(kFetchTime);
    ready();
    ticketCalls.clear();
    page->scripts.clear();

    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"n2"})"));
    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"n2"})"));
    // The second request came while the first was still running and joined it.
    EXPECT_EQ(ticketCalls, QStringList{QStringLiteral("n2")});
    clock->advance(kFetchTime);
    EXPECT_EQ(lastOf("sourceTicket"),
              (QJsonObject{{"v", 1}, {"type", "sourceTicket"}, {"noteId", "n2"}, {"ticket", "ticket-n2"},
                           {"wsUrl", "wss://s/notes/n2"}}));
    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"n2"})"));
    // Once answered, the ticket is not kept for later: the next request for the same note fetches
    // anew.
    EXPECT_EQ(ticketCalls.size(), 2);
    clock->advance(kFetchTime);

    page->scripts.clear();
    // Taken in the order of the requests, so n3 gets the 403 and n4 the offline error. Only the
    // denial is reported to the page; being offline sends nothing.
    ticketOutcomes = {APIError::server(403, {}, {}), APIError::offline()};
    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"n3"})"));
    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"n4"})"));
    // An id that could change the request's path is never asked for.
    send(QStringLiteral(R"({"v":1,"type":"needSourceTicket","noteId":"../me"})"));
    clock->advance(kFetchTime);
    EXPECT_EQ(ticketCalls, (QStringList{"n2", "n2", "n3", "n4"}));
    EXPECT_EQ(page->received(), (QList<QJsonObject>{{{"v", 1}, {"type", "sourceDenied"}, {"noteId", "n3"}}}));
}

TEST_F(EditorHostTest, UploadsAnswerAtOnceWhenTheDataIsNotBase64AndLaterOtherwise)
{
    makeHost();
    ready();
    page->scripts.clear();
    send(QStringLiteral(R"({"v":1,"type":"uploadImage","localId":"l1","dataBase64":"%%%","mime":"image/png"})"));
    // The answer comes at once, and the empty call list below shows that nothing was sent to the
    // images API.
    EXPECT_EQ(page->received(), (QList<QJsonObject>{{{"v", 1}, {"type", "imageFailed"}, {"localId", "l1"}}}));
    EXPECT_TRUE(imagesAPI.calls.isEmpty());

    page->scripts.clear();
    send(QStringLiteral(R"({"v":1,"type":"uploadImage","localId":"l2","dataBase64":"cG5n","mime":"image/png"})"));
    // cG5n is base64 for the bytes "png". The page is told that the upload failed, but the image
    // is still queued under n1 and can be tried again.
    EXPECT_EQ(page->received(), (QList<QJsonObject>{{{"v", 1}, {"type", "imageFailed"}, {"localId", "l2"}}}));
    ASSERT_EQ(imagesAPI.calls.size(), 1);
    EXPECT_EQ(imagesAPI.calls.first().bytes, "png");
    EXPECT_EQ(images->waiting(QStringLiteral("n1")).size(), 1);

    page->scripts.clear();
    imagesAPI.respond = [](const test::FakeImagesAPI::Call &) {
        return std::optional(test::FakeImagesAPI::Outcome::uploaded(QLatin1String(kKey)));
    };
    send(QStringLiteral(R"({"v":1,"type":"uploadImage","localId":"l3","dataBase64":"cG5n","mime":"image/png"})"));
    EXPECT_EQ(page->received(),
              (QList<QJsonObject>{{{"v", 1}, {"type", "imageUploaded"}, {"localId", "l3"}, {"key", kKey}}}));
    // Once the page has been given the key, the store no longer lists it as undelivered.
    EXPECT_TRUE(images->undelivered(QStringLiteral("n1")).isEmpty());
}

// A key handed to the host too early must not get lost: nothing is sent, the store keeps it as
// undelivered, and start passes it on. After that, deliver posts straight to the page.
TEST_F(EditorHostTest, AKeyDeliveredBeforeThePageStartedWaitsForTheStart)
{
    imagesAPI.respond = [](const test::FakeImagesAPI::Call &) {
        return std::optional(test::FakeImagesAPI::Outcome::uploaded(QLatin1String(kKey)));
    };
    test::start(images->enqueue(QStringLiteral("n1"), QStringLiteral("up-9"), "png", QStringLiteral("image/png")));
    makeHost();
    host->deliver(QStringLiteral("up-9"), QLatin1String(kKey));
    EXPECT_TRUE(page->scripts.isEmpty());
    EXPECT_EQ(images->undelivered(QStringLiteral("n1")).size(), 1);

    ready();
    EXPECT_EQ(lastOf("imageUploaded").value("localId"), QStringLiteral("up-9"));
    EXPECT_TRUE(images->undelivered(QStringLiteral("n1")).isEmpty());
    page->scripts.clear();
    host->deliver(QStringLiteral("up-9"), QLatin1String(kKey));
    EXPECT_EQ(page->receivedTypes(), QStringList{QStringLiteral("imageUploaded")});
}

TEST_F(EditorHostTest, BoardAssetsAndCanvasesAnswerThePage)
{
    // Captured by reference below, so resetting it later in the test turns the same service from
    // answering to failing. The missing content type is what makes the page receive
    // application/octet-stream.
    std::optional<Download> asset = Download{"abc", std::nullopt};
    services->on.boardAsset = [&asset](QString, QString) -> QCoro::Task<Download> {
        if (!asset) {
            throw APIError::offline();
        }
        co_return *asset;
    };
    QStringList canvases;
    services->on.createCanvas = [&canvases](QString noteId, QString boardId) -> QCoro::Task<> {
        canvases.append(noteId + QLatin1Char(' ') + boardId);
        co_return;
    };
    makeHost();
    ready();
    page->scripts.clear();
    const QString board = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // The letter a is a hex digit, so 64 of them make a well-formed asset name.
    const QString src = QStringLiteral("cap:") + QString(64, QLatin1Char('a'));
    const QString fetch = QStringLiteral(R"({"v":1,"type":"fetchBoardAsset","requestId":"r1","boardId":"%1","src":"%2"})")
                              .arg(board, src);
    send(fetch);
    // YWJj is the base64 form of the three bytes abc.
    EXPECT_EQ(lastOf("boardAsset"), (QJsonObject{{"v", 1}, {"type", "boardAsset"}, {"requestId", "r1"},
                                                 {"dataBase64", "YWJj"}, {"mime", "application/octet-stream"}}));
    asset.reset();
    send(fetch);
    EXPECT_EQ(lastOf("boardAssetFailed"), (QJsonObject{{"v", 1}, {"type", "boardAssetFailed"}, {"requestId", "r1"}}));

    send(QStringLiteral(R"({"v":1,"type":"createCanvas","blockId":"k1","boardId":"%1"})").arg(board));
    send(QStringLiteral(R"({"v":1,"type":"createCanvas","blockId":"k2","boardId":"a/../b"})"));
    // The board id a/../b is refused before the service is called, so k1 leaves the only entry.
    EXPECT_EQ(canvases, QStringList{QStringLiteral("n1 ") + board});
    EXPECT_EQ(lastOf("canvasReady"),
              (QJsonObject{{"v", 1}, {"type", "canvasReady"}, {"blockId", "k1"}, {"boardId", board}}));
}

// The native half of a project page, recording what reaches it.
struct RecordingProjectLink final : ProjectPageLink {
    QStringList events;
    QCoro::Task<> begin() override
    {
        events.append(QStringLiteral("begin"));
        co_return;
    }
    QCoro::Task<bool> handle(BridgeOut message) override
    {
        // Records the position of the message's alternative in the variant, which tells messages
        // apart without naming each type.
        events.append(QStringLiteral("handle ") + QString::number(message.message().index()));
        co_return true;
    }
    QCoro::Task<> storeChanged(std::optional<Folder> folder, QHash<QString, Note> aggregates,
                               QList<Note> stickies) override
    {
        QStringList ids = aggregates.keys();
        // QHash returns its keys in no fixed order; sorting makes the recorded text the same on
        // every run.
        ids.sort();
        QStringList sticky;
        for (const Note &note : stickies) {
            sticky.append(note.id);
        }
        // A dash stands for no folder. With folder f1, aggregate n1 and sticky n5 the text is
        // "store f1 [n1] [n5]".
        events.append(QStringLiteral("store %1 [%2] [%3]")
                          .arg(folder ? folder->id : QStringLiteral("-"), ids.join(','), sticky.join(',')));
        co_return;
    }
};

// n1 is the mother note of folder f1, which makes its page a project page. The host then creates a
// project link at each start and passes project messages and store changes on to it.
TEST_F(EditorHostTest, AProjectStickysPageTalksToItsProjectLink)
{
    Folder folder;
    folder.id = QStringLiteral("f1");
    folder.name = QStringLiteral("Casa");
    folder.motherNoteId = QStringLiteral("n1");
    // ghost is listed in the folder but absent from the store, so it must not appear among the
    // aggregates the link receives.
    folder.aggregateNoteIds = {QStringLiteral("n1"), QStringLiteral("ghost")};
    folder.updatedAt = 1;
    store.apply(NoteEvent{NoteEvent::FolderUpsert{folder}});
    Note inside = noteOf(QStringLiteral("n5"));
    inside.folderId = QStringLiteral("f1");
    store.apply(NoteEvent{NoteEvent::Upsert{inside}});

    QList<std::shared_ptr<RecordingProjectLink>> links;
    services->on.makeProjectLink = [&links](const BridgeProject &project, std::function<void(const QString &)> send) {
        EXPECT_EQ(project, (BridgeProject{"f1", "Casa"}));
        EXPECT_TRUE(send);
        links.append(std::make_shared<RecordingProjectLink>());
        return links.last();
    };
    QStringList held;
    services->on.voice = test::EditorServicesStub::HoldVoice{
        [&held](auto) { held.append(QStringLiteral("start")); }, [&held] { held.append(QStringLiteral("stop")); }};

    makeHost();
    ready();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(page->received().first().value("project").toObject(), (QJsonObject{{"folderId", "f1"}, {"name", "Casa"}}));
    EXPECT_TRUE(page->received().first().value("capabilities").toArray().contains("voice"));
    send(QStringLiteral(R"({"v":1,"type":"refreshProject"})"));
    send(QStringLiteral(R"({"v":1,"type":"voiceHold","on":true})"));
    host->applyProjectStore(store);
    // The four events are begin, the refresh message, the voice message and the store change.
    EXPECT_EQ(links.first()->events.size(), 4);
    EXPECT_EQ(links.first()->events.first(), QStringLiteral("begin"));
    EXPECT_EQ(links.first()->events.last(), QStringLiteral("store f1 [n1] [n5]"));
    // The hold voice is the project page's here.
    EXPECT_TRUE(held.isEmpty());

    // Every start makes a new link.
    ready();
    EXPECT_EQ(links.size(), 2);
}

// On a page without a project, voiceHold starts the service, which streams text through the
// callback it was given.
TEST_F(EditorHostTest, TheHoldVoiceStreamsItsTextToThePage)
{
    std::function<void(const QString &, bool)> onText;
    int stops = 0;
    services->on.voice = test::EditorServicesStub::HoldVoice{[&onText](auto callback) { onText = std::move(callback); },
                                                [&stops] { ++stops; }};
    makeHost();
    ready();
    page->scripts.clear();
    send(QStringLiteral(R"({"v":1,"type":"voiceHold","on":true})"));
    // Stops the test here if no callback was handed over, since calling an empty std::function
    // throws.
    ASSERT_TRUE(onText);
    onText(QStringLiteral("olá"), false);
    send(QStringLiteral(R"({"v":1,"type":"voiceHold","on":false})"));
    // The final text arrives after the user let go, so the callback must still reach the page once
    // stop has been called.
    onText(QStringLiteral("Olá."), true);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(page->received(),
              (QList<QJsonObject>{{{"v", 1}, {"type", "voiceText"}, {"text", "olá"}, {"final", false}},
                                  {{"v", 1}, {"type", "voiceText"}, {"text", "Olá."}, {"final", true}}}));
    // Project messages without a project page do nothing.
    page->scripts.clear();
    send(QStringLiteral(R"({"v":1,"type":"newMeeting"})"));
    EXPECT_TRUE(page->scripts.isEmpty());
}

// Ending the host also ends a recording that belongs to its note: the page gets a stopped status
// for the block, and the service is asked to stop.
TEST_F(EditorHostTest, TearDownStopsThisNotesRecordingAndEndsEverything)
{
    makeHost();
    ready();
    page->scripts.clear();
    activeDictation = std::pair<QString, QString>(QStringLiteral("n1"), QStringLiteral("b9"));
    host->tearDown();
    EXPECT_EQ(page->received(), (QList<QJsonObject>{{{"v", 1}, {"type", "dictationStatus"}, {"blockId", "b9"},
                                                     {"status", "stopped"}}}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("stop n1 b9")});
    EXPECT_TRUE(host->isTornDown());
    // The clock was not advanced in this test, so the fetch begun at construction was still asleep
    // and had to be ended by tearDown.
    EXPECT_FALSE(host->ticket().isFetching());
    EXPECT_FALSE(page->onMessage);
    EXPECT_FALSE(page->onScrollPhase);
    // The page stays where it is but navigates nowhere.
    EXPECT_FALSE(page->onNavigation(QUrl(QStringLiteral("https://web.site")), NavigationType::link));
    EXPECT_GE(page->stops, 1);

    // Another note's recording is left alone.
    calls.clear();
    // The active recording still belongs to n1, so tearing down the page of n2 must not touch it.
    makeHost(QStringLiteral("n2"));
    ready();
    host->tearDown();
    EXPECT_TRUE(calls.isEmpty());
}

// The same note can be open in two places at once. A post to its pages reaches the started ones,
// and its recording lasts until the last of them is torn down.
TEST_F(EditorHostTest, EveryStartedPageOfTheNoteHearsItAndOnlyTheLastOneStopsItsRecording)
{
    makeHost();
    ready();
    test::RecordingEditorPage *first = page;
    // Moved out of the fixture so that the next makeHost does not destroy it and both hosts are
    // alive together.
    auto firstHost = std::move(host);
    makeHost(); // the same note in a tab
    test::RecordingEditorPage *second = page;
    BridgeIn::DictationStatus status;
    status.blockId = QStringLiteral("b9");
    first->scripts.clear();
    second->scripts.clear();
    // True as soon as one started page got the message, even though the second has not started.
    EXPECT_TRUE(postToPages(*services, QStringLiteral("n1"), BridgeIn(status)));
    EXPECT_EQ(first->received().size(), 1);
    EXPECT_TRUE(second->received().isEmpty()) << "a page that has not started hears nothing";
    ready();
    first->scripts.clear();
    second->scripts.clear();
    EXPECT_TRUE(postToPages(*services, QStringLiteral("n1"), BridgeIn(status)));
    EXPECT_EQ(first->received().size(), 1);
    EXPECT_EQ(second->received().size(), 1);
    // No page of n2 has started, so the post reports that nobody received it.
    EXPECT_FALSE(postToPages(*services, QStringLiteral("n2"), BridgeIn(status)));

    activeDictation = std::pair<QString, QString>(QStringLiteral("n1"), QStringLiteral("b9"));
    // The second page of n1 is still started, so the recording goes on and the registry lists that
    // host alone.
    firstHost->tearDown();
    EXPECT_TRUE(calls.isEmpty()) << "the tab still shows the memo";
    EXPECT_EQ(services->startedEditors().of(QStringLiteral("n1")), QList<EditorHost *>{host.get()});
    host->tearDown();
    EXPECT_EQ(calls, QStringList{QStringLiteral("stop n1 b9")});
    EXPECT_TRUE(services->startedEditors().of(QStringLiteral("n1")).isEmpty());
}

// Text dictated outside a page goes to the page that has the keyboard, whichever note it shows.
TEST_F(EditorHostTest, DictatedTextGoesToTheOneStartedPageWithTheKeyboard)
{
    makeHost(QStringLiteral("n1"));
    ready();
    test::RecordingEditorPage *first = page;
    auto firstHost = std::move(host);
    makeHost(QStringLiteral("n2"));
    ready();
    test::RecordingEditorPage *second = page;
    first->scripts.clear();
    second->scripts.clear();
    // Neither page has the keyboard: the result is false and no page receives the text.
    EXPECT_FALSE(insertIntoFocusedPage(*services, QStringLiteral("olá ")));
    EXPECT_TRUE(first->received().isEmpty());
    EXPECT_TRUE(second->received().isEmpty());

    second->keyboard = true;
    EXPECT_TRUE(insertIntoFocusedPage(*services, QStringLiteral("olá ")));
    EXPECT_TRUE(first->received().isEmpty());
    EXPECT_EQ(second->receivedTypes(), QStringList{QStringLiteral("voiceText")});
    ASSERT_EQ(second->received().size(), 1);
    EXPECT_EQ(second->received().first().value(QStringLiteral("text")).toString(), QStringLiteral("olá "));
    // The text is sent as final, since the whole of it arrives in one message.
    EXPECT_TRUE(second->received().first().value(QStringLiteral("final")).toBool());
}

} // namespace
} // namespace vx
