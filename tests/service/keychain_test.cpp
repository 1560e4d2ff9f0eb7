#include "service/keychain.h"

#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::MemoryDefaults;
using vx::test::MemorySecretStore;

namespace {

// First half of each store key and the suffix of the handled flag. It has to match the service
// name the backend uses, or seeded items would never be found.
const QString kService = QStringLiteral("dev.tarno.vellumix");

// The backend is built from store and defaults, so both must be declared before it. GoogleTest
// creates a new fixture for each test, so items, flags and injected failures do not carry over.
struct KeychainFixture : ::testing::Test {
    MemorySecretStore store;
    MemoryDefaults defaults;
    KeychainBackend backend = KeychainBackend::live(store, defaults);

    // The task is expected to have finished by the time start returns, so no event loop is needed.
    // A failed load throws from value().
    std::optional<QString> load(const QString &account = QStringLiteral("session"))
    {
        auto started = test::start(keychain::load(account, backend));
        EXPECT_TRUE(started->done());
        return started->value();
    }
    bool legacyHandled() const { return defaults.boolValue("keychain.legacyHandled.dev.tarno.vellumix") == true; }
    // Writes straight into the map, bypassing both trimming and any injected writeFailure.
    void put(const QString &account, const QByteArray &data) { store.items.insert({kService, account}, data); }
    bool has(const QString &account) const { return store.items.contains({kService, account}); }
};

} // namespace

TEST(Keychain, AccountNamesTheSigningTeamWhenThereIsOne)
{
    EXPECT_EQ(keychain::accountFor(QStringLiteral("ABCDE12345")), "session.ABCDE12345");
    EXPECT_EQ(keychain::accountFor(std::nullopt), "session");
    // An empty team counts as no team; otherwise the account would end in a bare dot.
    EXPECT_EQ(keychain::accountFor(QString()), "session");
    EXPECT_EQ(keychain::account(), "session");
}

TEST_F(KeychainFixture, StoredValuesAreTrimmedAndBlanksReadAsNoToken)
{
    struct Case {
        QByteArray stored;
        std::optional<QString> expected;
    };
    // Blank items must read as no token because a refused delete leaves a single space behind as
    // its marker.
    const Case cases[] = {
        {"tok-123", QStringLiteral("tok-123")},
        {" tok-123\n", QStringLiteral("tok-123")},
        {" ", std::nullopt},
        {"\t\n  ", std::nullopt},
    };
    for (const Case &c : cases) {
        put("session", c.stored);
        EXPECT_EQ(load(), c.expected) << c.stored.toStdString();
    }
}

TEST_F(KeychainFixture, NonUtf8ItemFailsToDecode)
{
    // The bytes 0xFF and 0xFE never occur in UTF-8. Such an item is an error, not a missing token.
    put("session", QByteArray("\xff\xfe", 2));
    auto started = test::start(keychain::load("session", backend));
    EXPECT_THROW(started->value(), KeychainError);
}

TEST_F(KeychainFixture, RefusedReadIsAnUnexpectedStatusAndKeepsTheItem)
{
    put("session", "tok");
    store.readFailure = SecretResult::Status::Denied;
    auto started = test::start(keychain::load("session", backend));
    // A refusal must stay distinguishable from having no token, so the kind and the underlying
    // status are both checked.
    try {
        started->value();
        FAIL() << "expected a KeychainError";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.kind(), KeychainError::Kind::UnexpectedStatus);
        EXPECT_EQ(error.status(), SecretResult::Status::Denied);
    }
    EXPECT_TRUE(has("session"));
}

TEST_F(KeychainFixture, TeamAccountRemovesAnItemLeftUnderTheFallbackAccount)
{
    // With the flag already set the legacy lookup is skipped, leaving only the cleanup of the
    // plain "session" account. The old token is removed without being returned.
    defaults.setBool("keychain.legacyHandled.dev.tarno.vellumix", true);
    put("session", "old-unsigned-token");
    EXPECT_EQ(load("session.TEAM"), std::nullopt);
    EXPECT_FALSE(has("session"));
}

TEST_F(KeychainFixture, LegacyItemIsCopiedOnceThenDeleted)
{
    put("session-token", " legacy-token\n");
    EXPECT_EQ(load(), "legacy-token");
    // The copy holds the trimmed text, not the raw legacy bytes. The second load below can only be
    // answered from this copy, as the legacy item is gone.
    EXPECT_EQ(store.items.value({kService, "session"}), "legacy-token");
    EXPECT_FALSE(has("session-token"));
    EXPECT_TRUE(legacyHandled());
    EXPECT_EQ(load(), "legacy-token");
}

TEST_F(KeychainFixture, LegacyItemIsNotReadOnceHandled)
{
    defaults.setBool("keychain.legacyHandled.dev.tarno.vellumix", true);
    put("session-token", "legacy-token");
    EXPECT_EQ(load(), std::nullopt);
    // Once the flag is set the legacy item is neither read nor deleted.
    EXPECT_TRUE(has("session-token"));
}

TEST_F(KeychainFixture, FailedLegacyCopyStillUsesTheTokenForThisRunAndDeletesTheLegacyItem)
{
    put("session-token", "legacy-token");
    store.writeFailure = SecretResult::Status::Failed;
    // The token survives only in this return value: nothing was stored, the legacy item is deleted
    // and the flag is set, so a later load would find none.
    EXPECT_EQ(load(), "legacy-token");
    EXPECT_FALSE(has("session"));
    EXPECT_FALSE(has("session-token"));
    EXPECT_TRUE(legacyHandled());
}

TEST_F(KeychainFixture, LegacyItemReadableOnlyOnSecondAttemptIsCopied)
{
    put("session-token", "legacy-token");
    int legacyReads = 0;
    // Copied before backend.copy is replaced, and captured by value. Calling backend.copy from
    // inside the new lambda would recurse into itself.
    auto plainCopy = backend.copy;
    backend.copy = [&, plainCopy](QString account, bool allowPrompt) -> QCoro::Task<SecretResult> {
        // The account test comes first, so reads of "session" do not raise the count. The first
        // legacy read must not allow a prompt and is refused here; the second reaches the real
        // store.
        if (account == "session-token" && ++legacyReads == 1) {
            EXPECT_FALSE(allowPrompt);
            co_return SecretResult{SecretResult::Status::Denied, {}, {}};
        }
        co_return co_await plainCopy(account, allowPrompt);
    };
    EXPECT_EQ(load(), "legacy-token");
    EXPECT_EQ(legacyReads, 2);
}

TEST_F(KeychainFixture, SaveTrimsAndMarksTheLegacyHandled)
{
    KeychainStore keychainStore(backend, "session");
    test::start(keychainStore.save("  fresh\n"))->value();
    EXPECT_EQ(store.items.value({kService, "session"}), "fresh");
    EXPECT_TRUE(legacyHandled());
    // Planted after the save to show that it is ignored: the load still answers with the saved
    // token.
    put("session-token", "legacy");
    EXPECT_EQ(test::start(keychainStore.load())->value(), "fresh");
}

TEST_F(KeychainFixture, FailedSaveReportsAndLeavesTheFlag)
{
    KeychainStore keychainStore(backend, "session");
    store.writeFailure = SecretResult::Status::Unavailable;
    EXPECT_THROW(test::start(keychainStore.save("fresh"))->value(), KeychainError);
    // With the flag unset, a legacy token can still be picked up by a later load.
    EXPECT_FALSE(legacyHandled());
}

// A refused delete falls back to overwriting the item with a single space, which load reads as no
// token. Only when that write fails too does remove report an error, and then "tok" is still
// stored. The left column is the raw item afterwards, with nullopt meaning none.
TEST_F(KeychainFixture, DeleteTable)
{
    struct Case {
        const char *name;
        bool itemExists;
        std::optional<SecretResult::Status> removeFailure;
        std::optional<SecretResult::Status> writeFailure;
        bool throws;
        std::optional<QByteArray> left;
    };
    const Case cases[] = {
        {"removes the item", true, std::nullopt, std::nullopt, false, std::nullopt},
        {"nothing to remove", false, std::nullopt, std::nullopt, false, std::nullopt},
        {"refused delete leaves the marker", true, SecretResult::Status::Denied, std::nullopt, false, QByteArray(" ")},
        {"marker write fails too", true, SecretResult::Status::Denied, SecretResult::Status::Failed, true,
         QByteArray("tok")},
    };
    for (const Case &c : cases) {
        // New stores for each row keep one row's failures and flag out of the next.
        MemorySecretStore secrets;
        MemoryDefaults flags;
        KeychainStore keychainStore(KeychainBackend::live(secrets, flags), "session");
        if (c.itemExists) {
            secrets.items.insert({kService, "session"}, "tok");
        }
        secrets.removeFailure = c.removeFailure;
        secrets.writeFailure = c.writeFailure;
        auto started = test::start(keychainStore.remove());
        EXPECT_EQ(started->error() != nullptr, c.throws) << c.name;
        auto left = secrets.items.constFind({kService, "session"});
        EXPECT_EQ(left == secrets.items.constEnd() ? std::nullopt : std::optional<QByteArray>(*left), c.left) << c.name;
        // The flag is set exactly when remove succeeds, even if there was nothing to remove, so a
        // legacy token cannot bring the session back.
        EXPECT_EQ(flags.boolValue("keychain.legacyHandled.dev.tarno.vellumix") == true, !c.throws) << c.name;
        if (!c.throws) {
            secrets.readFailure.reset();
            EXPECT_EQ(test::start(keychainStore.load())->value(), std::nullopt) << c.name;
        }
    }
}

TEST(LegacyMemories, PurgeRemovesTheDirectoryAndKeyAndIsSilentWhenGone)
{
    QTemporaryDir root;
    MemoryDefaults defaults;
    const QString directory = legacy_memories::directory(root.path());
    // The nested folder and file make the directory non-empty, so the purge has to delete
    // recursively.
    QDir().mkpath(directory + "/audio");
    QFile file(directory + "/audio/a.m4a");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    defaults.setString("memories.pendingAudio", "x");

    legacy_memories::purge(directory, defaults);
    EXPECT_FALSE(QDir(directory).exists());
    EXPECT_FALSE(defaults.contains("memories.pendingAudio"));
    // A second purge, with directory and key both gone, must simply return.
    legacy_memories::purge(directory, defaults);
}
