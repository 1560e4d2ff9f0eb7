/*
 * Tests the cache in front of the voice key request: when a key is reused, when callers share one
 * request and what a reset or a failure leaves behind. Fetches stands in for the service and parks
 * each request until the test answers or fails it, oldest first. The provider's clock stands still
 * at kNow, so a key's remaining life is exactly what the test adds to it.
 */
#include "speech/voice_token_provider.h"

#include "platform/wait_list.h"
#include "service/api_error.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <deque>

using namespace vx;
using vx::test::start;

namespace {

// Milliseconds, the same unit as the expiry given to answer().
constexpr qint64 kNow = 1'700'000'000'000;

// Fetches the test answers one by one.
class Fetches {
public:
    // One parked request. The waiting coroutine and the test share it, so it lives until both have
    // let go.
    struct Pending {
        bool done = false;
        std::optional<VoiceToken> token;
        bool fails = false;
        WaitList waiting;
    };

    VoiceTokenProvider::Fetch fetch()
    {
        // The function holds this, so a Fetches has to outlive the provider using it; the tests
        // declare it first.
        return [this]() -> QCoro::Task<VoiceToken> {
            auto pending = std::make_shared<Pending>();
            // Registered and counted before the first wait, so a test sees the request as soon as
            // token() has been started.
            m_pending.push_back(pending);
            ++m_count;
            while (!pending->done) {
                co_await pending->waiting.wait();
            }
            if (pending->fails) {
                throw APIError::offline();
            }
            co_return VoiceToken(*pending->token);
        };
    }

    void answer(const QString &key, qint64 expiresAt)
    {
        auto pending = take();
        // The token keeps its expiry as a double, which is exact for whole milliseconds of this
        // size.
        pending->token = VoiceToken{key, static_cast<double>(expiresAt)};
        // Set after the token and before the wake-up: a resumed fetch tests done first and then
        // reads the token.
        pending->done = true;
        pending->waiting.wakeAll();
    }

    void fail()
    {
        auto pending = take();
        pending->fails = true;
        pending->done = true;
        pending->waiting.wakeAll();
    }

    int count() const { return m_count; }

private:
    std::shared_ptr<Pending> take()
    {
        // Needs a parked request, as front() on an empty deque is undefined.
        auto pending = m_pending.front();
        m_pending.pop_front();
        return pending;
    }

    std::deque<std::shared_ptr<Pending>> m_pending;
    int m_count = 0;
};

} // namespace

TEST(VoiceTokenProvider, KeepsAKeyOnlyWhileMoreThanSixtySecondsRemain)
{
    struct Case {
        qint64 remainingMs;
        int requests;
    };
    // The limit is strict: with 60001 ms left the key is reused, with exactly 60000 a second
    // request is made. A key already expired when it arrives behaves like the latter.
    const Case cases[] = {{61000, 1}, {60001, 1}, {60000, 2}, {-5000, 2}};
    for (const Case &c : cases) {
        Fetches fetches;
        VoiceTokenProvider provider(fetches.fetch(), [] { return kNow; });
        auto first = start(provider.token());
        fetches.answer("k1", kNow + c.remainingMs);
        // A key that expires soon is still handed to the caller whose fetch brought it.
        ASSERT_TRUE(first->done());
        EXPECT_EQ(first->value(), "k1");

        auto second = start(provider.token());
        EXPECT_EQ(fetches.count(), c.requests) << c.remainingMs;
        // Answered only where a second fetch was made; otherwise there would be nothing to take.
        if (c.requests == 2) {
            fetches.answer("k2", kNow + 600000);
        }
        ASSERT_TRUE(second->done());
        EXPECT_EQ(second->value(), c.requests == 2 ? "k2" : "k1");
    }
}

TEST(VoiceTokenProvider, CallersDuringAFetchShareOneRequest)
{
    Fetches fetches;
    VoiceTokenProvider provider(fetches.fetch(), [] { return kNow; });
    auto first = start(provider.token());
    auto second = start(provider.token());
    EXPECT_EQ(fetches.count(), 1);
    EXPECT_FALSE(first->done());
    // A single answer completes both callers, the one that started the fetch and the one that
    // joined it.
    fetches.answer("shared", kNow + 600000);
    EXPECT_EQ(first->value(), "shared");
    EXPECT_EQ(second->value(), "shared");
    EXPECT_FALSE(provider.isFetching());
}

TEST(VoiceTokenProvider, AFailureReachesEveryCallerAndIsNotCached)
{
    Fetches fetches;
    VoiceTokenProvider provider(fetches.fetch(), [] { return kNow; });
    auto first = start(provider.token());
    auto joined = start(provider.token());
    fetches.fail();
    EXPECT_THROW(first->value(), APIError);
    EXPECT_THROW(joined->value(), APIError);

    auto again = start(provider.token());
    // The failed fetch left nothing behind, so the next caller asks the service again.
    EXPECT_EQ(fetches.count(), 2);
    fetches.answer("k2", kNow + 600000);
    EXPECT_EQ(again->value(), "k2");
}

TEST(VoiceTokenProvider, ResetDuringAFetchKeepsItsKeyOutOfTheCache)
{
    Fetches fetches;
    VoiceTokenProvider provider(fetches.fetch(), [] { return kNow; });
    auto stale = start(provider.token());
    provider.reset();
    // The epoch went from 0 to 1 with the reset.
    EXPECT_EQ(provider.epoch(), 1u);

    // The next caller starts a fetch of its own.
    auto fresh = start(provider.token());
    EXPECT_EQ(fetches.count(), 2);
    // The abandoned fetch ends: its caller still gets its key, but neither
    // the cache nor the newer fetch is touched.
    fetches.answer("stale", kNow + 600000);
    EXPECT_EQ(stale->value(), "stale");
    // Two fetches were open, and the end of the old one must not mark the new one as finished.
    EXPECT_TRUE(provider.isFetching());
    EXPECT_FALSE(fresh->done());
    fetches.answer("fresh", kNow + 600000);
    EXPECT_EQ(fresh->value(), "fresh");

    auto cached = start(provider.token());
    // Comes from the cache, with the count still at 2, and shows that "stale" was not the key
    // kept.
    EXPECT_EQ(cached->value(), "fresh");
    EXPECT_EQ(fetches.count(), 2);
}

TEST(VoiceTokenProvider, ResetForgetsTheKey)
{
    Fetches fetches;
    VoiceTokenProvider provider(fetches.fetch(), [] { return kNow; });
    auto first = start(provider.token());
    fetches.answer("k1", kNow + 600000);
    // No fetch is open here; the cached key still has ten minutes left and is dropped all the
    // same.
    provider.reset();
    auto second = start(provider.token());
    EXPECT_EQ(fetches.count(), 2);
    fetches.answer("k2", kNow + 600000);
    EXPECT_EQ(second->value(), "k2");
}
