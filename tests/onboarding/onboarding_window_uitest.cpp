/*
 * Walks one user through the real onboarding window, from the welcome page to the first note, with
 * key presses and mouse clicks. Input goes to the Quick window, and results are read from the
 * models, the session and items found by object name. Two kinds of time are moved by hand: the
 * manual clock, which the press gate reads, and the animation driver, which moves the page turns
 * and fades. A step that needs both must advance both.
 */
#include "onboarding/onboarding_quick_window.h"
#include "onboarding/onboarding_windows.h"

#include "service/session.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/run_task.h"
#include "support/stepped_animation_driver.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;

namespace {

using test::SteppedAnimationDriver;

struct App final : OnboardingApp {
    Session *current = nullptr;
    std::vector<QString> calls;
    Session &session() override { return *current; }
    bool hasVisibleNotes() const override { return false; }
    void newNote(const QString &color) override { calls.push_back("newNote:" + color); }
    void showHome() override { calls.push_back("showHome"); }
};

class OnboardingWindowUiTest : public ::testing::Test {
protected:
    OnboardingWindowUiTest()
    {
        driver.install();
        app->current = &session;
        // What the application model does when the session signs in.
        session.onSignedIn = [this] {
            // There is no model when no onboarding window is open, and a session can sign in
            // without one.
            if (OnboardingModel *model = windows.model()) {
                model->signedIn();
            }
        };
    }
    // Runs before any member is destroyed, so the driver is uninstalled while the windows and the
    // engine still exist.
    ~OnboardingWindowUiTest() override { driver.uninstall(); }

    QQuickWindow *window() const
    {
        // Takes the first visible Quick window, so the test relies on there being one at most. A
        // window hidden after its fade no longer counts, which is how the end of the walk is
        // detected.
        for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(candidate); quick && quick->isVisible()) {
                return quick;
            }
        }
        return nullptr;
    }
    // Searched through the visual tree: delegates and loaded pages are not
    // always QObject children of what shows them.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name) {
            return from;
        }
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    QQuickItem *item(const char *name) const
    {
        QQuickWindow *shown = window();
        // Null both when no window is shown and when no item has the name, so tests assert on it
        // before using an item for the first time.
        return shown ? find(shown->contentItem(), QLatin1String(name)) : nullptr;
    }
    // A key as the desktop delivers it, so that the window's shortcuts see it.
    void key(Qt::Key key)
    {
        QTest::keyClick(window(), key);
        // Advancing after the press makes the next key() call acceptable: 400 ms is more than the
        // gate's 350.
        clock->advance(400ms); // past the press gate
        driver.advanceBy(1500ms); // past the page turn's spring
    }

    SteppedAnimationDriver driver;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    test::MemoryDefaults defaults;
    test::MemorySecretStore secrets;
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(KeychainBackend::live(secrets, defaults), QStringLiteral("session"));
    // Collects the addresses the session wants opened, so no browser starts. Declared above the
    // session, whose callback writes to it.
    std::vector<QUrl> opened;
    Session session{std::nullopt, keychain, clock, QUrl("https://api.vellumix.test"),
                    [this](const QUrl &url) { opened.push_back(url); }};
    std::shared_ptr<App> app = std::make_shared<App>();
    QQmlEngine engine;
    // Declared last and so destroyed first, while the engine its windows were built with is still
    // there.
    OnboardingWindows windows{app, defaults, [this](OnboardingFlow flow) {
                                  return new OnboardingWindowController(app, flow, clock, defaults,
                                                                        OnboardingQuickWindow::factory(engine));
                              }};
};

} // namespace

TEST_F(OnboardingWindowUiTest, WalksFromWelcomeThroughSignInAndTheTourToTheFirstNote)
{
    windows.showSignIn();
    driver.advanceBy(1500ms);
    QQuickWindow *shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("Boas-vindas ao Tolvar"));
    EXPECT_EQ(shown->size(), QSize(520, 560));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());
    ASSERT_NE(item("welcomeStart"), nullptr);

    key(Qt::Key_Return); // "Começar"
    EXPECT_EQ(windows.model()->step(), OnboardingStep::signIn);
    ASSERT_NE(item("appleButton"), nullptr);
    EXPECT_EQ(item("welcomePage")->isVisible(), false);

    key(Qt::Key_Return); // "Continuar com Apple", the default button
    EXPECT_EQ(session.phase(), Session::Phase::waitingForBrowser);
    EXPECT_EQ(session.provider(), AuthProvider::apple);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.back().toString().contains(QStringLiteral("apple")));
    EXPECT_EQ(item("waitingState")->opacity(), 1.0);
    EXPECT_FALSE(item("providerState")->isVisible());

    key(Qt::Key_Escape); // "Cancelar"
    EXPECT_EQ(session.phase(), Session::Phase::signedOut);
    EXPECT_TRUE(item("providerState")->isVisible());
    EXPECT_FALSE(item("waitingState")->isVisible());

    ASSERT_NE(item("googleButton"), nullptr);
    // The point lies inside the button and is mapped from item to scene coordinates, because
    // mouseClick expects a position in the window.
    QTest::mouseClick(shown, Qt::LeftButton, {},
                      item("googleButton")->mapToScene(QPointF(140, 22)).toPoint());
    // A mouse click does not go through key(), so the change to the waiting state has to be
    // advanced here.
    driver.advanceBy(300ms);
    EXPECT_EQ(session.provider(), AuthProvider::google);
    EXPECT_TRUE(item("waitingState")->isVisible());

    // The browser comes back with a token.
    test::start(session.handleCallback(QStringLiteral("vellumix://auth#token=abc")));
    driver.advanceBy(1500ms);
    EXPECT_EQ(windows.model()->step(), OnboardingStep::tour);
    // Passes when notesLoaded(false) returns true, meaning the home is held back during the first
    // run. It also tells the flow that the account has no notes, so skipping later leads to the
    // first note instead of finishing.
    EXPECT_FALSE(windows.notesLoaded(false) == false);

    // Two quick Returns turn one card only.
    QTest::keyClick(shown, Qt::Key_Return);
    // 200 ms is inside the gate, so the second Return is dropped and the page is 1, not 2. The
    // presses bypass key(), which would advance the clock by 400 ms and let both through.
    clock->advance(200ms);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_EQ(windows.model()->tourPage(), 1);
    clock->advance(400ms);
    driver.advanceBy(1500ms);

    key(Qt::Key_Escape); // "Pular": the rest of the tour
    EXPECT_EQ(windows.model()->step(), OnboardingStep::firstNote);
    ASSERT_NE(item("swatch-blue"), nullptr);
    QTest::mouseClick(shown, Qt::LeftButton, {},
                      item("swatch-blue")->mapToScene(QPointF(18, 18)).toPoint());
    EXPECT_EQ(windows.model()->color(), QStringLiteral("blue"));

    key(Qt::Key_Return); // "Começar"
    // The blue picked on the last page travels through the model and the controller to the
    // application call.
    EXPECT_EQ(app->calls, std::vector<QString>{"newNote:blue"});
    EXPECT_TRUE(defaults.boolValue(kOnboardingCompletedKey).value_or(false));
    driver.advanceBy(400ms); // the fade-out
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(windows.model(), nullptr);
}
