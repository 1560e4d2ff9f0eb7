/*
 * Runs update checks against a fake transport and records what the user would see and which pages
 * would open. A check asks the feed's address, the answer is parsed by UpdateFeed::fromJson and
 * its build is compared with the installed one, and the result goes to the prompt. The page is
 * opened only when the kept accept callback is called. Answers are either queued before the check
 * or held back and released by the test, which allows a look at the updater while a request is
 * running.
 */
#include "application/recorded_prompt.h"
#include "application/updater.h"
#include "support/fake_http_transport.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeHttpTransport;
using test::RecordedPrompt;

HttpResponse json(int status, const QByteArray &body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

// Collects the effects of one updater. The prompt and the page opener refer to this object's
// members, so the fixture has to outlive the updater; the tests declare it first.
struct UpdaterFixture {
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    QStringList shown;
    std::function<void()> accept;
    QList<QUrl> opened;

    // The installed build is 7 unless given, so a feed with 8 is newer. start = false makes an
    // updater that never checks.
    std::unique_ptr<Updater> make(bool start = true, qint64 build = 7)
    {
        return std::make_unique<Updater>(
            transport, std::make_unique<RecordedPrompt>(shown, accept), [this](const QUrl &url) { opened << url; },
            Updater::Options{Updater::feedURL(QUrl("https://api.example/v1")), build, start});
    }
};

// Each invalid row spoils one part of the complete feed, except the one that is no object at all.
// One bad field rejects the whole feed; there is no partly filled result.
TEST(UpdateFeed, ReadsOnlyACompleteFeedWithAnHttpsPage)
{
    struct Case {
        const char *name;
        QByteArray body;
        bool valid;
    };
    const QList<Case> cases{
        {"complete", R"({"build": 9, "version": "0.2", "url": "https://example.org/get"})", true},
        {"build as text", R"({"build": "9", "version": "0.2", "url": "https://example.org/get"})", false},
        {"no version", R"({"build": 9, "url": "https://example.org/get"})", false},
        {"plain http page", R"({"build": 9, "version": "0.2", "url": "http://example.org/get"})", false},
        {"a local file", R"({"build": 9, "version": "0.2", "url": "file:///tmp/x.sh"})", false},
        {"no host", R"({"build": 9, "version": "0.2", "url": "https:///x"})", false},
        {"not an object", R"([1])", false},
        {"a link as version", R"({"build": 9, "version": "<a href='file:///tmp/x'>0.2</a>", "url": "https://example.org/get"})", false},
        {"a long text as version", R"({"build": 9, "version": "0.2 — leia em smb://host/share para instalar", "url": "https://example.org/get"})", false},
        {"a pre-release version", R"({"build": 9, "version": "0.2-beta.1", "url": "https://example.org/get"})", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UpdateFeed> feed = UpdateFeed::fromJson(c.body);
        EXPECT_EQ(feed.has_value(), c.valid);
        // Runs only for the valid rows, which share the build and the page; their versions are
        // "0.2" and "0.2-beta.1".
        if (feed) {
            EXPECT_EQ(feed->build, 9);
            EXPECT_TRUE(feed->version.startsWith("0.2"));
            EXPECT_EQ(feed->page, QUrl("https://example.org/get"));
        }
    }
}

// Calling checkForUpdates() anyway must send nothing, so the guard is in the updater and not only
// in the disabled menu item.
TEST(Updater, NotStartedInATestRunSoTheItemStaysDisabled)
{
    UpdaterFixture fixture;
    auto updater = fixture.make(false);
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    EXPECT_EQ(fixture.transport->requestCount(), 0u);
}

// Follows one check from start to opened page. The answer is held back so that the state during
// the request can be seen.
TEST(Updater, ANewerBuildIsOfferedAndOnlyItsPageIsOpened)
{
    UpdaterFixture fixture;
    auto updater = fixture.make();
    ASSERT_TRUE(updater->canCheckForUpdates());
    int changes = 0;
    // Connected before the check, so that the change at its start is counted too.
    QObject::connect(updater.get(), &Updater::canCheckForUpdatesChanged, [&changes] { ++changes; });
    fixture.transport->setHolding(true);

    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates());
    // A second request while the first runs starts nothing.
    updater->checkForUpdates();
    ASSERT_EQ(fixture.transport->heldCount(), 1u);
    EXPECT_EQ(fixture.transport->heldRequest().url, QUrl("https://api.example/v1/updates/linux"));
    fixture.transport->release(json(200, R"({"build": 8, "version": "0.8", "url": "https://example.org/get"})"));

    EXPECT_TRUE(updater->canCheckForUpdates());
    // One change when the check starts and one when it ends. The ignored second call adds none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(fixture.shown, QStringList{"offer 0.8"});
    // The offer alone opens nothing; the page comes only from accept(), with the address read from
    // the feed.
    EXPECT_TRUE(fixture.opened.isEmpty());
    fixture.accept();
    EXPECT_EQ(fixture.opened, QList<QUrl>{QUrl("https://example.org/get")});
}

// A readable feed whose build is not above 7 means up to date, including the same build. An error
// status, a body that is no feed and a transport error all end in the one message "failed".
TEST(Updater, OutcomesOfACheck)
{
    struct Case {
        const char *name;
        FakeHttpTransport::Outcome outcome;
        QString shown;
    };
    const QList<Case> cases{
        {"same build", json(200, R"({"build": 7, "version": "0.7", "url": "https://example.org/get"})"), "upToDate"},
        {"older build", json(200, R"({"build": 3, "version": "0.3", "url": "https://example.org/get"})"), "upToDate"},
        {"service error", json(500, R"({"error": "x", "code": "y"})"), "failed"},
        {"unreadable feed", json(200, "not json"), "failed"},
        {"offline", TransportError(TransportError::Kind::Offline, "offline"), "failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterFixture fixture;
        auto updater = fixture.make();
        // The outcome is queued before the check because the fake answers during the call, and the
        // result is read right after it.
        fixture.transport->enqueue(c.outcome);
        updater->checkForUpdates();
        EXPECT_EQ(fixture.shown, QStringList{c.shown});
        // A failed check must free the updater too, or the user could not try again.
        EXPECT_TRUE(updater->canCheckForUpdates());
        EXPECT_TRUE(fixture.opened.isEmpty());
    }
}

// The request is still held when the updater is destroyed, and the answer arrives afterwards. Its
// build 8 would be offered by a living updater, so an empty list shows that the late answer was
// dropped without touching the object. The fixture shares the transport, which therefore survives
// the reset.
TEST(Updater, AnUpdaterGoneBeforeTheAnswerShowsNothing)
{
    UpdaterFixture fixture;
    auto updater = fixture.make();
    fixture.transport->setHolding(true);
    updater->checkForUpdates();
    updater.reset();
    fixture.transport->release(json(200, R"({"build": 8, "version": "0.8", "url": "https://example.org/get"})"));
    EXPECT_TRUE(fixture.shown.isEmpty());
}

} // namespace
} // namespace vx
