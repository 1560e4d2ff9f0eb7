#pragma once

#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "speech/dictation_engine.h"
#include "speech/soniox_config.h"
#include "speech/token_aggregator.h"
#include "speech/voice_audio_source.h"

#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>

namespace vx {

class AudioFeed;
class SonioxRealtimeClient;
class VocabularyStore;
class VoiceTokenProvider;
struct ServerResponse;

// Runs one realtime recognition session at a time: starts the audio source,
// fetches the temporary key, opens a session with the user's vocabulary as
// context, streams the audio and folds the responses into the live
// transcript; finishing flushes what was captured, adds 200 ms of silence,
// asks for the final tokens and waits a bounded time for them.
//
// The microphone starts before the key and the socket; what is spoken
// meanwhile waits in a feed of at most 600 chunks. Every session carries a
// number, so that the late work of a replaced or cancelled session changes
// nothing. Main thread only.
class VoiceEngine final : public DictationEngine {
public:
    enum class State { idle, starting, live, finishing };

    using TokenSource = std::function<QCoro::Task<QString>()>;
    using TransportFactory = std::function<std::shared_ptr<WebSocketTransport>()>;
    using ContextSource = std::function<SonioxContextPayload()>;

    // 200 ms of silence at 16 kHz, 16-bit, mono.
    static constexpr qsizetype kSilenceBytes = 6400;
    // How long the reader may still deliver after the graceful stop.
    static constexpr Millis kReaderDrain = 2s;

    // `clock` times the client's waits and the reader's drain; `endpoint` is
    // the service's realtime address.
    VoiceEngine(TokenSource token, std::shared_ptr<VoiceAudioSource> audio, TransportFactory makeTransport,
                ContextSource context, std::shared_ptr<Clock> clock, QUrl endpoint);
    ~VoiceEngine() override;
    VoiceEngine(const VoiceEngine &) = delete;
    VoiceEngine &operator=(const VoiceEngine &) = delete;

    // The application's engine: keys from `tokens`, the microphone, a live
    // websocket per session trusting `extraCAs` too, and the context of
    // `vocabulary`. Both must outlive the engine.
    static std::unique_ptr<VoiceEngine> standard(VoiceTokenProvider &tokens, VocabularyStore &vocabulary,
                                                 std::shared_ptr<Clock> clock, QUrl endpoint,
                                                 QList<QSslCertificate> extraCAs = {});

    void setOnLevel(LevelHandler handler) override { m_onLevel = std::move(handler); }
    void setOnFailure(FailureHandler handler) override { m_onFailure = std::move(handler); }

    QCoro::Task<> start(bool diarization, UpdateHandler onUpdate) override;
    QCoro::Task<LiveTranscript> finish() override;
    void cancel() override;
    void holdBack(bool held) override;

    // Reset by start(), replaced after every response, kept after the
    // session ends until the next start().
    const LiveTranscript &transcript() const { return m_transcript; }
    State state() const { return m_state; }
    qint64 generation() const { return m_generation; }

private:
    struct Job;
    struct Opening;

    QCoro::Task<> open(qint64 session, bool diarization, std::shared_ptr<Opening> opening);
    static QCoro::Task<> send(std::shared_ptr<AudioFeed> feed, std::shared_ptr<SonioxRealtimeClient> client,
                              std::shared_ptr<Job> job);
    QCoro::Task<> read(qint64 session, std::shared_ptr<Job> job);
    void ingest(const ServerResponse &response, qint64 session);
    void fail(const VoiceError &error);
    QCoro::Task<> drainReader();
    void tearDown();

    TokenSource m_token;
    std::shared_ptr<VoiceAudioSource> m_audio;
    TransportFactory m_makeTransport;
    ContextSource m_context;
    std::shared_ptr<Clock> m_clock;
    QUrl m_endpoint;

    LevelHandler m_onLevel;
    FailureHandler m_onFailure;
    LiveTranscript m_transcript;
    State m_state = State::idle;
    std::shared_ptr<SonioxRealtimeClient> m_client;
    TokenAggregator m_aggregator;
    UpdateHandler m_onUpdate;
    std::shared_ptr<AudioFeed> m_feed;
    std::shared_ptr<Job> m_sender;
    std::shared_ptr<Job> m_reader;
    std::shared_ptr<Opening> m_starting;
    qint64 m_generation = 0;
    bool m_heldBack = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
