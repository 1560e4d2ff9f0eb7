/*
 * Tests how PolkitOwnerAuth turns polkit's reply into an OwnerCheck. A fake authority on a private
 * bus records each check it is asked for and replies as `authority.answer` says; evaluate() runs
 * one request to its end and returns the outcome. The cases cover the content of the request,
 * every reply other than yes, and a missing authority or subject. The last test uses live()
 * without the fixture.
 */
#include "platform/owner_auth.h"

#include "support/fake_polkit_authority.h"
#include "support/private_bus.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vx {
namespace {

using test::FakePolkitAuthority;

struct PolkitOwnerAuthTest : ::testing::Test {
    test::PrivateBus bus;
    FakePolkitAuthority authority;
    // QDBusConnection has no default constructor, so the member is built from a name, and SetUp
    // assigns the connection to the private bus.
    QDBusConnection client{QString()};

    void SetUp() override
    {
        if (!bus.start()) {
            GTEST_SKIP() << "dbus-daemon is not available";
        }
        client = bus.connect(QStringLiteral("polkit-client"));
        ASSERT_TRUE(client.isConnected());
    }

    // Kept out of SetUp so that a test can also run with no authority on the bus.
    void serve()
    {
        QDBusConnection server = bus.connect(QStringLiteral("polkit-authority"));
        ASSERT_TRUE(authority.serve(server));
    }

    std::optional<OwnerCheck> evaluate(std::optional<PolkitOwnerAuth::Subject> subject)
    {
        // Declared before `started`, so it is destroyed after it and outlives the running task,
        // including on the early return.
        PolkitOwnerAuth auth(client, subject);
        auto started = test::start(auth.evaluate(QStringLiteral("Aprovar: ls")));
        if (!test::waitUntil([&] { return started->done(); })) {
            // An empty result means that the task did not finish in time. It equals no OwnerCheck,
            // so the caller's comparison fails instead of the test hanging.
            return std::nullopt;
        }
        return started->value();
    }
};

TEST_F(PolkitOwnerAuthTest, AsksForTheActionOfThisProcessAndLetsTheAgentAsk)
{
    serve();
    const auto subject = PolkitOwnerAuth::Subject::ofThisProcess();
    ASSERT_TRUE(subject.has_value());
    EXPECT_EQ(subject->pid, quint32(::getpid()));
    // polkit names a process by its pid together with its start time, since a pid alone can be
    // reused by a later process.
    EXPECT_GT(subject->startTime, 0u);

    EXPECT_EQ(evaluate(subject), OwnerCheck::confirmed);
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(authority.checks.size(), 1u);
    const FakePolkitAuthority::Check &check = authority.checks.front();
    EXPECT_EQ(check.action, "dev.tarno.vellumix.approve-request");
    EXPECT_EQ(check.subjectKind, "unix-process");
    EXPECT_EQ(check.subject.value("pid").toUInt(), subject->pid);
    EXPECT_EQ(check.subject.value("start-time").toULongLong(), subject->startTime);
    EXPECT_EQ(check.flags, 1u) << "AllowUserInteraction";
}

// Anything but a plain yes is no, and says whether the person said no or
// could not be asked at all.
TEST_F(PolkitOwnerAuthTest, AnythingButAPlainYesIsNoAndSaysWhy)
{
    serve();
    struct Case {
        const char *name;
        FakePolkitAuthority::Answer answer;
        OwnerCheck check;
    };
    const std::vector<Case> cases{
        {"not authorized", FakePolkitAuthority::Answer::notAuthorized, OwnerCheck::declined},
        {"challenge: no agent in the session", FakePolkitAuthority::Answer::challenge, OwnerCheck::noAgent},
        {"error", FakePolkitAuthority::Answer::error, OwnerCheck::unavailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        authority.answer = c.answer;
        // The subject is made up; what differs between the cases is the authority's answer.
        EXPECT_EQ(evaluate(PolkitOwnerAuth::Subject{42, 7}), c.check);
    }
    // One check for each case: none was settled without asking, and none was asked twice.
    EXPECT_EQ(authority.checks.size(), 3u);
}

TEST_F(PolkitOwnerAuthTest, NoAuthorityOrNoSubjectIsUnavailable)
{
    // Runs before serve(), so nobody on the bus can answer, and this must end as unavailable
    // rather than wait forever.
    EXPECT_EQ(evaluate(PolkitOwnerAuth::Subject{42, 7}), OwnerCheck::unavailable);
    serve();
    // The authority is there now, but without a subject the request must not be sent, which the
    // empty list of checks confirms.
    EXPECT_EQ(evaluate(std::nullopt), OwnerCheck::unavailable);
    EXPECT_TRUE(authority.checks.empty());
}

TEST(PolkitOwnerAuthLive, UnderTheTestProgramsTheOwnerIsNeverAsked)
{
    auto auth = PolkitOwnerAuth::live();
    auto started = test::start(auth->evaluate(QStringLiteral("Aprovar: ls")));
    // Checked straight after the start with no waiting, so the answer has to come without a pause
    // for a person or a reply.
    ASSERT_TRUE(started->done());
    EXPECT_NE(started->value(), OwnerCheck::confirmed);
}

} // namespace
} // namespace vx
