#pragma once

#include "service/voice_token.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

class APIClient;

// The temporary key of the speech-to-text service, fetched from the
// service's "voice/token", kept while more than kMinimumLifetime of it
// remains, with one fetch shared by every caller that asks meanwhile.
// Main thread only. The key lives in memory and is never logged.
class VoiceTokenProvider {
public:
    using Fetch = std::function<QCoro::Task<VoiceToken>()>;
    // Wall-clock milliseconds since 1970.
    using Now = std::function<qint64()>;

    static constexpr qint64 kMinimumLifetimeMs = 60000;

    explicit VoiceTokenProvider(Fetch fetch, Now now = currentTime());
    ~VoiceTokenProvider();
    VoiceTokenProvider(const VoiceTokenProvider &) = delete;
    VoiceTokenProvider &operator=(const VoiceTokenProvider &) = delete;

    // Fetches through the client's POST "voice/token". The client must
    // outlive the provider.
    static std::unique_ptr<VoiceTokenProvider> live(APIClient &api);

    // The key; throws the fetch's failure (APIError for the live one).
    QCoro::Task<QString> token();
    // Forgets the key; a fetch running now no longer fills the cache.
    void reset();

    quint64 epoch() const { return m_epoch; }
    bool isFetching() const { return static_cast<bool>(m_inFlight); }

    static Now currentTime();

private:
    struct Flight;

    Fetch m_fetch;
    Now m_now;
    std::optional<VoiceToken> m_cached;
    std::shared_ptr<Flight> m_inFlight;
    quint64 m_epoch = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
