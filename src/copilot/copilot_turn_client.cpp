/*
 * Runs a copilot turn as a spawned coroutine that opens the stream, parses its lines and calls the
 * caller's handler. send() cancels the running turn, builds the request and passes a shared Turn
 * to run(), which checks after each wait whether it is still current. Being current rests on the
 * client's alive flag, the turn's cancel state and a generation number that both send() and
 * cancel() raise. The handler may itself start or cancel a turn while it runs.
 */
#include "copilot/copilot_turn_client.h"

#include "copilot/copilot_sse_parser.h"
#include "copilot/copilot_turn_transport.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_client.h"

namespace vx {

// The state of one turn, shared so that it can outlive the client while the coroutine is still
// waiting.
struct CopilotTurnClient::Turn {
    quint64 generation = 0;
    CancelSource cancel;
    std::optional<HttpRequest> request;
    std::exception_ptr buildFailure;
    EventHandler onEvent;
    std::shared_ptr<bool> clientAlive;
};

namespace {

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.describe();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

CopilotTurnClient::CopilotTurnClient(std::shared_ptr<CopilotTransport> transport, MakeRequest makeRequest)
    : m_transport(std::move(transport)), m_makeRequest(std::move(makeRequest))
{
}

CopilotTurnClient::CopilotTurnClient(std::shared_ptr<APIClient> api, const QList<QSslCertificate> &extraCAs)
    : CopilotTurnClient(std::make_shared<QtCopilotTransport>(extraCAs),
                        [api](const QString &sessionId, const CopilotTurn &turn) {
                            return api->copilotTurnRequest(sessionId, turn);
                        })
{
}

CopilotTurnClient::~CopilotTurnClient()
{
    *m_alive = false;
    cancel();
}

void CopilotTurnClient::send(CopilotTurn turn, QString sessionId, EventHandler onEvent)
{
    cancel();
    auto current = std::make_shared<Turn>();
    // From generation 4, cancel() above raises it to 5 and this turn gets 6, so no earlier turn
    // matches.
    current->generation = ++m_generation;
    current->onEvent = std::move(onEvent);
    current->clientAlive = m_alive;
    try {
        current->request = m_makeRequest(sessionId, turn);
    } catch (...) {
        // Kept for run(), so a request that cannot be built ends in a closing event instead of an
        // exception out of send().
        current->buildFailure = std::current_exception();
    }
    // Set before the spawn, so that a run that ends at once finds a handle to clear.
    m_current = current->cancel;
    spawn(lcCopilot(), "copilot turn", [this, current]() { return run(current); });
}

void CopilotTurnClient::cancel()
{
    ++m_generation;
    if (m_current) {
        // Moved out first: cancelling aborts the request, which may resume the
        // turn's reading at once.
        CancelSource running = *std::exchange(m_current, std::nullopt);
        running.cancel();
    }
}

void CopilotTurnClient::finish(const Turn &turn)
{
    // When the handler has already started another turn, m_current belongs to that one and must
    // stay.
    if (*turn.clientAlive && m_generation == turn.generation) {
        m_current.reset();
    }
}

QCoro::Task<> CopilotTurnClient::run(std::shared_ptr<Turn> turn)
{
    // `this` is touched only while the client lives.
    const auto current = [&] { return *turn->clientAlive && !turn->cancel.isCancelled() && m_generation == turn->generation; };
    const auto deliver = [&](const CopilotEvent &event) {
        // The handler may start a new turn, which replaces this one's.
        const EventHandler handler = turn->onEvent;
        handler(event);
    };
    std::exception_ptr failure = turn->buildFailure;
    if (!failure) {
        try {
            // The local copy keeps the transport alive while the stream opens, even if the client
            // goes.
            const std::shared_ptr<CopilotTransport> transport = m_transport;
            std::unique_ptr<CopilotLines> lines = co_await transport->lines(*turn->request, turn->cancel.token());
            CopilotSSEParser parser;
            qsizetype answered = 0;
            for (;;) {
                // Catches a cancel during the opening or by the handler in the previous round; the
                // check after next() catches one during the wait.
                if (!current()) {
                    co_return;
                }
                const std::optional<QString> line = co_await lines->next();
                if (!current()) {
                    co_return;
                }
                if (!line) {
                    break;
                }
                if (auto event = parser.feed(*line)) {
                    if (event->kind == CopilotEvent::Kind::answer) {
                        // Added before delivery, so the piece that crosses the bound is not handed
                        // on: 65530 characters plus 10 make 65540, above 65536.
                        answered += event->text.size();
                        if (answered > kMaxAnswerChars) {
                            qCCritical(lcCopilot, "Copilot answer longer than %lld characters: the turn ends",
                                       static_cast<long long>(kMaxAnswerChars));
                            break;
                        }
                    }
                    const bool closes = event->closes();
                    deliver(*event);
                    if (closes) {
                        // The handler may have destroyed the client, so the shared flag is read
                        // before a member is called.
                        if (*turn->clientAlive) {
                            finish(*turn);
                        }
                        co_return;
                    }
                }
            }
            // The body ended without its closing event, or went past the
            // answer's bound.
            deliver(CopilotEvent::makeError(std::nullopt));
            if (*turn->clientAlive) {
                finish(*turn);
            }
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // An aborted stream also throws; after a cancel or without the client that is expected and
    // stays out of the log.
    if (turn->cancel.isCancelled() || !*turn->clientAlive) {
        co_return;
    }
    qCCritical(lcCopilot, "Copilot turn failed: %s", qUtf8Printable(describe(failure)));
    if (current()) {
        deliver(CopilotEvent::makeError(std::nullopt));
        finish(*turn);
    }
}

} // namespace vx
