/*
 * Runs ScribeClient's send and wait against a scripted scribe, on a clock that moves only when a
 * test advances it. A test fills the script, starts the task, advances the clock and then compares
 * the result, the recorded calls and the read times. The script must hold at least one read before
 * a poll comes due, because the fake looks at the front of its queue without checking for an empty
 * one. Task errors come out through errorOf, so a wrong error type shows as a missing one.
 */
#include "assistant/scribe_client.h"
#include "service/api_error.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace vx {
namespace {

using Read = std::variant<ScribeRun::Status, APIError>;
constexpr auto kQueued = ScribeRun::Status::queued;
constexpr auto kRunning = ScribeRun::Status::running;
constexpr auto kDone = ScribeRun::Status::done;
constexpr auto kFailed = ScribeRun::Status::failed;

// The scribe as a script: each read takes the next answer (the last one
// repeats), `latency` of virtual time after it was asked; every call is
// recorded with the time it was made.
class ScriptedScribe final : public ScribeAPI {
public:
    explicit ScriptedScribe(test::ManualClock &clock) : m_clock(clock) {}

    // The string is the run id that scribe answers; an APIError here is thrown instead, which is
    // how a failed send is scripted.
    std::variant<QString, APIError> start = QStringLiteral("r1");
    std::deque<Read> reads;
    std::optional<QString> failureText;
    Millis latency{0};
    QStringList calls;
    // Holds the time each read was asked, taken before the latency. With 200 ms of latency a read
    // asked at 1500 ms is listed as 1500, not 1700.
    QList<Millis> readTimes;
    std::optional<ScribeRequest> request;

    QCoro::Task<QString> scribe(ScribeRequest body) override
    {
        // Recorded before the pause, so a request still in flight already counts as made.
        calls << QStringLiteral("scribe");
        request = body;
        co_await pause();
        if (auto *error = std::get_if<APIError>(&start)) {
            throw *error;
        }
        co_return std::get<QString>(start);
    }
    QCoro::Task<ScribeRun> scribeRun(QString id) override
    {
        calls << QStringLiteral("run %1").arg(id);
        readTimes << m_clock.now();
        co_await pause();
        // The last answer is never popped: {queued, running, done} pops twice and then answers
        // done to every later read. The choice is made after the pause, so the script is consumed
        // when an answer arrives, not when it is asked.
        const Read next = reads.size() > 1 ? takeFront() : reads.front();
        if (auto *error = std::get_if<APIError>(&next)) {
            throw *error;
        }
        ScribeRun run;
        run.runId = id;
        run.status = std::get<ScribeRun::Status>(next);
        // Copied whatever the status is, so a running read carries the text too; only the client's
        // handling of a failed status may turn it into an error.
        run.error = failureText;
        run.projectName = QStringLiteral("Casa");
        co_return run;
    }
    QCoro::Task<ScribeUndo> undoScribe(QString) override { co_return ScribeUndo{}; }

private:
    Read takeFront()
    {
        Read next = reads.front();
        reads.pop_front();
        return next;
    }
    // With zero latency this never suspends on the clock, so a call finishes within its caller.
    // That lets a test expect a finished task without advancing the time.
    QCoro::Task<> pause()
    {
        if (latency > 0ms) {
            co_await m_clock.sleep(latency);
        }
    }
    test::ManualClock &m_clock;
};

// The clock is declared first because the api is built with a reference to it and must be
// destroyed before it.
struct Fixture {
    test::ManualClock clock;
    std::shared_ptr<ScriptedScribe> api = std::make_shared<ScriptedScribe>(clock);

    // Most tests call wait or send on the temporary returned here, which is gone before the clock
    // advances, so the coroutine must keep in its own frame whatever it needs after its first
    // pause. The default deadline of 180 s is far beyond the few seconds such tests advance.
    ScribeClient client(Millis poll = 1500ms, Millis timeout = 180000ms) { return {api, clock, poll, timeout}; }
};

// The error of type E the task ended with, if any.
template <typename E, typename T>
std::optional<E> errorOf(const test::Started<T> &started)
{
    // A task that ended with an exception throws it again from value(). A normal result or an
    // exception of another type both give nullopt, so a comparison with the expected error fails
    // rather than letting a foreign exception escape the test.
    try {
        started.value();
    } catch (const E &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Names E so that callers need not: T is deduced from the task, while E appears only in the return
// type and cannot be.
template <typename T>
std::optional<ScribeError> scribeError(const test::Started<T> &started)
{
    return errorOf<ScribeError>(started);
}

template <typename T>
std::optional<APIError> apiError(const test::Started<T> &started)
{
    return errorOf<APIError>(started);
}

// The deadline equals the start time, and the comparison before the first pause already counts it
// as reached. The comparison must therefore include equality; otherwise one interval and one read
// would follow.
TEST(ScribeClient, ZeroTimeoutEndsBeforeAnyRequest)
{
    Fixture f;
    f.api->reads = {kDone};
    const auto started = test::start(f.client(1500ms, 0ms).wait(QStringLiteral("r1")));
    ASSERT_TRUE(started->done());
    EXPECT_EQ(scribeError(*started), ScribeError::timedOut());
    EXPECT_TRUE(f.api->calls.isEmpty());
}

// The pause comes before the first read: at 1499 ms nothing has been asked, and the next
// millisecond brings both the read and the result.
TEST(ScribeClient, DoneRunComesBackAfterExactlyOneIntervalAndOneRead)
{
    Fixture f;
    f.api->reads = {kDone};
    const auto started = test::start(f.client().wait(QStringLiteral("r1")));
    f.clock.advance(1499ms);
    EXPECT_FALSE(started->done());
    EXPECT_TRUE(f.api->calls.isEmpty());
    f.clock.advance(1ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().projectName, QStringLiteral("Casa"));
    EXPECT_EQ(f.api->calls, QStringList{QStringLiteral("run r1")});
}

// Without latency the reads fall on exact multiples of the interval. The interval runs from the
// end of one read to the start of the next, so latency would shift the later ones.
TEST(ScribeClient, QueuedThenRunningThenDoneReadsOncePerInterval)
{
    Fixture f;
    f.api->reads = {kQueued, kRunning, kDone};
    const auto started = test::start(f.client().wait(QStringLiteral("r1")));
    f.clock.advance(4500ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().status, kDone);
    EXPECT_EQ(f.api->readTimes, (QList<Millis>{1500ms, 3000ms, 4500ms}));
}

// The deadline is compared before each pause, never after a read: a run
// still running ends at the first comparison past it.
TEST(ScribeClient, RunStillRunningTimesOutAtTheFirstComparisonAfterTheDeadline)
{
    Fixture f;
    f.api->reads = {kRunning};
    f.api->latency = 200ms;
    const auto started = test::start(f.client(1500ms, 3000ms).wait(QStringLiteral("r1")));
    // Reads start at 1.5 s and 3.2 s; the second read, begun past the
    // deadline's comparison at 1.7 s, is honoured and ends at 3.4 s.
    f.clock.advance(3399ms);
    EXPECT_FALSE(started->done());
    f.clock.advance(1ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(scribeError(*started), ScribeError::timedOut());
    EXPECT_EQ(f.api->readTimes, (QList<Millis>{1500ms, 3200ms}));
}

// The running answer comes at 1500 ms, before the 2000 ms deadline, so another pause begins. It
// ends at 3000 ms, and the done read there counts although the deadline has passed.
TEST(ScribeClient, RunReadJustBeforeTheDeadlineIsStillHonoured)
{
    Fixture f;
    f.api->reads = {kRunning, kDone};
    const auto started = test::start(f.client(1500ms, 2000ms).wait(QStringLiteral("r1")));
    f.clock.advance(3000ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().status, kDone);
}

// Offline answers are swallowed and polling goes on, so what ends the wait is the deadline. Reads
// fall at 1500, 3000, 4500 and 6000 ms; the comparison after the fourth finds 6000 reached, which
// makes exactly four.
TEST(ScribeClient, UnreachableServiceForTheWholeWaitTimesOutNotOffline)
{
    Fixture f;
    f.api->reads = {APIError::offline()};
    const auto started = test::start(f.client(1500ms, 6000ms).wait(QStringLiteral("r1")));
    f.clock.advance(10000ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(scribeError(*started), ScribeError::timedOut());
    EXPECT_EQ(f.api->readTimes.size(), 4);
}

TEST(ScribeClient, OfflineReadIsRetriedUntilTheRunIsDone)
{
    Fixture f;
    f.api->reads = {APIError::offline(), kDone};
    const auto started = test::start(f.client().wait(QStringLiteral("r1")));
    f.clock.advance(3000ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().status, kDone);
}

// A done answer is queued behind each error, so a client that wrongly retried would end well
// instead of with the error. The fixture is built anew in each round to keep calls and time from
// adding up.
TEST(ScribeClient, ReadErrorsOtherThanOfflineEndTheWaitAtOnce)
{
    for (const APIError &error : {APIError::server(500, QStringLiteral("boom"), QStringLiteral("Quebrou")),
                                  APIError::unauthorized(), APIError::invalidResponse()}) {
        SCOPED_TRACE(error.describe().toStdString());
        Fixture f;
        f.api->reads = {error, kDone};
        const auto started = test::start(f.client().wait(QStringLiteral("r1")));
        f.clock.advance(1500ms);
        ASSERT_TRUE(started->done());
        EXPECT_EQ(apiError(*started), error);
        EXPECT_EQ(f.api->calls.size(), 1);
    }
}

// The text passes through unchanged, and its absence stays distinct from any text.
TEST(ScribeClient, FailedRunCarriesItsErrorTextOrNone)
{
    for (const std::optional<QString> &text : {std::optional<QString>(), std::optional(QStringLiteral("sem projeto"))}) {
        Fixture f;
        f.api->reads = {kRunning, kFailed};
        f.api->failureText = text;
        const auto started = test::start(f.client().wait(QStringLiteral("r1")));
        f.clock.advance(3000ms);
        ASSERT_TRUE(started->done());
        EXPECT_EQ(scribeError(*started), ScribeError::failed(text));
    }
    // Equality must look at both the kind and the text; if it ignored either, the comparisons
    // above would pass for the wrong error.
    EXPECT_NE(ScribeError::failed(std::nullopt), ScribeError::failed(QStringLiteral("x")));
    EXPECT_NE(ScribeError::failed(std::nullopt), ScribeError::timedOut());
}

// A readable run is scripted although none should be read: the sole recorded call shows that send
// gave up before polling. Offline is retried for reads only, not for the request that starts a
// run.
TEST(ScribeClient, SendOfflineFailsAtOnceWithoutWaiting)
{
    Fixture f;
    f.api->start = APIError::offline();
    f.api->reads = {kDone};
    const auto started =
        test::start(f.client().send(QStringLiteral("oi"), QStringLiteral("dictation"), std::nullopt));
    ASSERT_TRUE(started->done());
    EXPECT_EQ(apiError(*started), APIError::offline());
    EXPECT_EQ(f.api->calls, QStringList{QStringLiteral("scribe")});
}

// The fake echoes the id it was asked for, so run-9 in the result shows that wait polled the id
// the start call returned.
TEST(ScribeClient, SendBuildsTheRequestAndWaitsOnTheRunItGot)
{
    Fixture f;
    f.api->start = QStringLiteral("run-9");
    f.api->reads = {kDone};
    const auto started =
        test::start(f.client().send(QStringLiteral("oi"), QStringLiteral("copilot"), QStringLiteral("p1")));
    f.clock.advance(1500ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value().runId, QStringLiteral("run-9"));
    ScribeRequest expected;
    expected.text = QStringLiteral("oi");
    expected.projectId = QStringLiteral("p1");
    expected.source = QStringLiteral("copilot");
    EXPECT_EQ(f.api->request, expected);
    // QJsonObject returns its keys sorted, so this order says nothing about the order in which
    // they were set.
    EXPECT_EQ(f.api->request->toJson().keys(), (QStringList{"projectId", "source", "text"}));
}

// The cancel comes at 2000 ms, in the pause between the read at 1500 and the one due at 3000. The
// task ends without the clock moving further, and the second read never happens.
TEST(ScribeClient, CancellationEndsTheWaitAtTheNextPause)
{
    Fixture f;
    f.api->reads = {kRunning};
    CancelSource source;
    const auto started = test::start(f.client().wait(QStringLiteral("r1"), source.token()));
    f.clock.advance(2000ms);
    source.cancel();
    ASSERT_TRUE(started->done());
    EXPECT_THROW(started->value(), CancelledError);
    EXPECT_EQ(f.api->calls.size(), 1);
}

// Each wait counts its deadline from its own start. The first, begun at 0, ends at 2000 ms; the
// second, begun at 1500, reads at 2500 and 3500 ms and ends at 3500. A deadline kept in the client
// would end both together or move the first.
TEST(ScribeClient, TwoWaitsOnOneClientKeepTheirOwnDeadlines)
{
    Fixture f;
    f.api->reads = {kRunning};
    const ScribeClient client = f.client(1000ms, 2000ms);
    const auto first = test::start(client.wait(QStringLiteral("a")));
    f.clock.advance(1500ms);
    const auto second = test::start(client.wait(QStringLiteral("b")));
    f.clock.advance(500ms);
    EXPECT_TRUE(first->done());
    EXPECT_FALSE(second->done());
    f.clock.advance(1500ms);
    EXPECT_TRUE(second->done());
}

} // namespace
} // namespace vx
