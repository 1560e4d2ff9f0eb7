/*
 * Keeps one authenticated WebSocket open and turns its text frames into events. start() spawns
 * run(), which loops: ask for the token, open a connection, leave it to converse() until it ends,
 * then wait and try again. converse() runs a receiver and a pinger on the same connection and
 * returns once both have ended. These coroutines can outlast the object, so they test the shared
 * m_alive flag before touching members, and compare m_generation, which start() and stop() both
 * advance, to learn whether their run is still the current one.
 */
#include "service/user_socket.h"

#include "platform/app_config.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"

namespace vx {

UserSocket::UserSocket(std::shared_ptr<WebSocketTransport> transport, std::shared_ptr<Clock> clock,
                       std::function<std::optional<QString>()> token, std::function<QUrl()> endpoint)
    : m_transport(std::move(transport)), m_clock(std::move(clock)), m_token(std::move(token)),
      m_endpoint(std::move(endpoint)), m_waker(*m_clock)
{
}

UserSocket::~UserSocket()
{
    *m_alive = false;
    // The flag is cleared before this call because stop() closes the socket and wakes the waker; a
    // coroutine resumed by either must already find the object marked as gone.
    stop();
}

std::function<QUrl()> UserSocket::liveEndpoint()
{
    return [] { return AppConfig::webSocketURL(QStringLiteral("/me/ws")); };
}

void UserSocket::start()
{
    // m_runner stays set when run() returns by itself, after a missing token or a 401, so
    // beginning again then takes a stop() first.
    if (m_runner) {
        return;
    }
    const qint64 generation = ++m_generation;
    m_runner.emplace();
    CancelToken cancel = m_runner->token();
    spawn(lcUserSocket(), "user socket", [this, generation, cancel] { return run(generation, cancel); });
}

void UserSocket::stop()
{
    // From here on deliver() drops the frames of the old connection, whose generation no longer
    // matches.
    ++m_generation;
    if (m_runner) {
        m_runner->cancel();
        m_runner.reset();
    }
    if (auto socket = std::exchange(m_socket, nullptr)) {
        socket->close(kGoingAway);
    }
    onEvent = nullptr;
    onConnected = nullptr;
    onUnauthorized = nullptr;
    // Lets a run() that is waiting out its back-off resume now, see the cancelled token and
    // return.
    m_waker.wake();
    m_state = State::disconnected;
}

void UserSocket::retryNow()
{
    m_waker.wake();
}

void UserSocket::deliver(const QString &text, qint64 generation)
{
    if (generation != m_generation) {
        return;
    }
    auto event = NoteEvent::decode(text.toUtf8());
    // A copy: the consumer may stop() the socket, which drops onEvent.
    if (event && onEvent) {
        const auto consumer = onEvent;
        consumer(*event);
    }
}

bool UserSocket::superseded(qint64 generation, const CancelToken &cancel) const
{
    return cancel.isCancelled() || generation != m_generation;
}

QCoro::Task<> UserSocket::run(qint64 generation, CancelToken cancel)
{
    // A copy of the pointer, kept in the coroutine's frame, so that the flag can still be read
    // after the UserSocket is destroyed.
    const auto alive = m_alive;
    int failures = 0;
    while (true) {
        if (!*alive || superseded(generation, cancel)) {
            co_return;
        }
        // Asked for again at each attempt, so a reconnection uses the token of that moment; having
        // none ends the loop.
        const auto token = m_token();
        if (!token) {
            co_return;
        }
        m_state = State::connecting;

        WebSocketRequest request;
        request.url = m_endpoint();
        request.timeout = kHandshakeTimeout;
        request.headers.append({"Authorization", "Bearer " + token->toUtf8()});
        std::shared_ptr<WebSocketConnection> connection = m_transport->open(request);
        m_socket = connection;

        const Outcome outcome = co_await converse(generation, connection);
        if (!*alive) {
            co_return;
        }
        connection->close(kGoingAway);
        // After a stop() and a new start(), m_socket may already hold the next run's connection,
        // which must not be cleared here.
        if (m_socket == connection) {
            m_socket.reset();
        }
        if (superseded(generation, cancel)) {
            co_return;
        }
        m_state = State::disconnected;
        if (connection->handshakeStatus() == 401) {
            qCInfo(lcUserSocket) << "401 no handshake";
            if (onUnauthorized) {
                // The copy keeps the callable alive if the consumer calls stop(), which clears
                // onUnauthorized. No member is read after the call.
                const auto consumer = onUnauthorized;
                consumer();
            }
            co_return;
        }

        // Handshakes that fail in a row wait 1, 2, 4, 8, 16 and then 30 s: the shift stops at 5,
        // and its 32000 ms are cut to the maximum. A connection that had opened waits 1 s and sets
        // the count to 1, so a failure right after it waits 2 s.
        Millis wait = 1s;
        if (outcome == Outcome::failed) {
            wait = std::min<Millis>(Millis(1000LL << std::min(failures, 5)), kMaxBackOff);
            ++failures;
        } else {
            failures = 1;
        }
        co_await m_waker.sleep(wait);
        if (!*alive || cancel.isCancelled()) {
            co_return;
        }
    }
}

QCoro::Task<UserSocket::Outcome> UserSocket::converse(qint64 generation, std::shared_ptr<WebSocketConnection> connection)
{
    const auto alive = m_alive;
    // The first "ping" completes only once the opening handshake is done.
    try {
        co_await connection->sendText(QStringLiteral("ping"));
    } catch (const WebSocketError &error) {
        qCInfo(lcUserSocket).noquote() << "desconectado:" << error.describe();
        co_return Outcome::failed;
    }
    if (!*alive || generation != m_generation) {
        co_return Outcome::failed;
    }
    m_state = State::connected;
    qCInfo(lcUserSocket) << "conectado";
    if (onConnected) {
        const auto consumer = onConnected;
        consumer();
    }
    // onConnected may have stopped or destroyed the socket, so both conditions are tested again
    // before any frame is read.
    if (!*alive || generation != m_generation) {
        co_return Outcome::dropped;
    }

    // The receiver and the pinger run side by side; the first to end ends
    // the other.
    struct Race {
        bool ended = false;
        std::optional<QString> error;
        CancelSource stopPinger;
        WaitList changed;
        void end(std::optional<QString> why)
        {
            // Only the first reason is kept; errors that follow from closing the connection
            // afterwards do not replace it.
            if (!ended) {
                ended = true;
                error = std::move(why);
            }
            changed.wakeAll();
        }
    };
    auto race = std::make_shared<Race>();
    // Any failure ends the receiver and so the connection, a consumer that
    // throws included: a connection that stays up delivering nothing would
    // look alive for ever. The next connection starts the consumers afresh.
    auto receiver = [](std::shared_ptr<Race> race, std::shared_ptr<WebSocketConnection> connection,
                       UserSocket *self, std::shared_ptr<bool> alive, qint64 generation) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            while (!race->ended) {
                const WebSocketFrame frame = co_await connection->receive();
                if (frame.isText && frame.text != QLatin1String("pong") && *alive) {
                    self->deliver(frame.text, generation);
                }
            }
        } catch (const WebSocketError &error) {
            failure = error.describe();
        } catch (const std::exception &error) {
            failure = QStringLiteral("event not handled: %1").arg(QString::fromUtf8(error.what()));
        } catch (...) {
            failure = QStringLiteral("event not handled");
        }
        race->end(race->ended ? std::nullopt : failure);
    }(race, connection, this, alive, generation);
    // Like the receiver, this captures nothing and takes its state as parameters: those are copied
    // into the coroutine's frame, while captures would vanish with the temporary lambda.
    auto pinger = [](std::shared_ptr<Race> race, std::shared_ptr<WebSocketConnection> connection,
                     std::shared_ptr<Clock> clock) -> QCoro::Task<> {
        while (!race->ended) {
            if (!co_await clock->sleep(kPingInterval, race->stopPinger.token())) {
                break;
            }
            try {
                co_await connection->sendText(QStringLiteral("ping"));
            } catch (const WebSocketError &error) {
                race->end(race->ended ? std::nullopt : std::optional<QString>(error.describe()));
                co_return;
            }
        }
        race->end(std::nullopt);
    }(race, connection, m_clock);

    // Tested before waiting, because either coroutine may already have ended and called wakeAll()
    // by now.
    while (!race->ended) {
        co_await race->changed.wait();
    }
    if (race->error) {
        qCInfo(lcUserSocket).noquote() << "desconectado:" << *race->error;
    }
    // Cancelling cuts the pinger's sleep short and closing is what lets a pending receive() end.
    // Both coroutines are then awaited, so neither is still using the connection when run() goes
    // on.
    race->stopPinger.cancel();
    connection->close(kGoingAway);
    co_await std::move(receiver);
    co_await std::move(pinger);
    co_return Outcome::dropped;
}

} // namespace vx
