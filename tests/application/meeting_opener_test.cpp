/*
 * Runs MeetingOpener on a manual clock against a fake host, window and store remover that record
 * what they are asked. Opening a meeting sets the window's target and requests a handoff code;
 * once the clock is advanced far enough for the code to arrive, it is loaded if the window still
 * has that target and dropped otherwise. The tests steer the order of events with the host's
 * `delays`, its `failing` flag and the size of each clock step. Signing out goes through
 * closeAll(), which closes the window and works through the remembered stores.
 */
#include "application/meeting_opener.h"
#include "copilot/meet_web_session.h"
#include "service/api_error.h"

#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

#include <deque>

namespace vx {
namespace {

using namespace std::chrono_literals;

const QUrl kSite(QStringLiteral("https://svc.test"));

// A meeting window that records what it is asked.
class FakeWindow final : public MeetWindow {
public:
    const std::optional<MeetTarget> &target() const override { return m_target; }
    void setTarget(std::optional<MeetTarget> target) override { m_target = std::move(target); }
    std::optional<QUrl> currentUrl() const override { return shown; }
    void show() override { ++shows; }
    void load(const MeetTarget &target, const QString &code) override
    {
        m_target = target;
        loads.push_back({target, code});
    }
    void close() override
    {
        ++*closedCount;
        // This callback makes the opener let go of the window, which may destroy this object, so
        // nothing here may touch a member after it.
        if (onClosed) {
            onClosed();
        }
    }

    std::optional<MeetTarget> m_target;
    std::optional<QUrl> shown;
    int shows = 0;
    // Points to the host's counter, which can still be read when the window is gone; makeWindow()
    // must set it before close() dereferences it.
    int *closedCount = nullptr;
    std::vector<std::pair<MeetTarget, QString>> loads;
};

class FakeHost final : public MeetingOpener::Host {
public:
    explicit FakeHost(Clock &clock) : m_clock(clock) {}

    bool signedIn() const override { return signedInNow; }
    std::optional<QString> userId() const override { return QStringLiteral("u1"); }
    void showSignIn() override { ++signIns; }
    std::unique_ptr<MeetWindow> makeWindow(const std::optional<QString> &) override
    {
        auto window = std::make_unique<FakeWindow>();
        window->closedCount = &closed;
        windows.push_back(window.get());
        return window;
    }
    // Each request answers after its delay with its code, or fails when it
    // was made while `failing`.
    QCoro::Task<QString> handoffCode() override
    {
        // Number, outcome and delay are fixed before the first suspension, since a later request
        // or the test may change the members while this one sleeps. A first request that wakes
        // after a second one still answers "code1".
        const int n = ++requests;
        const bool fails = failing;
        const Millis delay = delays.empty() ? 100ms : delays.front();
        if (!delays.empty()) {
            delays.pop_front();
        }
        co_await m_clock.sleep(delay);
        if (fails) {
            throw APIError::offline();
        }
        co_return QStringLiteral("code%1").arg(n);
    }
    void alert(const QString &title, const QString &text) override { alerts.push_back(title + " | " + text); }

    bool signedInNow = true;
    bool failing = false;
    int signIns = 0;
    int requests = 0;
    int closed = 0;
    std::deque<Millis> delays;
    // Not owned: the opener holds the windows, so an entry must not be dereferenced once its
    // window has been let go.
    std::vector<FakeWindow *> windows;
    QStringList alerts;

private:
    Clock &m_clock;
};

// Removes the stores named in `resisting` never, the others at once.
class FakeRemover final : public WebDataStoreRemover {
public:
    explicit FakeRemover(test::ManualClock &clock) : m_clock(clock) {}
    QCoro::Task<bool> remove(QUuid id) override
    {
        attempts.push_back({MeetWebSession::text(id), m_clock.now()});
        co_return !resisting.contains(MeetWebSession::text(id));
    }
    QStringList resisting;
    std::vector<std::pair<QString, Millis>> attempts;

private:
    test::ManualClock &m_clock;
};

class MeetingOpenerTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    test::MemoryDefaults defaults;
    FakeHost host{clock};
    FakeRemover remover{clock};
    // Declared last because it is given the members above by reference, so it is built after them
    // and destroyed before them.
    MeetingOpener opener{host, kSite, clock, defaults, remover};

    FakeWindow &window() { return *host.windows.back(); }
};

const MeetTarget kJoinA = MeetTarget::join(MeetLink{QStringLiteral("a"), QStringLiteral("s")});
const MeetTarget kJoinB = MeetTarget::join(MeetLink{QStringLiteral("b"), QStringLiteral("s")});

TEST_F(MeetingOpenerTest, SignedOutShowsTheSignInWindowOnly)
{
    host.signedInNow = false;
    opener.openMeeting(kJoinA);
    EXPECT_EQ(host.signIns, 1);
    EXPECT_TRUE(host.windows.empty());
    EXPECT_EQ(host.requests, 0);
}

TEST_F(MeetingOpenerTest, LoadsTheHandoffOfTheTargetInOneWindow)
{
    opener.openMeeting(kJoinA);
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(window().shows, 1);
    EXPECT_EQ(window().target(), kJoinA);
    EXPECT_TRUE(window().loads.empty());
    clock.advance(100ms);
    ASSERT_EQ(window().loads.size(), 1u);
    EXPECT_EQ(window().loads[0], std::make_pair(kJoinA, QStringLiteral("code1")));

    // The page shows meeting A: asked again, it only comes to the front.
    window().shown = QUrl(QStringLiteral("https://svc.test/app/meet/a"));
    // This link differs from kJoinA in its second field, so a page already at "/meet/a" is enough
    // to count as the same meeting, and no second code is requested.
    opener.openMeeting(MeetTarget::join(MeetLink{QStringLiteral("a"), QStringLiteral("other")}));
    clock.advance(1s);
    EXPECT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(window().shows, 2);
    EXPECT_EQ(host.requests, 1);
}

TEST_F(MeetingOpenerTest, DropsACodeThatArrivesAfterTheTargetChanged)
{
    // A is asked at 0 ms and answers at 300; B is asked at 50 and answers at 150. So "code1"
    // arrives when the target is already B.
    host.delays = {300ms, 100ms};
    opener.openMeeting(kJoinA);
    clock.advance(50ms);
    opener.openMeeting(kJoinB);
    clock.advance(1s);
    ASSERT_EQ(window().loads.size(), 1u);
    EXPECT_EQ(window().loads[0], std::make_pair(kJoinB, QStringLiteral("code2")));
    EXPECT_EQ(window().target(), kJoinB);
}

TEST_F(MeetingOpenerTest, FailureClearsTheTargetAndAlertsOnce)
{
    host.failing = true;
    opener.openMeeting(kJoinA);
    clock.advance(100ms);
    EXPECT_EQ(window().target(), std::nullopt);
    EXPECT_TRUE(window().loads.empty());
    EXPECT_EQ(host.alerts,
              QStringList{QStringLiteral("Reunião | Não deu para abrir a reunião. Confira a conexão e tente de novo.")});

    // A failure for a target that is no longer asked says nothing.
    host.delays = {300ms, 100ms};
    // Asked at 100 ms, A fails at 400; B, asked at 150 after `failing` is cleared, answers at 250.
    // The failure then finds B as the target, so the alert count stays at 1.
    opener.openMeeting(kJoinA);
    clock.advance(50ms);
    host.failing = false;
    opener.openMeeting(kJoinB);
    clock.advance(1s);
    EXPECT_EQ(host.alerts.size(), 1);
    EXPECT_EQ(window().target(), kJoinB);
    EXPECT_EQ(window().loads.size(), 1u);
}

TEST_F(MeetingOpenerTest, AClosedWindowIsLetGoAndACodeForItDropped)
{
    opener.openMeeting(kJoinA);
    FakeWindow *first = &window();
    first->close();
    EXPECT_EQ(opener.window(), nullptr);
    clock.advance(1s);
    opener.openMeeting(kJoinA);
    ASSERT_EQ(host.windows.size(), 2u);
    clock.advance(100ms);
    EXPECT_EQ(window().loads.size(), 1u);
}

TEST_F(MeetingOpenerTest, SignOutClosesTheWindowAndRemovesEveryRememberedStore)
{
    const QString one = QStringLiteral("13A278F7-63CB-5AD5-96ED-C259905DA497");
    const QString two = QStringLiteral("D2CE8A08-A025-5AF1-8283-31EAA4F87CF7");
    // The malformed entry is not handed to the remover and stays in the list.
    defaults.setStringList(MeetWebSession::kSessionsKey, {one, QStringLiteral("../not-a-uuid"), two});
    remover.resisting = {one};
    opener.openMeeting(kJoinA);

    opener.closeAll();
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(opener.window(), nullptr);
    clock.advance(10s);

    // Five attempts 0.5 s apart for the one that resists, then the next.
    std::vector<std::pair<QString, Millis>> expected;
    for (int i = 0; i < 5; ++i) {
        expected.push_back({one, Millis(500 * i)});
    }
    // No pause follows the fifth failure at 2000 ms, so the next store is tried at that same
    // instant.
    expected.push_back({two, 2000ms});
    EXPECT_EQ(remover.attempts, expected);
    // `two` leaves the list because its removal succeeded; `one` stays remembered after its five
    // failures.
    EXPECT_EQ(defaults.stringListValue(MeetWebSession::kSessionsKey),
              (QStringList{one, QStringLiteral("../not-a-uuid")}));
}

} // namespace
} // namespace vx
