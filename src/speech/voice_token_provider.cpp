/*
 * Hands out a cached key while it lasts and otherwise lets callers share one fetch. token() joins
 * the running Flight or spawns a new one, then waits on it and reads its result, so the outcome
 * reaches waiters even after reset(). The epoch, raised by reset(), decides whether a finished
 * fetch may still fill the cache.
 */
#include "speech/voice_token_provider.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "service/api_client.h"

#include <QDateTime>

namespace vx {

// One fetch and everyone waiting for it.
struct VoiceTokenProvider::Flight {
    bool done = false;
    std::optional<VoiceToken> token;
    std::exception_ptr failure;
    WaitList waiting;
};

VoiceTokenProvider::VoiceTokenProvider(Fetch fetch, Now now) : m_fetch(std::move(fetch)), m_now(std::move(now)) {}

VoiceTokenProvider::~VoiceTokenProvider()
{
    *m_alive = false;
}

VoiceTokenProvider::Now VoiceTokenProvider::currentTime()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::unique_ptr<VoiceTokenProvider> VoiceTokenProvider::live(APIClient &api)
{
    return std::make_unique<VoiceTokenProvider>([&api] { return api.voiceToken(); });
}

QCoro::Task<QString> VoiceTokenProvider::token()
{
    // With the clock at 1000000 ms, a key expiring at 1060000 is fetched anew and one expiring at
    // 1060001 is reused.
    if (m_cached && m_cached->expiresAt > static_cast<double>(m_now() + kMinimumLifetimeMs)) {
        co_return QString(m_cached->apiKey);
    }

    std::shared_ptr<Flight> flight = m_inFlight;
    if (!flight) {
        flight = std::make_shared<Flight>();
        m_inFlight = flight;
        const quint64 epoch = m_epoch;
        Fetch fetch = m_fetch;
        // The fetch runs on its own, so that it settles the state even when
        // the caller that started it goes away.
        spawn(lcVoice(), "speech key fetch", [this, alive = m_alive, flight, epoch, fetch]() -> QCoro::Task<> {
            try {
                flight->token = co_await fetch();
            } catch (...) {
                flight->failure = std::current_exception();
            }
            flight->done = true;
            // The alive flag is tested first, because m_epoch cannot be read once the provider is
            // destroyed.
            if (*alive && epoch == m_epoch) {
                if (flight->token) {
                    m_cached = flight->token;
                }
                if (m_inFlight == flight) {
                    m_inFlight.reset();
                }
            }
            // Waiters are woken even after a reset or destruction, or they would stay suspended.
            flight->waiting.wakeAll();
        });
    }
    while (!flight->done) {
        co_await flight->waiting.wait();
    }
    if (flight->failure) {
        std::rethrow_exception(flight->failure);
    }
    co_return QString(flight->token->apiKey);
}

void VoiceTokenProvider::reset()
{
    ++m_epoch;
    m_cached.reset();
    m_inFlight.reset();
}

} // namespace vx
