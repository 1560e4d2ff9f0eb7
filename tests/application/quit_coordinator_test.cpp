#include "application/quit_coordinator.h"

#include "app_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

using namespace vx;
using namespace vx::test;

namespace {

TEST(QuitCoordinator, EveryRequestWaitsForTheSameWorkAndQuitsOnce)
{
    Gate work;
    int started = 0;
    int quits = 0;
    QuitCoordinator quit(
        [&]() -> QCoro::Task<> {
            ++started;
            co_await work.wait();
        },
        [&] { ++quits; }, false);
    quit.requestQuit();
    quit.requestQuit();
    EXPECT_TRUE(quit.isQuitting());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(quits, 0);
    work.open();
    EXPECT_EQ(quits, 1);
    quit.requestQuit();
    EXPECT_EQ(quits, 1);
}

TEST(QuitCoordinator, ATestRunQuitsAtOnce)
{
    int started = 0;
    int quits = 0;
    QuitCoordinator quit(
        [&]() -> QCoro::Task<> {
            ++started;
            co_return;
        },
        [&] { ++quits; }, true);
    quit.requestQuit();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(quits, 1);
}

TEST(QuitCoordinator, QuitsEvenWhenTheWorkFails)
{
    int quits = 0;
    QuitCoordinator quit([]() -> QCoro::Task<> { throw std::runtime_error("boom"); co_return; },
                         [&] { ++quits; }, false);
    quit.requestQuit();
    EXPECT_EQ(quits, 1);
}

} // namespace

namespace {

// A real signal reaches the coordinator through its pipe and the event loop.
TEST(QuitCoordinator, TerminationSignalsBecomeQuitRequests)
{
    int quits = 0;
    QuitCoordinator quit([]() -> QCoro::Task<> { co_return; }, [&] { ++quits; }, false);
    quit.watchSignals();
    ASSERT_EQ(::raise(SIGTERM), 0);
    const QDeadlineTimer deadline(5000);
    while (quits == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(quits, 1);
}

} // namespace

namespace {

// Once the quit has run and the coordinator is gone, the application is on
// its way out: a second TERM (a session ending that signals every process of
// the session again) must not end it by the signal.
TEST(QuitCoordinator, ASignalAfterTheQuitDoesNotEndTheApplicationByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int quits = 0;
            {
                QuitCoordinator quit([]() -> QCoro::Task<> { co_return; }, [&] { ++quits; }, false);
                quit.watchSignals();
                quit.requestQuit();
            }
            ::raise(SIGTERM);
            ::raise(SIGINT);
            std::exit(quits == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
