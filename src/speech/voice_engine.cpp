/*
 * Runs one dictation session at a time, from microphone to transcript. start() opens the
 * microphone into a feed, fetches a token, connects the client and then spawns two tasks: one
 * sends the feed's chunks, the other turns responses into transcript updates. finish() ends these
 * stages in the same order, source, sender, client, reader, so that late words still count, while
 * cancel() drops them at once. As any wait can outlast the session or the engine, code that
 * resumes checks the shared alive flag first and then compares its session number with
 * m_generation.
 */
#include "speech/voice_engine.h"

#include "platform/cancel.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "speech/audio_feed.h"
#include "speech/audio_streamer.h"
#include "speech/main_thread.h"
#include "speech/soniox_error.h"
#include "speech/soniox_realtime_client.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_token_provider.h"

namespace vx {

// A task of one session that others wait for or stop: the sender, the reader.
struct VoiceEngine::Job {
    // `cancelled` is a request from outside, `done` the task's own report that it has ended;
    // waiters go by `done` alone.
    bool cancelled = false;
    bool done = false;
    WaitList ended;
    // The reader's stream: ending it wakes a reader waiting for a response.
    std::shared_ptr<ResponseStream> stream;

    // Ends nothing by itself: the task sees the flag after its next wake-up and calls end(). The
    // stream is taken out before it is failed, so a second cancel() does not fail it again.
    void cancel()
    {
        cancelled = true;
        if (const auto waitingOn = std::exchange(stream, nullptr)) {
            waitingOn->fail(std::make_exception_ptr(CancelledError()));
        }
    }
    void end()
    {
        // Set before the waiters wake, because wait() looks at it again and would otherwise go
        // back to waiting.
        done = true;
        stream.reset();
        ended.wakeAll();
    }
    QCoro::Task<> wait()
    {
        while (!done) {
            co_await ended.wait();
        }
    }
};

// The opening of a session, awaited by start() and by finish().
struct VoiceEngine::Opening {
    // Cancelled by tearDown(); open() checks the token after its waits for the release and for the
    // key.
    CancelSource cancel;
    // Nothing goes to the service while this holds.
    bool heldBack = false;
    // Woken by a release and by a cancellation alike, so the waiter has to check which one it was.
    WaitList released;
    bool done = false;
    // Kept here rather than thrown in the task, so that start() can rethrow it to its caller while
    // finish() merely waits for the end.
    std::exception_ptr error;
    WaitList ended;

    QCoro::Task<> wait()
    {
        while (!done) {
            co_await ended.wait();
        }
    }
};

namespace {

// An exception_ptr can be examined only by rethrowing it. The handler for Error comes first
// because it gives the fuller description.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.describe();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace

VoiceEngine::VoiceEngine(TokenSource token, std::shared_ptr<VoiceAudioSource> audio, TransportFactory makeTransport,
                         ContextSource context, std::shared_ptr<Clock> clock, QUrl endpoint)
    : m_token(std::move(token)), m_audio(std::move(audio)), m_makeTransport(std::move(makeTransport)),
      m_context(std::move(context)), m_clock(std::move(clock)), m_endpoint(std::move(endpoint))
{
}

VoiceEngine::~VoiceEngine()
{
    *m_alive = false;
    // The owner's handlers go before the teardown, so nothing it sets off can call back into an
    // owner that is letting go of the engine.
    m_onLevel = nullptr;
    m_onFailure = nullptr;
    ++m_generation;
    tearDown();
}

// The lambdas hold `tokens` and `vocabulary` by reference, so both must outlive the engine. The
// vocabulary is read when a session connects, not here, so later edits reach the next connection.
std::unique_ptr<VoiceEngine> VoiceEngine::standard(VoiceTokenProvider &tokens, VocabularyStore &vocabulary,
                                                   std::shared_ptr<Clock> clock, QUrl endpoint,
                                                   QList<QSslCertificate> extraCAs)
{
    return std::make_unique<VoiceEngine>(
        [&tokens] { return tokens.token(); }, std::make_shared<AudioStreamer>(),
        [extraCAs] { return std::shared_ptr<WebSocketTransport>(WebSocketTransport::live(extraCAs)); },
        [&vocabulary] { return vocabulary.contextPayload(); }, std::move(clock), std::move(endpoint));
}

QCoro::Task<> VoiceEngine::start(bool diarization, UpdateHandler onUpdate)
{
    const auto alive = m_alive;
    // Raised before the teardown so that whatever it resumes finds its session outdated, and again
    // afterwards to give the new session a number of its own.
    ++m_generation;
    tearDown();
    ++m_generation;
    const qint64 session = m_generation;

    m_state = State::starting;
    m_aggregator = TokenAggregator();
    m_transcript = LiveTranscript::empty();
    m_onUpdate = std::move(onUpdate);

    const auto opening = std::make_shared<Opening>();
    // Fixed for this opening: a later holdBack(true) affects only the next start(), whereas
    // holdBack(false) also releases this one.
    opening->heldBack = m_heldBack;
    m_starting = opening;
    spawn(lcVoice(), "voice session opening", [this, opening, session, diarization]() -> QCoro::Task<> {
        try {
            co_await open(session, diarization, opening);
        } catch (...) {
            opening->error = std::current_exception();
        }
        opening->done = true;
        opening->ended.wakeAll();
    });
    co_await opening->wait();
    if (opening->error) {
        // After a cancel() or a newer start() the number differs, and the engine's state is no
        // longer this call's to tear down. The error is rethrown in either case.
        if (*alive && m_generation == session) {
            tearDown();
        }
        std::rethrow_exception(opening->error);
    }
}

// The microphone starts before the token and the connection, so speech during those waits collects
// in the feed instead of being lost. After each wait the session is checked again, and an outdated
// one ends with CancelledError.
QCoro::Task<> VoiceEngine::open(qint64 session, bool diarization, std::shared_ptr<Opening> opening)
{
    const auto alive = m_alive;
    const CancelToken cancelled = opening->cancel.token();

    const std::shared_ptr<AudioFeed> feed = AudioFeed::make();
    m_feed = feed;
    // Runs on a background queue, so it captures the feed alone and touches no member of the
    // engine.
    m_audio->setOnChunk([feed](const QByteArray &chunk) { feed->write(chunk); });
    m_audio->setOnLevel([this, alive, session](float level) {
        // The checks are made on the main thread, when the level is delivered: the session can end
        // between the capture and this call.
        onMainThread([this, alive, session, level] {
            // Only the current session's levels reach the owner.
            if (*alive && m_generation == session && m_onLevel) {
                const LevelHandler tell = m_onLevel;
                tell(level);
            }
        });
    });
    m_audio->setOnInterrupted([this, alive, session](const AudioError &error) {
        if (!*alive || m_generation != session) {
            return;
        }
        qCCritical(lcVoice).noquote() << QStringLiteral("Audio interrupted: %1").arg(error.describe());
        fail(VoiceError::audioInterrupted());
    });

    try {
        m_audio->start();
    } catch (const AudioError &error) {
        if (error.kind() == AudioError::Kind::PermissionDenied) {
            throw VoiceError::microphoneDenied();
        }
        qCCritical(lcVoice).noquote() << QStringLiteral("Mic start failed: %1").arg(error.describe());
        throw VoiceError::microphoneUnavailable();
    } catch (...) {
        qCCritical(lcVoice).noquote() << QStringLiteral("Mic start failed: %1").arg(describe(std::current_exception()));
        throw VoiceError::microphoneUnavailable();
    }

    // What is heard until the owner releases the session stays in the feed.
    while (opening->heldBack && !cancelled.isCancelled()) {
        co_await opening->released.wait();
    }
    // `alive` comes first: if the engine is gone, m_generation must not be read.
    if (!*alive || cancelled.isCancelled() || m_generation != session) {
        throw CancelledError();
    }

    QString key;
    try {
        key = co_await m_token();
    } catch (...) {
        qCCritical(lcVoice).noquote() << QStringLiteral("Voice token failed: %1").arg(describe(std::current_exception()));
        throw VoiceError::tokenUnavailable();
    }
    if (!*alive || cancelled.isCancelled() || m_generation != session) {
        throw CancelledError();
    }

    const auto client = std::make_shared<SonioxRealtimeClient>(m_makeTransport(), m_clock, m_endpoint);
    // Stored before connecting, so that tearDown() can cancel a connection still being made.
    m_client = client;
    client->onFinishedUnasked = [this, alive, session] {
        // The service ended a session that is still being spoken into: what
        // follows would be lost without a word, so the owner hears of it and
        // keeps what was recognised.
        if (*alive && m_generation == session && m_state == State::live) {
            qCCritical(lcVoice).noquote() << "Soniox stream failed: finished unasked";
            fail(VoiceError::streamFailed());
        }
    };
    const SonioxConfig config = SonioxConfig::standard(key, m_context(), diarization);
    try {
        // A cancellation passes through unchanged; other errors are logged in detail and reach the
        // owner as connectionFailed.
        co_await client->start(config);
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
        qCCritical(lcVoice).noquote() << QStringLiteral("Soniox connect failed: %1").arg(describe(std::current_exception()));
        throw VoiceError::connectionFailed();
    }
    if (!*alive || m_generation != session) {
        throw CancelledError();
    }
    const std::shared_ptr<ResponseStream> stream = client->stream();
    if (!stream) {
        throw SonioxError::closedEarly();
    }

    // Jobs and state are in place before the tasks are spawned, so a failure in the reader meets a
    // live session and tearDown() can reach both tasks.
    const auto sender = std::make_shared<Job>();
    m_sender = sender;
    const auto reader = std::make_shared<Job>();
    reader->stream = stream;
    m_reader = reader;
    m_state = State::live;
    spawn(lcVoice(), "voice sender", [feed, client, sender]() -> QCoro::Task<> { co_await send(feed, client, sender); });
    spawn(lcVoice(), "voice reader", [this, session, reader]() -> QCoro::Task<> { co_await read(session, reader); });
}

// Uses only its arguments, not the engine, so it can go on after the engine is destroyed. It ends
// when the feed has no more chunks or the job is cancelled; end() then lets finish() continue.
QCoro::Task<> VoiceEngine::send(std::shared_ptr<AudioFeed> feed, std::shared_ptr<SonioxRealtimeClient> client,
                                std::shared_ptr<Job> job)
{
    while (!job->cancelled) {
        const std::optional<QByteArray> chunk = co_await feed->next();
        if (!chunk || job->cancelled) {
            break;
        }
        co_await client->sendAudio(*chunk);
    }
    job->end();
}

QCoro::Task<> VoiceEngine::read(qint64 session, std::shared_ptr<Job> job)
{
    const auto alive = m_alive;
    // A copy of its own, since cancel() and end() empty job->stream while this loop may still be
    // using it.
    const std::shared_ptr<ResponseStream> stream = job->stream;
    try {
        while (!job->cancelled) {
            const std::optional<ServerResponse> response = co_await stream->next();
            if (!response || job->cancelled) {
                break;
            }
            if (*alive) {
                ingest(*response, session);
            }
        }
    } catch (const CancelledError &) {
    } catch (...) {
        if (!job->cancelled && *alive && m_generation == session) {
            qCCritical(lcVoice).noquote()
                << QStringLiteral("Soniox stream failed: %1").arg(describe(std::current_exception()));
            fail(VoiceError::streamFailed());
        }
    }
    job->end();
}

void VoiceEngine::ingest(const ServerResponse &response, qint64 session)
{
    // Responses of an earlier session must not enter the aggregator, which start() has replaced.
    if (m_generation != session) {
        return;
    }
    QList<STTToken> tokens;
    tokens.reserve(response.tokens.size());
    for (const ServerResponse::WireToken &token : response.tokens) {
        tokens.append(STTToken{token.text, token.isFinal, token.speaker, token.startMs, token.endMs});
    }
    m_transcript = LiveTranscript::from(m_aggregator.ingest(tokens));
    if (m_onUpdate) {
        // A copy, because the handler may end the session, and tearDown() clears m_onUpdate during
        // the call.
        const UpdateHandler tell = m_onUpdate;
        tell(m_transcript);
    }
}

// Stops the capture and tells the owner, but leaves state, client and transcript alone, so a
// following finish() can still collect the recognised text. When idle or finishing, a failure is
// dropped.
void VoiceEngine::fail(const VoiceError &error)
{
    if (m_state != State::starting && m_state != State::live) {
        return;
    }
    m_audio->stop();
    // The sender still sends what was buffered, then ends.
    if (const auto feed = std::exchange(m_feed, nullptr)) {
        feed->finish();
    }
    if (m_onFailure) {
        const FailureHandler tell = m_onFailure;
        tell(error);
    }
}

QCoro::Task<LiveTranscript> VoiceEngine::finish()
{
    const auto alive = m_alive;
    if (m_starting && m_starting->heldBack) {
        // Never released: what it kept is dropped, nothing was sent.
        ++m_generation;
        tearDown();
        co_return LiveTranscript::empty();
    }
    if (const auto opening = m_starting) {
        co_await opening->wait();
        if (!*alive) {
            co_return LiveTranscript::empty();
        }
    }
    // The opening failed or was cancelled, or no session is running: there is nothing to drain,
    // and the transcript is returned as it stands.
    if (m_state != State::live) {
        const LiveTranscript copy = m_transcript;
        tearDown();
        co_return copy;
    }
    // From here the end of the stream is expected: fail() and onFinishedUnasked no longer report
    // it.
    m_state = State::finishing;
    const qint64 session = m_generation;

    // Everything captured so far is in the feed once the source has stopped.
    m_audio->stop();
    if (const auto feed = std::exchange(m_feed, nullptr)) {
        // Zero samples are silence in 16-bit PCM. They must follow the last captured chunk, hence
        // after stop(). If fail() has already taken the feed, none are added.
        feed->write(QByteArray(kSilenceBytes, '\0'));
        feed->finish();
    }
    if (const auto sender = m_sender) {
        // The sender must have handed over all buffered audio before the client is asked to stop,
        // or the last words would be cut off.
        co_await sender->wait();
        if (!*alive) {
            co_return LiveTranscript::empty();
        }
        // During the wait a new session may have stored its own sender, which must stay.
        if (m_sender == sender) {
            m_sender.reset();
        }
    }
    if (const auto client = m_client) {
        try {
            co_await client->stopGracefully();
        } catch (...) {
            qCCritical(lcVoice).noquote() << QStringLiteral("Graceful stop failed, committing partial text: %1")
                                                 .arg(describe(std::current_exception()));
            client->cancel();
        }
        if (!*alive) {
            co_return LiveTranscript::empty();
        }
    }
    // The last responses may still be waiting in the stream, so the transcript is read only after
    // the reader has ended.
    co_await drainReader();
    if (!*alive) {
        co_return LiveTranscript::empty();
    }
    const LiveTranscript result = m_transcript;
    // If cancel() or start() came in between, the number has moved on and the current session must
    // be left alone.
    if (m_generation == session) {
        tearDown();
    }
    co_return result;
}

// Waits for the reader to take in the remaining responses, at most for kReaderDrain: the watchdog
// then cancels the job, which fails the stream and wakes the reader.
QCoro::Task<> VoiceEngine::drainReader()
{
    const std::shared_ptr<Job> reader = std::exchange(m_reader, nullptr);
    if (!reader) {
        co_return;
    }
    // Held locally because the engine may be destroyed during the wait, and the watchdog still has
    // to be removed.
    const std::shared_ptr<Clock> clock = m_clock;
    const int watchdog = clock->schedule(kReaderDrain, [reader] { reader->cancel(); });
    co_await reader->wait();
    clock->unschedule(watchdog);
}

void VoiceEngine::cancel()
{
    // First, so that tasks resumed by the teardown find themselves outdated and report nothing.
    ++m_generation;
    tearDown();
}

void VoiceEngine::holdBack(bool held)
{
    // Remembered for later sessions too: each start() copies it until it is changed.
    m_heldBack = held;
    if (!held && m_starting && m_starting->heldBack) {
        m_starting->heldBack = false;
        m_starting->released.wakeAll();
    }
}

// Brings the engine to idle from whichever state it is in. A repeated call finds the members
// already empty and does no more than clear the handlers and stop the source again. m_transcript
// is kept, and start() resets it.
void VoiceEngine::tearDown()
{
    // Everything is taken first: stopping a task can resume a waiting
    // finish(), which must find the session already gone.
    m_state = State::idle;
    const auto opening = std::exchange(m_starting, nullptr);
    const auto sender = std::exchange(m_sender, nullptr);
    const auto reader = std::exchange(m_reader, nullptr);
    const auto feed = std::exchange(m_feed, nullptr);
    const auto client = std::exchange(m_client, nullptr);
    m_onUpdate = nullptr;
    m_audio->setOnChunk(nullptr);
    m_audio->setOnLevel(nullptr);
    m_audio->setOnInterrupted(nullptr);

    if (opening) {
        // Cancelled before the wake-up: an opening still held back would otherwise find nothing
        // changed and wait again.
        opening->cancel.cancel();
        opening->released.wakeAll();
    }
    if (sender) {
        // The sender's job has no stream, so this only sets its flag; finishing the feed below
        // ends its wait for a chunk.
        sender->cancel();
    }
    if (reader) {
        reader->cancel();
    }
    if (feed) {
        feed->finish();
    }
    m_audio->stop();
    if (client) {
        // Cleared first, so that cancelling the client cannot be reported as the service ending
        // the session.
        client->onFinishedUnasked = nullptr;
        client->cancel();
    }
}

} // namespace vx
