/*
 * Runs one speech-to-text session at a time over a web socket. start() opens the socket, sends the
 * configuration and spawns a receive loop, which decodes messages into the ResponseStream and
 * wakes callers waiting for the end-of-session signals. stopGracefully() asks for finalization,
 * waits for "<fin>", sends the end of the audio and waits for "finished". Resumed callers may
 * cancel or release the client, so state is detached before anyone is told, and coroutines check a
 * shared alive flag and the pump number after suspending.
 */
#include "speech/soniox_realtime_client.h"

#include "platform/cancel.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "speech/soniox_error.h"

#include <QStringDecoder>

#include <algorithm>

namespace vx {

// A caller suspended until a message of the service arrives, its time runs
// out, or the session ends.
struct SonioxRealtimeClient::Waiter {
    // Set before the wake, because wait() goes back to sleep while it is false.
    bool settled = false;
    std::exception_ptr error;
    // Zero means that no timer is pending.
    int timer = 0;
    WaitList waiting;

    void settle(std::exception_ptr failure)
    {
        settled = true;
        error = std::move(failure);
        waiting.wakeAll();
    }
};

namespace {

SonioxError fromSocket(const WebSocketError &error)
{
    switch (error.kind()) {
    case WebSocketError::Kind::Unauthorized:
        return SonioxError::unauthorized();
    case WebSocketError::Kind::Closed:
        return SonioxError::closedEarly();
    case WebSocketError::Kind::Failed:
        break;
    }
    return SonioxError::network(error.describe());
}

// The marker counts only as a final token with exactly this text. It is not removed, so the
// stream's reader sees it as well.
bool carriesFin(const ServerResponse &response)
{
    return std::any_of(response.tokens.begin(), response.tokens.end(), [](const ServerResponse::WireToken &token) {
        return token.isFinal && token.text == QLatin1String("<fin>");
    });
}

} // namespace

SonioxRealtimeClient::SonioxRealtimeClient(std::shared_ptr<WebSocketTransport> transport, std::shared_ptr<Clock> clock,
                                           QUrl endpoint)
    : m_transport(std::move(transport)), m_clock(std::move(clock)), m_endpoint(std::move(endpoint))
{
}

SonioxRealtimeClient::~SonioxRealtimeClient()
{
    *m_alive = false;
    // Cleared before cancel(), which resumes waiting callers, so that the owner is not called back
    // during destruction.
    onFinishedUnasked = nullptr;
    cancel();
}

QCoro::Task<> SonioxRealtimeClient::start(SonioxConfig config)
{
    // A session still running is ended first; its waiters get a CancelledError.
    cancel();
    const auto alive = m_alive;
    const Millis began = m_clock->now();

    WebSocketRequest request;
    request.url = m_endpoint;
    std::shared_ptr<WebSocketConnection> connection = m_transport->open(request);
    // Stored before the first suspension, so that cancel() can close the socket while the message
    // is going out, and the comparison below notices a replacement.
    m_connection = connection;

    const QByteArray message = config.makeSessionMessage();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(message);
    if (utf8.hasError()) {
        throw SonioxError::protocolError(QStringLiteral("Session message is not UTF-8"));
    }
    try {
        co_await connection->sendText(text);
    } catch (const WebSocketError &error) {
        // Unlike in fromSocket(), a socket closed at this point is reported as a network error.
        throw error.kind() == WebSocketError::Kind::Unauthorized ? SonioxError::unauthorized()
                                                                  : SonioxError::network(error.describe());
    }
    // The session was given up while its message went out.
    if (!*alive || m_connection != connection) {
        throw CancelledError();
    }

    // Created only once the configuration is out; until then sendAudio() drops its chunks.
    m_stream = std::make_shared<ResponseStream>();
    m_sawFin = false;
    m_sawFinished = false;
    m_stopping = false;
    // Each session gets a fresh number, and 0 stands for no running loop. A loop left over from an
    // earlier session sees a different number and stops.
    const quint64 pump = ++m_nextPump;
    m_pump = pump;
    spawn(lcVoice(), "speech receive loop", [this, alive, pump, connection]() -> QCoro::Task<> {
        if (*alive) {
            co_await receiveLoop(pump, connection);
        }
    });
    // Tested again in case the loop just spawned led to the client's release.
    if (*alive) {
        qCInfo(lcVoice).noquote() << QStringLiteral("Session ready in %1ms").arg((m_clock->now() - began).count());
    }
}

QCoro::Task<> SonioxRealtimeClient::receiveLoop(quint64 pump, std::shared_ptr<WebSocketConnection> connection)
{
    const auto alive = m_alive;
    while (*alive && pump == m_pump) {
        WebSocketFrame frame;
        try {
            frame = co_await connection->receive();
        } catch (const WebSocketError &error) {
            // A loop that is no longer current must not close the session that replaced it.
            if (*alive && pump == m_pump) {
                closeWith(std::make_exception_ptr(fromSocket(error)));
            }
            co_return;
        }
        if (!*alive || pump != m_pump) {
            co_return;
        }
        // Text frames are turned back into UTF-8, so both kinds of frame take the same decoding
        // path.
        handle(frame.isText ? frame.text.toUtf8() : frame.data);
    }
}

void SonioxRealtimeClient::handle(const QByteArray &bytes)
{
    ServerResponse response;
    try {
        // A message that fails to decode, one reporting an error included, is dropped alone; the
        // session goes on.
        response = decodeResponse(bytes);
    } catch (const Error &error) {
        qCCritical(lcVoice).noquote() << "Dropping undecodable response:" << error.describe();
        return;
    }

    // The state settles first; the stream's reader and the waiters run when
    // they are told, and may cancel or even release this client.
    const auto alive = m_alive;
    const std::shared_ptr<ResponseStream> stream = m_stream;
    Waiters finWaiters;
    Waiters finishedWaiters;
    bool unasked = false;
    if (carriesFin(response)) {
        m_sawFin = true;
        // Moved into a local map, so that a resumed caller can register a new waiter without
        // disturbing the iteration.
        finWaiters = std::exchange(m_finWaiters, {});
    }
    if (response.finished) {
        m_sawFinished = true;
        finishedWaiters = std::exchange(m_finishedWaiters, {});
        // Read now, because a caller resumed below may run cancel(), which resets m_stopping.
        unasked = !m_stopping;
        m_stream.reset();
        // Makes the receive loop end when this call returns.
        m_pump = 0;
        closeTransport();
    }

    if (stream) {
        // Pushed before finish(), since a stream that has ended accepts nothing more; the last
        // message's tokens would be lost.
        stream->push(response);
        if (response.finished) {
            stream->finish();
        }
    }
    resumeAll(finWaiters, nullptr);
    resumeAll(finishedWaiters, nullptr);
    if (unasked && *alive && onFinishedUnasked) {
        // The copy keeps the function alive if it replaces the callback or releases this client.
        const auto tell = onFinishedUnasked;
        tell();
    }
}

// Ends the session after a socket failure: the stream's reader and both groups of waiters receive
// the same error, the reader after the responses already queued.
void SonioxRealtimeClient::closeWith(std::exception_ptr error)
{
    const std::shared_ptr<ResponseStream> stream = std::exchange(m_stream, nullptr);
    Waiters finWaiters = std::exchange(m_finWaiters, {});
    Waiters finishedWaiters = std::exchange(m_finishedWaiters, {});
    m_pump = 0;
    closeTransport();

    if (stream) {
        stream->fail(error);
    }
    resumeAll(finWaiters, error);
    resumeAll(finishedWaiters, error);
}

// Also works without a session, when there is nothing to detach. Waiters get a CancelledError, but
// the stream ends normally, so its reader sees no error.
void SonioxRealtimeClient::cancel()
{
    m_pump = 0;
    Waiters finWaiters = std::exchange(m_finWaiters, {});
    Waiters finishedWaiters = std::exchange(m_finishedWaiters, {});
    m_sawFin = false;
    m_sawFinished = false;
    m_stopping = false;
    const std::shared_ptr<ResponseStream> stream = std::exchange(m_stream, nullptr);
    closeTransport();

    const auto cancelled = std::make_exception_ptr(CancelledError());
    resumeAll(finWaiters, cancelled);
    resumeAll(finishedWaiters, cancelled);
    if (stream) {
        stream->finish();
    }
}

void SonioxRealtimeClient::closeTransport()
{
    // The member is emptied before closing, so a repeated call finds nothing to close.
    if (auto connection = std::exchange(m_connection, nullptr)) {
        connection->close(kNormalClosure, QString());
    }
}

void SonioxRealtimeClient::resumeAll(Waiters &waiters, std::exception_ptr error)
{
    // All timers are stopped before the first waiter is settled, because settling may release the
    // client and m_clock with it.
    for (auto &[id, waiter] : waiters) {
        if (waiter->timer != 0) {
            m_clock->unschedule(waiter->timer);
            waiter->timer = 0;
        }
    }
    // Settling resumes the waiting caller at once; `waiters` is a map of the
    // caller's own, so whatever that caller does meanwhile cannot touch it.
    for (auto &[id, waiter] : waiters) {
        waiter->settle(error);
    }
    waiters.clear();
}

// Suspends the caller until resumeAll() or the timer settles its waiter, then returns or throws
// the error it was settled with. The map must be a member of this client, since the timer keeps a
// pointer to it.
QCoro::Task<> SonioxRealtimeClient::wait(Waiters &waiters, Millis timeout)
{
    const auto waiter = std::make_shared<Waiter>();
    const quint64 id = ++m_nextWaiter;
    waiters.emplace(id, waiter);
    Waiters *map = &waiters;
    waiter->timer = m_clock->schedule(timeout, [alive = m_alive, map, id, waiter] {
        waiter->timer = 0;
        // Must come before the map is touched: the map is gone once the client is.
        if (!*alive) {
            return;
        }
        const auto entry = map->find(id);
        // A waiter already moved out of the map is being settled elsewhere, so the timeout no
        // longer applies.
        if (entry == map->end() || entry->second != waiter) {
            return;
        }
        map->erase(entry);
        waiter->settle(std::make_exception_ptr(SonioxError::timeout()));
    });
    while (!waiter->settled) {
        co_await waiter->waiting.wait();
    }
    if (waiter->error) {
        std::rethrow_exception(waiter->error);
    }
}

QCoro::Task<> SonioxRealtimeClient::send(QString text)
{
    // The local pointer keeps the connection alive during the send, even if the session is
    // cancelled meanwhile.
    const std::shared_ptr<WebSocketConnection> connection = m_connection;
    if (!connection) {
        throw SonioxError::closedEarly();
    }
    try {
        co_await connection->sendText(text);
    } catch (const WebSocketError &error) {
        throw fromSocket(error);
    }
}

QCoro::Task<> SonioxRealtimeClient::sendAudio(QByteArray chunk)
{
    // Audio outside a running session is discarded silently, and so is an empty chunk.
    if (chunk.isEmpty() || !m_stream || !m_connection) {
        co_return;
    }
    const std::shared_ptr<WebSocketConnection> connection = m_connection;
    try {
        co_await connection->sendBinary(chunk);
    } catch (const Error &error) {
        qCCritical(lcVoice).noquote() << "Audio send failed:" << error.describe();
    }
}

QCoro::Task<> SonioxRealtimeClient::stopGracefully()
{
    if (!m_stream) {
        co_return;
    }
    const auto alive = m_alive;
    // Set before anything is sent, so that a "finished" arriving from here on counts as asked for
    // and does not trigger onFinishedUnasked.
    m_stopping = true;
    co_await send(kFinalizeMessage);
    if (!*alive) {
        throw CancelledError();
    }
    // The marker may have arrived while the send was suspended, before a waiter existed; the flag
    // remembers it, and waiting now would run into the timeout.
    if (m_sawFin) {
        m_sawFin = false;
    } else {
        co_await wait(m_finWaiters, kFinTimeout);
        if (!*alive) {
            throw CancelledError();
        }
    }
    // The service may finish together with "<fin>": the session is over,
    // and there is no socket left for the end of the audio.
    if (!m_stream && m_sawFinished) {
        m_sawFinished = false;
        cancel();
        co_return;
    }
    // An empty text frame marks the end of the audio.
    co_await send(QString());
    if (!*alive) {
        throw CancelledError();
    }
    // As with "<fin>", the answer may have come during the send.
    if (m_sawFinished) {
        m_sawFinished = false;
    } else {
        co_await wait(m_finishedWaiters, kFinishedTimeout);
        if (!*alive) {
            throw CancelledError();
        }
    }
    // Closes whatever is still open and resets the flags for the next session.
    cancel();
}

} // namespace vx
