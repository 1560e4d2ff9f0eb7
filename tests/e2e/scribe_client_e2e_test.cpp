#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "assistant/scribe_client.h"
#include "platform/clock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

int scriptScribe(LocalService &service, const QJsonObject &script)
{
    auto transport = HttpTransport::live({service.ca()});
    return finish(transport->send(service.jsonRequest("PUT", QStringLiteral("/__admin/scribe"), nullptr,
                                                      QJsonDocument(script).toJson())))
        ->value()
        .status;
}

// The scribe client over HTTPS against the stand-in, whose runs are scripted
// to stay queued and running for a few reads: it polls until the outcome.
TEST(ScribeClientEndToEnd, WaitsThroughQueuedAndRunningUntilTheOutcome)
{
    auto service = LocalService::start();
    ASSERT_TRUE(service);
    auto ana = clientFor(*service, QString::fromLatin1(kAnaToken));
    const std::shared_ptr<Clock> clock = Clock::live();
    const ScribeClient client(ana, *clock, 20ms, 5000ms);

    ASSERT_EQ(scriptScribe(*service, {{"pendingReads", 3}, {"outcome", "done"}}), 204);
    const ScribeRun done = finish(client.send(QStringLiteral("Comprar tinta"), QStringLiteral("dictation"),
                                              std::nullopt))
                               ->value();
    EXPECT_EQ(done.status, ScribeRun::Status::done);
    ASSERT_EQ(done.writes.size(), 1);
    // Its reads answered "queued", then "running", and now its outcome.
    const ScribeRun again = awaited(ana->scribeRun(done.runId));
    EXPECT_EQ(again.status, ScribeRun::Status::done);

    ASSERT_EQ(scriptScribe(*service, {{"pendingReads", 1}, {"outcome", "failed"}, {"error", "Sem projeto."}}), 204);
    const auto failed = finish(client.send(QStringLiteral("Outra"), QStringLiteral("dictation"), std::nullopt));
    try {
        failed->value();
        ADD_FAILURE() << "the run did not fail";
    } catch (const ScribeError &error) {
        EXPECT_EQ(error, ScribeError::failed(QStringLiteral("Sem projeto.")));
    }

    // A run that stays running past the deadline times out.
    ASSERT_EQ(scriptScribe(*service, {{"pendingReads", 1000}, {"outcome", "done"}}), 204);
    const ScribeClient impatient(ana, *clock, 20ms, 200ms);
    const auto late = finish(impatient.send(QStringLiteral("Mais"), QStringLiteral("dictation"), std::nullopt));
    EXPECT_THROW(late->value(), ScribeError);

    EXPECT_EQ(scriptScribe(*service, {{"pendingReads", -1}, {"outcome", "done"}}), 400);
    EXPECT_EQ(scriptScribe(*service, {{"pendingReads", 0}, {"outcome", "maybe"}}), 400);
}

} // namespace
} // namespace vx::e2e
