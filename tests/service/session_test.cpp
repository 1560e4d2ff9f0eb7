/*
 * Takes a Session from sign-in through the browser's callback URL to sign-out, with an in-memory
 * secret store, a clock moved by hand and a list that collects the URLs it would open. The fixture
 * builds the Session over one shared keychain, so a test can replace the Session and still see
 * what the earlier one saved. Results are read from three sides: the Session's phase, token and
 * error, the trail written by its hooks, and the raw contents of the secret store. Work that waits
 * on the clock moves on when the test advances it, which is how the last test lets other calls
 * happen in the middle of a save.
 */
#include "service/session.h"

#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;
using vx::test::ManualClock;

namespace {

// Members initialise in declaration order: secrets and defaults must come before keychain, whose
// initialiser uses them, and keychain and clock must be filled before make() passes them on.
struct SessionFixture : ::testing::Test {
    test::MemorySecretStore secrets;
    test::MemoryDefaults defaults;
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(KeychainBackend::live(secrets, defaults), QStringLiteral("session"));
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::vector<QUrl> opened;
    std::unique_ptr<Session> session;
    std::vector<QString> trail;

    // Replaces the session but leaves trail, opened and the stored secrets as they were, so a test
    // that calls it twice clears what it doesn't want to carry over. The hooks belong to the
    // Session object and are therefore set again here. Passing a token gives a session that starts
    // out signed in.
    void make(std::optional<QString> token = std::nullopt)
    {
        session = std::make_unique<Session>(token, keychain, clock, QUrl("https://api.vellumix.test/v1"),
                                            [this](const QUrl &url) { opened.push_back(url); });
        session->onSignedIn = [this] { trail.push_back("signedIn"); };
        session->onSignedOut = [this](SignOutReason reason) {
            trail.push_back(reason == SignOutReason::user ? "signedOut:user" : "signedOut:expired");
        };
    }
    // Launches the coroutine without promising that it has finished: with a keychain that waits on
    // the clock, the save is still pending when this returns.
    void callback(const char *url) { test::start(session->handleCallback(QString::fromUtf8(url))); }
    // Looks in the secret store itself rather than asking the Session or the KeychainStore, so it
    // shows what was really saved. The account "session" has to match the one given to the
    // KeychainStore above.
    std::optional<QByteArray> stored() const
    {
        auto found = secrets.items.constFind({"dev.tarno.vellumix", "session"});
        return found == secrets.items.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    }
};

} // namespace

// Checks the URL reading alone, without a session. It percent-decodes but doesn't judge the
// characters: "a%20b" gives "a b" here, although a session refuses that token later on.
TEST(SessionCallback, ParseTable)
{
    struct Case {
        const char *url;
        std::optional<QString> token;
    };
    // A token in the fragment wins over one in the query, and a broken one there (%zz) gives no
    // token instead of falling back to the query. An empty value is passed over, so
    // "token=&token=second" gives "second", while a malformed first value ends the search. Scheme,
    // host and parameter name are matched by exact case, "+" stays a plus sign, and "=" signs at
    // the end belong to the token.
    const Case cases[] = {
        {"vellumix://auth#token=abc&state=x", QStringLiteral("abc")},
        {"vellumix://auth#token=a%20b", QStringLiteral("a b")},
        {"vellumix://auth?token=fromquery#token=fromfragment", QStringLiteral("fromfragment")},
        {"vellumix://auth?token=fromquery", QStringLiteral("fromquery")},
        {"vellumix://auth#token=abc==", QStringLiteral("abc==")},
        {"vellumix://auth#=token=lead", QStringLiteral("lead")},
        {"vellumix://auth#token=", std::nullopt},
        {"vellumix://auth#token=&token=second", QStringLiteral("second")},
        {"vellumix://auth#other=1", std::nullopt},
        {"vellumix://auth#Token=abc", std::nullopt},
        {"vellumix://auth#token=%zz?token=good", std::nullopt},
        {"vellumix://auth#token=%zz&token=good", std::nullopt},
        {"vellumix://auth?token=%E2%9C%93", QString::fromUtf8("✓")},
        {"vellumix://auth?token=a+b", QStringLiteral("a+b")},
        {"vellumix://sticky/abc#token=abc", std::nullopt},
        {"https://auth#token=abc", std::nullopt},
        {"vellumix://auth", std::nullopt},
        {"vellumix://auth?token=good#token=%zz", std::nullopt},
        {"VELLUMIX://auth#token=abc", std::nullopt},
        {"vellumix://AUTH#token=abc", std::nullopt},
        {"vellumix:auth#token=abc", std::nullopt},
        {"vellumix://auth:443/#token=abc", QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Session::parseCallback(QString::fromUtf8(c.url)), c.token) << c.url;
    }
}

TEST_F(SessionFixture, SignInOpensTheProvidersStartPage)
{
    make();
    session->signIn(AuthProvider::google);
    ASSERT_EQ(opened.size(), 1u);
    // The provider's path is appended to the base URL with its /v1 kept, and the redirect names
    // the same scheme and host that parseCallback accepts.
    EXPECT_EQ(opened.front().toString(),
              "https://api.vellumix.test/v1/auth/google/start?redirect=vellumix://auth");
    EXPECT_EQ(session->phase(), Session::Phase::waitingForBrowser);
    EXPECT_EQ(session->provider(), AuthProvider::google);
}

TEST_F(SessionFixture, CallbackIsAcceptedWithinItsWindowOnly)
{
    // The window includes its last second: a callback after 600 s signs in, one after 601 s is
    // ignored. The late one sets no failure state either; the phase stays waitingForBrowser.
    for (const auto &[wait, accepted] : {std::pair{600s, true}, std::pair{601s, false}}) {
        make();
        // The first round leaves "signedIn" in the trail, which would spoil the empty trail
        // expected in the second.
        trail.clear();
        session->signIn(AuthProvider::apple);
        clock->advance(wait);
        callback("vellumix://auth#token=tok-9");
        EXPECT_EQ(session->phase(), accepted ? Session::Phase::signedIn : Session::Phase::waitingForBrowser);
        EXPECT_EQ(session->token(), accepted ? std::optional<QString>("tok-9") : std::nullopt);
        EXPECT_EQ(trail, accepted ? std::vector<QString>{"signedIn"} : std::vector<QString>{});
        secrets.items.clear();
    }
}

TEST_F(SessionFixture, RepeatedCancelledAndForeignCallbacksAreIgnored)
{
    make();
    session->signIn(AuthProvider::apple);
    // A vellumix link with another host isn't an answer to the sign-in, so the session goes on
    // waiting instead of failing.
    callback("vellumix://sticky/n1");
    EXPECT_EQ(session->phase(), Session::Phase::waitingForBrowser);
    callback("vellumix://auth#token=first");
    // The first callback has already ended the wait, so this one changes neither the token in use
    // nor the stored one.
    callback("vellumix://auth#token=second");
    EXPECT_EQ(session->token(), "first");
    EXPECT_EQ(stored(), "first");
    EXPECT_EQ(trail, std::vector<QString>{"signedIn"});

    // The store still holds "first" from the session above. Finding it unchanged at the end shows
    // that the callback arriving after the cancel wrote nothing.
    make();
    session->signIn(AuthProvider::apple);
    session->cancelSignIn();
    callback("vellumix://auth#token=late");
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    EXPECT_EQ(session->token(), std::nullopt);
    EXPECT_EQ(stored(), "first");
}

TEST_F(SessionFixture, CallbackWithoutTokenFailsWithTheProvidersText)
{
    make();
    session->signIn(AuthProvider::apple);
    callback("vellumix://auth#token=");
    EXPECT_EQ(session->authError(), QString::fromUtf8("Não deu para entrar com a Apple. Tente de novo."));
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    // Starting another sign-in clears the error of the last one, so an old message doesn't stay up
    // while the browser is open.
    session->signIn(AuthProvider::google);
    EXPECT_EQ(session->authError(), std::nullopt);
    // A URL with an error parameter and no token ends like one with an empty token; the text
    // follows the provider of the current sign-in, now Google.
    callback("vellumix://auth?error=denied");
    EXPECT_EQ(session->authError(), QString::fromUtf8("Não deu para entrar com o Google. Tente de novo."));
}

// The token comes into use after it has been saved. When the save fails the session has no token,
// reports the Keychain text instead of the provider's, and doesn't call onSignedIn.
TEST_F(SessionFixture, FailedSaveKeepsTheSessionSignedOut)
{
    make();
    secrets.writeFailure = SecretResult::Status::Unavailable;
    session->signIn(AuthProvider::google);
    callback("vellumix://auth#token=tok");
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    EXPECT_EQ(session->token(), std::nullopt);
    EXPECT_EQ(session->authError(), QString::fromUtf8("Não deu para guardar a sessão no Keychain."));
    EXPECT_TRUE(trail.empty());
}

TEST_F(SessionFixture, SignInWhileSignedInOpensNothing)
{
    make(QStringLiteral("tok"));
    EXPECT_EQ(session->phase(), Session::Phase::signedIn);
    // Both calls have to leave a signed-in session alone: signIn opens no page, and cancelSignIn
    // doesn't act as a sign-out.
    session->signIn(AuthProvider::google);
    session->cancelSignIn();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(session->phase(), Session::Phase::signedIn);
}

TEST_F(SessionFixture, UserSignOutRevokesBeforeDeletingTheStoredToken)
{
    secrets.items.insert({"dev.tarno.vellumix", "session"}, "tok");
    make(QStringLiteral("tok"));
    session->setMe(User{"u1", "a@b.c", "Ana", std::nullopt});
    // Records what is in place at the moment of the call. The revoke step needs the token, so both
    // the one in use and the stored one must still be there; they are gone once signOut has
    // finished.
    session->revoke = [this]() -> QCoro::Task<> {
        trail.push_back(QStringLiteral("revoke with token %1 stored %2")
                            .arg(*session->token(), QString::fromUtf8(stored().value_or("none"))));
        co_return;
    };
    test::start(session->signOut(SignOutReason::user));
    EXPECT_EQ(trail, (std::vector<QString>{"revoke with token tok stored tok", "signedOut:user"}));
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(session->token(), std::nullopt);
    EXPECT_EQ(session->me(), std::nullopt);
}

TEST_F(SessionFixture, ExpiredSignOutNeverRevokes)
{
    make(QStringLiteral("tok"));
    session->revoke = [this]() -> QCoro::Task<> {
        trail.push_back("revoke");
        co_return;
    };
    test::start(session->signOut(SignOutReason::expired));
    EXPECT_EQ(trail, std::vector<QString>{"signedOut:expired"});
    // The session is already signed out, so this call neither revokes nor reports a second time,
    // even though the reason is now the user.
    test::start(session->signOut(SignOutReason::user));
    EXPECT_EQ(trail, std::vector<QString>{"signedOut:expired"});
}

TEST_F(SessionFixture, UnauthorisedRevokeDoesNotStartASecondSignOut)
{
    make(QStringLiteral("tok"));
    // Calls signOut again while the outer signOut is still waiting for this hook. The inner call
    // must do nothing, otherwise the trail would also hold "signedOut:expired".
    session->revoke = [this]() -> QCoro::Task<> {
        // The revoke request is answered 401, whose hook signs out as expired.
        test::start(session->signOut(SignOutReason::expired));
        co_return;
    };
    test::start(session->signOut(SignOutReason::user));
    EXPECT_EQ(trail, std::vector<QString>{"signedOut:user"});
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
}

TEST_F(SessionFixture, FailingRevokeAndDeleteStillSignOutLocally)
{
    make(QStringLiteral("tok"));
    // With the store refusing both removal and writing, and the revoke throwing, sign-out still
    // has to end in signedOut and call its hook once.
    secrets.removeFailure = SecretResult::Status::Failed;
    secrets.writeFailure = SecretResult::Status::Failed;
    session->revoke = []() -> QCoro::Task<> {
        throw std::runtime_error("offline");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of being held in the task and thrown where the task is awaited.
        co_return;
    };
    test::start(session->signOut(SignOutReason::user));
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    EXPECT_EQ(trail, std::vector<QString>{"signedOut:user"});
}

TEST_F(SessionFixture, TheTokenInUseIsTheTrimmedOneThatIsStored)
{
    make();
    session->signIn(AuthProvider::google);
    // Decodes to a blank, "tok-7" and a line feed. The blanks at the ends are cut before the save,
    // so the session and the store hold the same text.
    callback("vellumix://auth#token=%20tok-7%0A");
    EXPECT_EQ(session->token(), "tok-7");
    EXPECT_EQ(stored(), "tok-7");

    make();
    session->signIn(AuthProvider::google);
    // Two blanks trim down to nothing, which counts as a callback without a token and fails with
    // the provider's text.
    callback("vellumix://auth#token=%20%20");
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    EXPECT_EQ(session->authError(), QString::fromUtf8("Não deu para entrar com o Google. Tente de novo."));
}

TEST_F(SessionFixture, OnlyPrintableAsciiWithoutBlanksIsAToken)
{
    struct Case {
        const char *url;
        std::optional<QString> token;
    };
    // The check runs on the decoded text, so %2B%2F%3D passes as "+/=" while %0D, %0A, %00 and %7F
    // are refused. Trimming doesn't rescue "tok%00", since NUL isn't white space. The check mark
    // that parseCallback returns is refused here as non-ASCII.
    const Case cases[] = {
        {"vellumix://auth#token=tok-9._~%2B%2F%3D", QStringLiteral("tok-9._~+/=")},
        {"vellumix://auth#token=a%0Db", std::nullopt},
        {"vellumix://auth#token=a%0Ab", std::nullopt},
        {"vellumix://auth#token=a%0D%0AX-Injected:%201", std::nullopt},
        {"vellumix://auth#token=a%00b", std::nullopt},
        {"vellumix://auth#token=tok%00", std::nullopt},
        {"vellumix://auth#token=a%20b", std::nullopt},
        {"vellumix://auth#token=a%09b", std::nullopt},
        {"vellumix://auth#token=a%7Fb", std::nullopt},
        {"vellumix://auth#token=caf%C3%A9", std::nullopt},
        {"vellumix://auth?token=%E2%9C%93", std::nullopt},
    };
    for (const Case &c : cases) {
        // The store and the trail outlive make(), so an accepted row would otherwise show up in
        // the checks of the next refused one.
        secrets.items.clear();
        trail.clear();
        make();
        session->signIn(AuthProvider::google);
        callback(c.url);
        EXPECT_EQ(session->token(), c.token) << c.url;
        EXPECT_EQ(stored(), c.token ? std::optional<QByteArray>(c.token->toUtf8()) : std::nullopt) << c.url;
        EXPECT_EQ(session->phase(), c.token ? Session::Phase::signedIn : Session::Phase::signedOut) << c.url;
        if (!c.token) {
            EXPECT_EQ(session->authError(), QString::fromUtf8("Não deu para entrar com o Google. Tente de novo."))
                << c.url;
            EXPECT_TRUE(trail.empty()) << c.url;
        }
    }
}

namespace {

// The parameters are taken by value because they must live in the coroutine's frame: the caller's
// objects may be gone by the time the sleep ends and write is called.
QCoro::Task<SecretResult> writeAfter(std::shared_ptr<ManualClock> clock, Millis delay,
                                     std::function<QCoro::Task<SecretResult>(QString, QByteArray)> write,
                                     QString account, QByteArray data)
{
    co_await clock->sleep(delay);
    co_return co_await write(std::move(account), std::move(data));
}

} // namespace

// The keychain answers a save only after a second: meanwhile the user cancels,
// or starts over and finishes the new sign-in first.
TEST_F(SessionFixture, ASignInCancelledOrRestartedDuringTheSaveDoesNotEndSignedIn)
{
    KeychainBackend slow = KeychainBackend::live(secrets, defaults);
    // Copies the real write before slow.write is replaced; calling slow.write from the new
    // function would lead back to itself.
    const auto write = slow.write;
    const auto clock = this->clock;
    // This lambda isn't a coroutine. It hands copies of its captures to writeAfter, so nothing
    // reads them from the lambda after the wait.
    slow.write = [clock, write](QString account, QByteArray data) {
        return writeAfter(clock, 1s, write, std::move(account), std::move(data));
    };
    // Has to come before make(), which passes the current keychain to the new Session.
    keychain = std::make_shared<KeychainStore>(slow, QStringLiteral("session"));

    make();
    session->signIn(AuthProvider::apple);
    callback("vellumix://auth#token=old");
    // The save of "old" is still waiting for its second, so the cancel falls between the callback
    // and the end of the save.
    session->cancelSignIn();
    clock->advance(1s);
    EXPECT_EQ(session->phase(), Session::Phase::signedOut);
    EXPECT_EQ(session->token(), std::nullopt);
    EXPECT_EQ(session->authError(), std::nullopt);
    EXPECT_TRUE(trail.empty());
    // Leaves time for any clean-up that itself needs a slow write; after that, nothing of the
    // cancelled token may remain in the store.
    clock->advance(1s);
    EXPECT_EQ(stored(), std::nullopt);

    // Timeline from here: "old" starts saving at 0 s, "new" at 0.5 s. At 1 s the first save is
    // due, but its sign-in has been replaced, so the session still waits without a token. At 1.5 s
    // the second is done and signs in with "new".
    make();
    session->signIn(AuthProvider::apple);
    callback("vellumix://auth#token=old");
    session->signIn(AuthProvider::google);
    clock->advance(500ms);
    callback("vellumix://auth#token=new");
    clock->advance(500ms);
    EXPECT_EQ(session->phase(), Session::Phase::waitingForBrowser);
    EXPECT_EQ(session->token(), std::nullopt);
    clock->advance(500ms);
    EXPECT_EQ(session->phase(), Session::Phase::signedIn);
    EXPECT_EQ(session->token(), "new");
    EXPECT_EQ(trail, std::vector<QString>{"signedIn"});
    // Gives leftovers of the first sign-in another second to run; they must not remove or
    // overwrite "new".
    clock->advance(1s);
    EXPECT_EQ(stored(), "new");
}
