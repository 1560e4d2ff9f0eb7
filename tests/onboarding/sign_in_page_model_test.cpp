/*
 * Checks what the sign-in page shows while a session goes from signed out to waiting and back. The
 * page's actions start a sign-in on the session, which hands its URL to a callback that records it
 * in place of opening a browser; the tests then read the page's waiting flag, error text and
 * title.
 */
#include "onboarding/sign_in_page_model.h"

#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// The session is declared last because it is built from keychain and clock, and its callback
// writes to opened.
struct SignInPageTest : ::testing::Test {
    test::MemoryDefaults defaults;
    test::MemorySecretStore secrets;
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(KeychainBackend::live(secrets, defaults), QStringLiteral("session"));
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::vector<QUrl> opened;
    Session session{std::nullopt, keychain, clock, QUrl("https://api.vellumix.test"),
                    [this](const QUrl &url) { opened.push_back(url); }};
};

} // namespace

TEST_F(SignInPageTest, AreaFollowsThePhaseAndTheError)
{
    SignInPageModel page(session, false);
    int changed = 0;
    QObject::connect(&page, &SignInPageModel::stateChanged, [&] { ++changed; });
    EXPECT_FALSE(page.waiting());
    EXPECT_TRUE(page.authError().isEmpty());

    page.signInWithApple();
    EXPECT_TRUE(page.waiting());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.back().toString().contains("apple"));

    // A callback without a token brings the buttons back with the message.
    test::start(session.handleCallback(QStringLiteral("vellumix://auth#state=x")));
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(page.authError(), QStringLiteral("Não deu para entrar com a Apple. Tente de novo."));
    EXPECT_EQ(page.errorAccessibleName(), "Erro: " + page.authError());
    // One change for the start of the wait and one for its failure; more signals than that are
    // allowed.
    EXPECT_GE(changed, 2);

    page.signInWithGoogle();
    // A new attempt clears the message of the one before.
    EXPECT_TRUE(page.authError().isEmpty());
    page.cancel();
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(session.phase(), Session::Phase::signedOut);
}

TEST_F(SignInPageTest, ReopenUsesTheChosenProviderOrGoogle)
{
    SignInPageModel page(session, true);
    // No provider has been chosen yet, so this falls back to Google.
    page.reopenBrowser();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.back().toString().contains("google"));
    page.cancel();
    page.signInWithApple();
    page.reopenBrowser();
    // One URL each from the first reopening, the Apple sign-in and the second reopening; cancel()
    // opens none.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened.back().toString().contains("apple"));
    EXPECT_TRUE(page.waiting());
}

TEST_F(SignInPageTest, TitleDependsOnTheMode)
{
    EXPECT_EQ(SignInPageModel(session, true).title(), QStringLiteral("Entre de novo"));
    EXPECT_EQ(SignInPageModel(session, false).title(), QStringLiteral("Entre no Tolvar"));
}
