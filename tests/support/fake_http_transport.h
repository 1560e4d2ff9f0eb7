#pragma once

#include "platform/http_transport.h"

#include <QJsonValue>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vx::test {

// An in-memory HttpTransport. Every request sent is recorded; each is answered
// with the next scripted outcome, or else by the handler. With holding on,
// requests stay in flight until the test releases them, so it can look at the
// state in between; a held request whose token is cancelled fails at once
// with TransportError::Kind::Cancelled, as the live transport does.
class FakeHttpTransport final : public HttpTransport {
public:
    // What answers a request: an HTTP response or a failed transfer.
    using Outcome = std::variant<HttpResponse, TransportError>;
    using Handler = std::function<Outcome(const HttpRequest &)>;

    FakeHttpTransport() = default;
    ~FakeHttpTransport() override;

    QCoro::Task<HttpResponse> send(HttpRequest request, CancelToken cancel = {}) override;
    void reset() override { ++m_resetCount; }

    // Scripted outcomes are used first, in order; then the handler. A request
    // with neither fails the test and the request (Offline).
    void enqueue(Outcome outcome) { m_script.push_back(std::move(outcome)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    std::size_t scriptedLeft() const { return m_script.size(); }

    // Holding: requests sent while on wait for release().
    void setHolding(bool holding) { m_holding = holding; }
    std::size_t heldCount() const { return m_held.size(); }
    // The request the oldest held call sent.
    const HttpRequest &heldRequest(std::size_t index = 0) const;
    // Answers the oldest held request, with `outcome` or else as an unheld
    // request would be answered. The waiting caller resumes before it returns.
    void release();
    void release(Outcome outcome);
    void releaseAll();

    // Every request sent, in order, held ones included. A request cancelled
    // before it was sent, or whose body file cannot be read, is not sent.
    const std::vector<HttpRequest> &requests() const { return m_requests; }
    const HttpRequest &lastRequest() const { return m_requests.back(); }
    std::size_t requestCount() const { return m_requests.size(); }
    // The bytes request `index` carried: the file's content, read when it was
    // sent, for a streamed body; otherwise its body.
    const QByteArray &sentBody(std::size_t index) const { return m_sentBodies.at(index); }

    int resetCount() const { return m_resetCount; }

    // Answers for scripts and handlers.
    static HttpResponse response(int status, QByteArray body = {}, HttpHeaders headers = {});
    static HttpResponse json(int status, const QJsonValue &body);
    static HttpResponse errorBody(int status, const QString &code, const QString &message);
    static TransportError failure(TransportError::Kind kind = TransportError::Kind::Offline);

private:
    struct Held {
        std::size_t requestIndex = 0;
        std::optional<Outcome> outcome;
        std::coroutine_handle<> waiter;
    };
    struct HeldAwaiter {
        Held &held;
        bool await_ready() const noexcept { return held.outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { held.waiter = handle; }
        void await_resume() const noexcept {}
    };

    void finish(const std::shared_ptr<Held> &held, Outcome outcome);

    Outcome answer(const HttpRequest &request);

    std::vector<HttpRequest> m_requests;
    std::vector<QByteArray> m_sentBodies;
    std::deque<Outcome> m_script;
    Handler m_handler;
    bool m_holding = false;
    std::deque<std::shared_ptr<Held>> m_held;
    int m_resetCount = 0;
};

} // namespace vx::test
