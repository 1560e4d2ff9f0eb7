/*
 * Drives a ProjectResolver against a scripted service whose answers wait on a manual clock, so a
 * test goes from request to answer by advancing virtual time. A step without a store id starts a
 * request or joins the one pending; later steps return the kept id or the reason for the failure.
 * The fixture records the settled callback, and the service records each project asked for, which
 * shows when a kept answer spared a request. The last test ends the resolver while its request is
 * still waiting.
 */
#include "editor/project_resolver.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

using Step = ProjectResolver::Step;
using Unavailable = ProjectResolver::Unavailable;

// A service that answers each request one second after it arrives, with
// what the test scripted for that project: a note id or an error.
struct ScriptedService {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    // A project with no entry gives an empty optional here, which means its request succeeds.
    QHash<QString, std::optional<APIError>> failures;
    QStringList asked;

    ProjectResolver::Fetch fetch()
    {
        // The callable holds a pointer to this service, so the service must outlive it and stay
        // where it is.
        return [this](QString projectId) { return answer(std::move(projectId)); };
    }

    // The id is taken by value because the coroutine still needs it after the sleep, when a
    // caller's string could be gone.
    QCoro::Task<QString> answer(QString projectId)
    {
        // Recorded before the wait, so a test can count requests that have no answer yet.
        asked.append(projectId);
        co_await clock->sleep(1s);
        // The script is read when the answer is due, not when the request arrives.
        if (const auto failure = failures.value(projectId)) {
            throw *failure;
        }
        co_return QStringLiteral("mother-") + projectId;
    }
};

struct ResolverTest : ::testing::Test {
    ScriptedService service;
    // Built from the service above, so the order of these two members matters: the service is
    // created first and destroyed after the resolver.
    ProjectResolver resolver{service.fetch()};
    QList<std::pair<QString, bool>> settled;

    void SetUp() override
    {
        resolver.setSettled([this](QString projectId, bool succeeded) -> QCoro::Task<> {
            settled.append({projectId, succeeded});
            co_return;
        });
    }
};

TEST_F(ResolverTest, TwoStepsBeforeTheAnswerMakeOneRequestAndBothLoad)
{
    EXPECT_EQ(resolver.step("p", std::nullopt), Step(ProjectResolver::Loading{}));
    EXPECT_EQ(resolver.step("p", std::nullopt), Step(ProjectResolver::Loading{}));
    // The second step joined the pending request instead of sending its own.
    EXPECT_EQ(service.asked, QStringList{"p"});
    EXPECT_TRUE(resolver.isAsking("p"));

    service.clock->advance(1s);
    EXPECT_EQ(settled, (QList<std::pair<QString, bool>>{{"p", true}}));
    EXPECT_FALSE(resolver.isAsking("p"));
    EXPECT_EQ(resolver.step("p", std::nullopt), Step(QStringLiteral("mother-p")));
    EXPECT_EQ(resolver.reason("p", std::nullopt), std::nullopt);
    // Still one request: the last step was served from the kept answer.
    EXPECT_EQ(service.asked.size(), 1);
}

TEST_F(ResolverTest, FailuresAreKeptUntilRetry)
{
    struct Case {
        const char *name;
        APIError error;
        Unavailable reason;
    };
    // Codes 404 and 403 both become noAccess; the others keep the sentence of their error. The
    // case name doubles as the project id, so cases can share one resolver without meeting each
    // other's answers.
    const Case cases[] = {
        {"404", APIError::server(404, "not_found", "x"), Unavailable::noAccess()},
        {"403", APIError::server(403, "forbidden", "x"), Unavailable::noAccess()},
        {"500", APIError::server(500, "boom", "Falhou."), Unavailable::failed(APIError::server(500, "boom", "Falhou.").userMessage())},
        {"offline", APIError::offline(), Unavailable::failed(APIError::offline().userMessage())},
        {"expired", APIError::unauthorized(), Unavailable::failed(APIError::unauthorized().userMessage())},
        {"unreadable", APIError::invalidResponse(), Unavailable::failed(APIError::invalidResponse().userMessage())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = QString::fromLatin1(c.name);
        service.failures.insert(project, c.error);
        int changes = 0;
        // The counter belongs to this pass of the loop while the resolver outlives it, so the
        // connection has to be cut before the pass ends.
        const auto counting = QObject::connect(&resolver, &ProjectResolver::unavailableChanged,
                                               [&changes](const QString &) { ++changes; });

        resolver.step(project, std::nullopt);
        service.clock->advance(1s);
        // The list grows across the cases, so only its last entry belongs to this one.
        EXPECT_EQ(settled.last(), std::make_pair(project, false));
        EXPECT_EQ(changes, 1);
        // Every later step answers the reason and asks nothing.
        EXPECT_EQ(resolver.step(project, std::nullopt), Step(c.reason));
        EXPECT_EQ(resolver.step(project, std::nullopt), Step(c.reason));
        EXPECT_EQ(resolver.reason(project, std::nullopt), c.reason);
        EXPECT_EQ(service.asked.count(project), 1);

        resolver.retry(project);
        // One change came when the failure was kept, the second when the retry cleared it.
        EXPECT_EQ(changes, 2);
        QObject::disconnect(counting);
        EXPECT_EQ(resolver.reason(project, std::nullopt), std::nullopt);
        EXPECT_EQ(resolver.step(project, std::nullopt), Step(ProjectResolver::Loading{}));
        EXPECT_EQ(service.asked.count(project), 2);
        // Lets the second request finish, so nothing is pending when the next case starts.
        service.clock->advance(1s);
    }
}

TEST_F(ResolverTest, OfflineCarriesTheClientsSentence)
{
    service.failures.insert("p", APIError::offline());
    resolver.step("p", std::nullopt);
    service.clock->advance(1s);
    const Step step = resolver.step("p", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<Unavailable>(step));
    EXPECT_EQ(std::get<Unavailable>(step).kind, Unavailable::Kind::failed);
    EXPECT_EQ(std::get<Unavailable>(step).message, QStringLiteral("Sem conexão com o servidor."));
}

TEST_F(ResolverTest, TheStoresIdWinsAndDropsTheAnswer)
{
    resolver.step("p", std::nullopt);
    service.clock->advance(1s);
    ASSERT_EQ(resolver.step("p", std::nullopt), Step(QStringLiteral("mother-p")));

    // The store's id is returned although an answer is already held.
    EXPECT_EQ(resolver.step("p", QStringLiteral("from-store")), Step(QStringLiteral("from-store")));
    // The answer is gone: without the store's id the project asks again.
    EXPECT_EQ(resolver.step("p", std::nullopt), Step(ProjectResolver::Loading{}));
    EXPECT_EQ(service.asked.size(), 2);
}

TEST_F(ResolverTest, AKnownStickyNeverAsksAndIsNeverUnavailable)
{
    // This failure would surface if the step with a known id sent a request.
    service.failures.insert("p", APIError::server(404, "", ""));
    EXPECT_EQ(resolver.step("p", QStringLiteral("m")), Step(QStringLiteral("m")));
    EXPECT_TRUE(service.asked.isEmpty());
    resolver.step("p", std::nullopt);
    service.clock->advance(1s);
    // The kept failure is hidden by a known id and shows again without one.
    EXPECT_EQ(resolver.reason("p", QStringLiteral("m")), std::nullopt);
    EXPECT_EQ(resolver.reason("p", std::nullopt), Unavailable::noAccess());
}

TEST_F(ResolverTest, ReasonIsNoneWhileLoadingAndOnceAnswered)
{
    resolver.step("p", std::nullopt);
    EXPECT_EQ(resolver.reason("p", std::nullopt), std::nullopt);
    service.clock->advance(1s);
    EXPECT_EQ(resolver.reason("p", std::nullopt), std::nullopt);
}

TEST_F(ResolverTest, ProjectsAskSideBySide)
{
    resolver.step("a", std::nullopt);
    resolver.step("b", std::nullopt);
    EXPECT_EQ(service.asked, (QStringList{"a", "b"}));
    // One second settles both requests; if they ran one after the other, the second would need
    // until 2 s.
    service.clock->advance(1s);
    EXPECT_EQ(settled.size(), 2);
}

TEST(ProjectResolverLife, ARequestEndingAfterTheResolverWentTouchesNothing)
{
    ScriptedService service;
    bool settledCalled = false;
    {
        // The inner scope destroys the resolver while its request sleeps. The service stays
        // outside, because the sleeping coroutine still uses it when it resumes.
        ProjectResolver resolver(service.fetch());
        resolver.setSettled([&settledCalled](QString, bool) -> QCoro::Task<> {
            settledCalled = true;
            co_return;
        });
        resolver.step("p", std::nullopt);
    }
    service.clock->advance(1s);
    EXPECT_FALSE(settledCalled);
}

} // namespace
} // namespace vx
