/*
 * Tests how the onboarding controller ends its window and how the manager above it reuses or
 * replaces controllers, with fakes for the window and the application. A test first creates a
 * session, then a controller, whose window writes to a shared record that the test can read after
 * the window is gone. Finishing the flow leads to an application call, the completed flag and a
 * fade or a direct close; closing the window early takes another path. Fades end only when a test
 * calls the stored callback, which allows checks in the middle of one.
 */
#include "onboarding/onboarding_windows.h"

#include "platform/reduce_motion.h"
#include "service/session.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;
using Mode = OnboardingFlow::Mode;
using Step = OnboardingStep;

namespace {

// Counts what the controller asks of its window. The counts live in a separate record because the
// controller owns the window and may destroy it before the test looks.
struct FakeWindow final : OnboardingWindowPort {
    struct Record {
        int shown = 0;
        int fades = 0;
        int closes = 0;
        std::function<void()> fadeDone;
        // Not owning. Set by the constructor and cleared by the destructor, so it is null once the
        // window is destroyed.
        FakeWindow *window = nullptr;
    };
    // The parameter hides the member and is empty after the move, so the body has to reach the
    // member through this->.
    explicit FakeWindow(std::shared_ptr<Record> record) : record(std::move(record)) { this->record->window = this; }
    ~FakeWindow() override { record->window = nullptr; }
    void show() override { ++record->shown; }
    void fadeOut(std::function<void()> done) override
    {
        ++record->fades;
        // Kept instead of called, so the fade stays open until the test runs fadeDone itself.
        record->fadeDone = std::move(done);
    }
    void close() override
    {
        ++record->closes;
        // Reports the close to whoever set the hook, both when the controller closes the window
        // and when a test plays the desktop's close button.
        if (onWillClose) {
            onWillClose();
        }
    }
    std::shared_ptr<Record> record;
};

struct FakeApp final : OnboardingApp {
    // Not owned, and dereferenced without a check, so signedIn() of the fixture must run before a
    // controller asks for the session.
    Session *current = nullptr;
    bool visibleNotes = false;
    std::vector<QString> calls;

    Session &session() override { return *current; }
    bool hasVisibleNotes() const override { return visibleNotes; }
    void newNote(const QString &color) override { calls.push_back("newNote:" + color); }
    void showHome() override { calls.push_back("showHome"); }
};

// Members are built in this order: the keychain takes the defaults and the secrets, so both must
// stay declared above it.
struct OnboardingWindowTest : ::testing::Test {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    test::MemoryDefaults defaults;
    test::MemorySecretStore secrets;
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(KeychainBackend::live(secrets, defaults), QStringLiteral("session"));
    std::unique_ptr<Session> session;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    std::vector<std::shared_ptr<FakeWindow::Record>> windows;
    int closedCalls = 0;

    void signedIn(bool yes)
    {
        // Replaces the session of an earlier table row. The application fake holds a plain pointer
        // to the old one, so it must be pointed at the new session straight away.
        session = std::make_unique<Session>(yes ? std::optional<QString>(QStringLiteral("token")) : std::nullopt,
                                             keychain, clock, QUrl("https://api.vellumix.test"),
                                             [](const QUrl &) {});
        app->current = session.get();
    }

    // Returns a bare pointer because the controller deletes itself after its window closes. A test
    // that ends without a close has to delete it, as the sign-in row of the finishing table does.
    OnboardingWindowController *make(OnboardingFlow flow)
    {
        auto *controller = new OnboardingWindowController(
            app, flow, clock, defaults, [this](OnboardingModel &, SignInPageModel *) {
                // The record is added before the window is built, so windows.back() belongs to the
                // newest controller.
                windows.push_back(std::make_shared<FakeWindow::Record>());
                return std::make_unique<FakeWindow>(windows.back());
            });
        controller->onClosed = [this] { ++closedCalls; };
        return controller;
    }

    // A missing key counts as not completed, which lets the tables reset the state by removing it.
    bool completed() const { return defaults.boolValue(kOnboardingCompletedKey).value_or(false); }
};

} // namespace

TEST_F(OnboardingWindowTest, FinishingTable)
{
    struct Case {
        const char *name;
        bool token;
        OnboardingFlow flow;
        void (OnboardingModel::*last)();
        std::vector<QString> calls;
        bool completed;
        bool fades;
        Step stepAfter;
    };
    // The last row finishes the flow without a token: nothing opens, the completed flag stays
    // unset, the window stays up and the step returns to sign-in. The colour set below matters
    // only to the first row, which passes it to the new note.
    const Case cases[] = {
        {"first note with its colour", true, {Mode::firstRun, Step::firstNote, 2, false, false},
         &OnboardingModel::finish, {"newNote:yellow"}, true, true, Step::firstNote},
        {"first run with notes shows the home", true, {Mode::firstRun, Step::tour, 2, false, true},
         &OnboardingModel::next, {"showHome"}, true, true, Step::tour},
        {"sign-in only opens nothing itself", true, {Mode::signInOnly, Step::signIn, 0, false, false},
         &OnboardingModel::signedIn, {}, true, true, Step::signIn},
        {"no token goes back to sign-in", false, {Mode::firstRun, Step::firstNote, 2, false, false},
         &OnboardingModel::finish, {}, false, false, Step::signIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signedIn(c.token);
        app->calls.clear();
        defaults.remove(kOnboardingCompletedKey);
        closedCalls = 0;
        QPointer<OnboardingWindowController> controller = make(c.flow);
        controller->model().setColor(QStringLiteral("yellow"));
        (controller->model().*c.last)();
        EXPECT_EQ(app->calls, c.calls);
        EXPECT_EQ(completed(), c.completed);
        EXPECT_EQ(windows.back()->fades, c.fades ? 1 : 0);
        EXPECT_EQ(controller->model().step(), c.stepAfter);
        // The closed report comes as the fade starts, not when it ends. It must still be 1 after
        // fadeDone() has closed the window.
        EXPECT_EQ(closedCalls, c.fades ? 1 : 0);
        if (c.fades) {
            windows.back()->fadeDone();
            EXPECT_EQ(windows.back()->closes, 1);
            EXPECT_EQ(closedCalls, 1); // once across the fade and the close
        } else {
            EXPECT_FALSE(controller->model().finished());
            delete controller.data();
        }
    }
}

TEST_F(OnboardingWindowTest, ReducedMotionClosesWithoutFading)
{
    signedIn(true);
    defaults.setBool(kReduceMotionKey, true);
    auto *controller = make({Mode::firstRun, Step::firstNote, 2, false, false});
    controller->model().finish();
    // With reduced motion the close happens inside finish(), so there is no fade callback to run.
    // No colour was chosen, so the note gets the starting one, graphite.
    EXPECT_EQ(windows.back()->fades, 0);
    EXPECT_EQ(windows.back()->closes, 1);
    EXPECT_EQ(app->calls, std::vector<QString>{"newNote:graphite"});
}

TEST_F(OnboardingWindowTest, FadeCompletingAfterTheControllerIsGoneDoesNothing)
{
    signedIn(true);
    QPointer<OnboardingWindowController> controller = make(OnboardingFlow::signInOnly());
    controller->model().signedIn();
    auto record = windows.back();
    // The callback is copied out and run after the controller has been deleted, as an animation
    // ending late would do. It must notice that and not reach for the window, so closes stays 0.
    auto done = record->fadeDone;
    delete controller.data();
    done();
    EXPECT_EQ(record->closes, 0);
}

TEST_F(OnboardingWindowTest, ClosingTable)
{
    enum class Session_ { signedOut, waiting, signedIn };
    struct Case {
        const char *name;
        Session_ session;
        bool visibleNotes;
        Step step;
        std::vector<QString> calls;
        bool completed;
        Session::Phase phaseAfter;
    };
    // Closing counts as completed once the user is signed in, even in the middle of the tour. The
    // home opens only if no sticky is visible, so that closing does not leave the user with
    // nothing on screen.
    const Case cases[] = {
        {"welcome sets nothing", Session_::signedOut, false, Step::welcome, {}, false, Session::Phase::signedOut},
        {"waiting for the browser cancels the sign-in", Session_::waiting, false, Step::signIn, {}, false,
         Session::Phase::signedOut},
        {"tour signed in without stickies opens the home", Session_::signedIn, false, Step::tour, {"showHome"}, true,
         Session::Phase::signedIn},
        {"first note signed in with stickies opens nothing", Session_::signedIn, true, Step::firstNote, {}, true,
         Session::Phase::signedIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signedIn(c.session == Session_::signedIn);
        if (c.session == Session_::waiting) {
            // Must come before the controller is made, so that the window closes on a sign-in
            // already under way. The phase returning to signed out shows that closing cancelled
            // it.
            session->signIn(AuthProvider::google);
        }
        app->visibleNotes = c.visibleNotes;
        app->calls.clear();
        defaults.remove(kOnboardingCompletedKey);
        closedCalls = 0;
        QPointer<OnboardingWindowController> controller = make({Mode::firstRun, c.step, 0, false, false});
        controller->show();
        EXPECT_EQ(windows.back()->shown, 1);
        windows.back()->window->close(); // the desktop's close button
        EXPECT_EQ(app->calls, c.calls);
        EXPECT_EQ(completed(), c.completed);
        EXPECT_EQ(session->phase(), c.phaseAfter);
        EXPECT_EQ(closedCalls, 1);
        // No event loop runs here, so the deferred delete is delivered by hand. It also ends this
        // controller before the next row replaces the session it uses.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(controller.isNull());
    }
}

// Adds the manager to the fixture. As a member of the derived class it is destroyed before the
// clock, defaults and application that it was given.
struct OnboardingWindowsTest : OnboardingWindowTest {
    std::unique_ptr<OnboardingWindows> manager;

    void makeManager()
    {
        manager = std::make_unique<OnboardingWindows>(app, defaults, [this](OnboardingFlow flow) {
            auto *controller = make(flow);
            // Drops the counting hook set by make(), so closedCalls plays no part in the manager's
            // tests.
            controller->onClosed = nullptr;
            return controller;
        });
    }
};

TEST_F(OnboardingWindowsTest, ShowSignInMakesOneWindowAndANewOneAfterClosing)
{
    signedIn(false);
    makeManager();
    manager->showSignIn();
    manager->showSignIn();
    ASSERT_EQ(windows.size(), 1u);
    // The second request shows the existing window again instead of building another: one record,
    // shown twice.
    EXPECT_EQ(windows[0]->shown, 2);
    EXPECT_EQ(manager->model()->flow(), OnboardingFlow::firstRun());

    manager->model()->start();
    windows[0]->window->close();
    EXPECT_EQ(manager->model(), nullptr);

    // The mode is picked when a window is built. With this flag set the next one asks for sign-in
    // only, where the first was a full first run.
    defaults.setBool(kOnboardingCompletedKey, true);
    manager->showSignIn();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(manager->model()->flow(), OnboardingFlow::signInOnly());
    EXPECT_EQ(manager->model()->windowTitle(), QStringLiteral("Entrar no Tolvar"));
}

TEST_F(OnboardingWindowsTest, NotesLoadedHoldsTheHomeBackDuringAFirstRun)
{
    signedIn(true);
    makeManager();
    EXPECT_FALSE(manager->notesLoaded(false)); // no window

    manager->showSignIn();
    manager->model()->signedIn();
    EXPECT_TRUE(manager->notesLoaded(false));
    // An account with notes does not hold the home back, and the flow remembers the notes. The
    // later call with false does not clear that again.
    EXPECT_FALSE(manager->notesLoaded(true));
    EXPECT_FALSE(manager->notesLoaded(false)); // told once, until a sign-out
    EXPECT_TRUE(manager->model()->flow().accountHasNotes);
    manager->model()->signedOut();
    EXPECT_TRUE(manager->notesLoaded(false));
}

TEST_F(OnboardingWindowsTest, NotesLoadedIsFalseForSignInOnlyWindows)
{
    signedIn(false);
    defaults.setBool(kOnboardingCompletedKey, true);
    makeManager();
    manager->showSignIn();
    EXPECT_FALSE(manager->notesLoaded(false));
}

TEST_F(OnboardingWindowsTest, FadingWindowIsForgottenSoANewRequestBuildsAnother)
{
    // The token is needed: without one, finishing would go back to sign-in and no fade would
    // start.
    signedIn(true);
    makeManager();
    manager->showSignIn();
    defaults.setBool(kOnboardingCompletedKey, true);
    manager->model()->setFlow({Mode::firstRun, Step::firstNote, 2, false, false});
    manager->model()->finish();
    EXPECT_EQ(windows[0]->fades, 1);
    // The manager lets go when the fade starts. fadeDone has not run yet, so the second window is
    // built while the first is still fading.
    EXPECT_EQ(manager->model(), nullptr);
    manager->showSignIn();
    EXPECT_EQ(windows.size(), 2u);
}

TEST_F(OnboardingWindowsTest, NothingOnceTheApplicationIsGone)
{
    signedIn(false);
    makeManager();
    // Drops the fixture's reference. The manager must not keep the application alive, and
    // showSignIn() has to stop before the factory, which would add a record to windows.
    app.reset();
    manager->showSignIn();
    EXPECT_TRUE(windows.empty());
}
