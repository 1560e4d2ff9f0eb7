/*
 * Drives a UserSocket through a fake transport and a virtual clock, so handshakes, frames,
 * failures and retry waits happen exactly when a test says so. After start() the socket opens a
 * connection, reports it once the handshake is accepted, and passes decoded frames to onEvent. A
 * failed connection is retried after a growing wait, while a 401 or stop() ends the loop. stop()
 * also forgets the callbacks, so tests that go on afterwards set them again with wire().
 * Connection attempts are counted by the transport, which keeps its count across stops.
 */
#include "service/user_socket.h"

#include "support/fake_websocket_transport.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace vx;
using vx::test::FakeWebSocketPeer;
using vx::test::FakeWebSocketTransport;
using vx::test::ManualClock;

namespace {

const QString kRemoved = QStringLiteral(R"({"type":"note.removed","noteId":"n1"})");

// transport, clock and token precede socket because its initialiser uses them. The token function
// reads the member when called, so a test can still change the token before start().
struct SocketFixture : ::testing::Test {
    std::shared_ptr<FakeWebSocketTransport> transport = std::make_shared<FakeWebSocketTransport>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::optional<QString> token = QStringLiteral("tok-1");
    UserSocket socket{transport, clock, [this] { return token; },
                      [] { return QUrl("wss://api.vellumix.test/me/ws"); }};
    std::vector<NoteEvent> events;
    int connected = 0;
    int unauthorized = 0;

    void wire()
    {
        socket.onEvent = [this](const NoteEvent &event) { events.push_back(event); };
        socket.onConnected = [this] { ++connected; };
        socket.onUnauthorized = [this] { ++unauthorized; };
    }

    // Times (on the virtual clock) at which each connection was opened.
    std::vector<Millis> opened;

    // Fails the given number of connections in a row and jumps to the next retry between them.
    // There is no jump after the last failure, so the socket is left in its wait: after 4 attempts
    // that is the 8 s one.
    std::vector<Millis> refuseEveryAttempt(int attempts)
    {
        transport->setOnOpen([&](FakeWebSocketPeer &) { opened.push_back(clock->now()); });
        wire();
        socket.start();
        for (int i = 0; i < attempts; ++i) {
            transport->last().fail(QStringLiteral("unreachable"));
            if (i + 1 < attempts) {
                // nextDue() is the time left until the next wait ends, so the clock lands exactly
                // on the retry. The dereference relies on the failure above having started a wait.
                clock->advance(*clock->nextDue());
            }
        }
        return opened;
    }
};

} // namespace

TEST_F(SocketFixture, ConnectsWithTheTokenAndPingsEvery25Seconds)
{
    wire();
    socket.start();
    ASSERT_EQ(transport->openCount(), 1u);
    FakeWebSocketPeer &peer = transport->last();
    EXPECT_EQ(peer.request().url, QUrl("wss://api.vellumix.test/me/ws"));
    EXPECT_EQ(peer.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(socket.state(), UserSocket::State::connecting);

    peer.acceptHandshake();
    EXPECT_EQ(socket.state(), UserSocket::State::connected);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(peer.sentTexts(), QStringList{"ping"});

    clock->advance(25s);
    clock->advance(25s);
    // One ping goes out at the handshake, then one at 25 s and one at 50 s.
    EXPECT_EQ(peer.sentTexts(), QStringList({"ping", "ping", "ping"}));
}

TEST_F(SocketFixture, BackOffWhileTheServiceIsUnreachable)
{
    const auto opened = refuseEveryAttempt(8);
    // The gaps are 1, 2, 4, 8, 16, 30 and 30 s: the wait doubles until it would pass 30 s and then
    // stays there.
    EXPECT_EQ(opened, (std::vector<Millis>{0s, 1s, 3s, 7s, 15s, 31s, 61s, 91s}));
    EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
}

TEST_F(SocketFixture, DroppedConnectionRetriesAfterOneSecondThenBacksOffAfresh)
{
    transport->setOnOpen([&](FakeWebSocketPeer &) { opened.push_back(clock->now()); });
    wire();
    socket.start();
    transport->last().acceptHandshake();
    clock->advance(10s);
    transport->last().fail();
    EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
    clock->advance(1s);
    transport->last().fail();
    clock->advance(*clock->nextDue());
    // The connection drops at 10 s and is retried at 11 s. That attempt fails at once and the next
    // wait is 2 s, giving 13 s; the accepted handshake had put the back-off to its start.
    EXPECT_EQ(opened, (std::vector<Millis>{0s, 11s, 13s}));
}

TEST_F(SocketFixture, RetryNowEndsTheWaitAndDoesNothingWhenConnected)
{
    refuseEveryAttempt(4); // now waiting 8 s
    socket.retryNow();
    // Four attempts came from the helper, the fifth from retryNow() without any move of the clock.
    EXPECT_EQ(transport->openCount(), 5u);
    transport->last().acceptHandshake();
    socket.retryNow();
    EXPECT_EQ(transport->openCount(), 5u);
    EXPECT_EQ(socket.state(), UserSocket::State::connected);
}

TEST_F(SocketFixture, StopDuringAWaitEndsItAndForgetsTheCallbacks)
{
    refuseEveryAttempt(2);
    socket.stop();
    EXPECT_FALSE(socket.onEvent);
    EXPECT_FALSE(socket.onConnected);
    EXPECT_FALSE(socket.onUnauthorized);
    // Far longer than the longest wait, so a retry that had survived stop() would show up as a
    // third connection.
    clock->advance(10min);
    EXPECT_EQ(transport->openCount(), 2u);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(SocketFixture, StartTwiceMakesOneLoopAndStartAfterStopANewGeneration)
{
    wire();
    socket.start();
    socket.start();
    EXPECT_EQ(transport->openCount(), 1u);
    const qint64 first = socket.generation();
    socket.stop();
    // 1001 is the WebSocket close code for "going away", sent by the client side.
    EXPECT_EQ(transport->connection(0).clientCloseCode(), 1001);
    wire();
    socket.start();
    EXPECT_EQ(transport->openCount(), 2u);
    // One stop and one start together move the generation on by two; the second start() above
    // didn't count.
    EXPECT_EQ(socket.generation(), first + 2);
}

TEST_F(SocketFixture, UnauthorizedHandshakeIsReportedOnceAndEndsTheLoop)
{
    wire();
    socket.start();
    transport->last().refuseHandshake(401);
    EXPECT_EQ(unauthorized, 1);
    EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
    clock->advance(10min);
    EXPECT_EQ(transport->openCount(), 1u);
    EXPECT_EQ(unauthorized, 1);
    // The loop ended, but start() does nothing until stop().
    socket.start();
    EXPECT_EQ(transport->openCount(), 1u);
}

TEST_F(SocketFixture, NoTokenMeansNoAttempt)
{
    token.reset();
    wire();
    socket.start();
    EXPECT_EQ(transport->openCount(), 0u);
    EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
}

TEST_F(SocketFixture, OnlyDecodableTextFramesReachOnEvent)
{
    wire();
    socket.start();
    FakeWebSocketPeer &peer = transport->last();
    peer.acceptHandshake();
    // Five frames that must be ignored: a plain "pong", valid JSON sent as binary, text that isn't
    // JSON, a type in the wrong case and an event without its noteId. None of them may close the
    // connection.
    peer.pushText("pong");
    peer.pushBinary(kRemoved.toUtf8());
    peer.pushText("not json");
    peer.pushText(R"({"type":"Note.Removed","noteId":"n1"})");
    peer.pushText(R"({"type":"note.removed"})");
    peer.pushText(kRemoved);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<NoteEvent::Removed>(events.front().payload).noteId, "n1");
    EXPECT_EQ(socket.state(), UserSocket::State::connected);
}

TEST_F(SocketFixture, FrameOfAnOldGenerationIsDropped)
{
    wire();
    socket.start();
    const qint64 generation = socket.generation();
    transport->last().acceptHandshake();
    socket.stop();
    // stop() removed onEvent, so it is set again; otherwise the old frame would go unnoticed for
    // the wrong reason.
    wire();
    socket.deliver(kRemoved, generation);
    EXPECT_TRUE(events.empty());
    // The same text with the current generation gets through, which shows that the number alone
    // made the difference.
    socket.deliver(kRemoved, socket.generation());
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SocketFixture, StopFromInsideAnEventHandlerIsSafe)
{
    wire();
    // Replaces the handler from wire(), so stop() runs while the socket is still delivering the
    // frame.
    socket.onEvent = [this](const NoteEvent &) { socket.stop(); };
    socket.start();
    transport->last().acceptHandshake();
    transport->last().pushText(kRemoved);
    EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
    clock->advance(1min);
    EXPECT_EQ(transport->openCount(), 1u);
}

TEST_F(SocketFixture, DestroyingTheSocketMidConnectionLeavesNothingBehind)
{
    auto owned = std::make_unique<UserSocket>(transport, clock, [this] { return token; },
                                              [] { return QUrl("wss://api.vellumix.test/me/ws"); });
    owned->start();
    transport->last().acceptHandshake();
    // Destruction without a stop() has to close the connection itself and leave no retry that
    // would run later on a dead object.
    owned.reset();
    EXPECT_EQ(transport->last().clientCloseCode(), 1001);
    clock->advance(1min);
    EXPECT_EQ(transport->openCount(), 1u);
}

TEST_F(SocketFixture, ConsumerThatThrowsEndsTheConnectionAndTheNextConnectionDeliversAgain)
{
    // The second one throws an int, which a handler for std::exception alone would let through.
    const std::function<void()> throwers[] = {
        [] { throw std::runtime_error("consumer failed"); },
        [] { throw 42; },
    };
    for (const auto &thrower : throwers) {
        // Ends the loop left over from the round before; without it, start() would do nothing.
        socket.stop();
        transport->setOnOpen([&](FakeWebSocketPeer &) { opened.push_back(clock->now()); });
        opened.clear();
        events.clear();
        wire();
        bool thrown = false;
        socket.onEvent = [&](const NoteEvent &event) {
            // std::exchange returns the old value, so the first event throws before it is recorded
            // and later ones are stored. The single event counted below therefore came over the
            // second connection.
            if (!std::exchange(thrown, true)) {
                thrower();
            }
            events.push_back(event);
        };
        socket.start();
        FakeWebSocketPeer &first = transport->last();
        first.acceptHandshake();
        first.pushText(kRemoved);
        EXPECT_EQ(first.clientCloseCode(), 1001);
        EXPECT_EQ(socket.state(), UserSocket::State::disconnected);

        // The first handshake had succeeded, so the retry comes after the shortest wait of 1 s.
        clock->advance(1s);
        ASSERT_EQ(opened.size(), 2u);
        FakeWebSocketPeer &second = transport->last();
        second.acceptHandshake();
        second.pushText(kRemoved);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(socket.state(), UserSocket::State::connected);
        EXPECT_EQ(opened.back() - opened.front(), 1s);
    }
}

// Each callback stops the socket and then still reads its own captures; the
// capture is large enough to live on the heap, where AddressSanitizer sees a
// callback destroyed while it runs.
TEST_F(SocketFixture, StopFromInsideEachCallbackKeepsTheRunningCallbackAlive)
{
    enum class Which { connected, event, unauthorized };
    for (const Which which : {Which::connected, Which::event, Which::unauthorized}) {
        std::array<int, 512> large{};
        large.fill(7);
        int seen = 0;
        // large is captured by copy, so it is destroyed along with the callback, while seen refers
        // to the local variable and outlives it.
        auto stopThenRead = [this, large, &seen] {
            socket.stop();
            seen = std::accumulate(large.begin(), large.end(), 0);
        };
        wire();
        switch (which) {
        case Which::connected:
            socket.onConnected = stopThenRead;
            break;
        case Which::event:
            socket.onEvent = [stopThenRead](const NoteEvent &) { stopThenRead(); };
            break;
        case Which::unauthorized:
            socket.onUnauthorized = stopThenRead;
            break;
        }
        // The transport counts connections over the whole loop, so this round is measured against
        // its own starting point.
        const size_t before = transport->openCount();
        socket.start();
        if (which == Which::unauthorized) {
            transport->last().refuseHandshake(401);
        } else {
            transport->last().acceptHandshake();
        }
        if (which == Which::event) {
            transport->last().pushText(kRemoved);
        }
        // The sum is 7 * 512 = 3584, and reaching it needs the captured array intact after stop()
        // has dropped the callbacks.
        EXPECT_EQ(seen, 7 * 512);
        EXPECT_EQ(socket.state(), UserSocket::State::disconnected);
        EXPECT_FALSE(socket.onEvent || socket.onConnected || socket.onUnauthorized);
        clock->advance(1min);
        EXPECT_EQ(transport->openCount(), before + 1);
    }
}
