/*
 * Answers HTTP requests from memory. send() records the request and its bytes, then either takes
 * an answer at once or, while holding is on, suspends on a Held entry that waits for an outcome.
 * Answers come from answer(), which tries the script before the handler, and unwrap() turns a
 * stored TransportError back into the exception a caller expects.
 */
#include "support/fake_http_transport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx::test {

namespace {

HttpResponse unwrap(FakeHttpTransport::Outcome outcome)
{
    if (auto *error = std::get_if<TransportError>(&outcome)) {
        throw *error;
    }
    return std::get<HttpResponse>(std::move(outcome));
}

TransportError cancelledError()
{
    return TransportError(TransportError::Kind::Cancelled, QStringLiteral("request cancelled"));
}

} // namespace

FakeHttpTransport::~FakeHttpTransport()
{
    // Nobody is left suspended on a transport that is gone.
    while (!m_held.empty()) {
        // Passing an outcome bypasses answer(), so teardown neither uses up the script nor calls
        // the test's handler.
        release(failure());
    }
}

QCoro::Task<HttpResponse> FakeHttpTransport::send(HttpRequest request, CancelToken cancel)
{
    // Checked before anything is recorded, so a request cancelled beforehand leaves no trace in
    // requests() and takes no scripted answer.
    if (cancel.isCancelled()) {
        throw cancelledError();
    }
    QByteArray sent = request.body;
    if (!request.bodyFile.isEmpty()) {
        QFile file(request.bodyFile);
        if (!file.open(QIODevice::ReadOnly)) {
            throw TransportError(TransportError::Kind::UnreadableBody, QStringLiteral("cannot read the body file"));
        }
        // Read now, because the caller may delete or rewrite the file once the request is done.
        sent = file.readAll();
    }
    // The two lists grow together, so one index fits both requests() and sentBody().
    m_requests.push_back(request);
    m_sentBodies.push_back(sent);
    if (!m_holding) {
        co_return unwrap(answer(request));
    }

    auto held = std::make_shared<Held>();
    // An index rather than a reference, since later sends can reallocate m_requests.
    held->requestIndex = m_requests.size() - 1;
    m_held.push_back(held);
    // The cancel callback holds no ownership: once the request is over, lock() fails and a late
    // cancellation does nothing.
    const std::weak_ptr<Held> weak = held;
    const int registration = cancel.onCancel([this, weak] {
        if (auto held = weak.lock(); held && !held->outcome) {
            finish(held, cancelledError());
        }
    });
    co_await HeldAwaiter{*held};
    cancel.unregister(registration);
    co_return unwrap(std::move(*held->outcome));
}

const HttpRequest &FakeHttpTransport::heldRequest(std::size_t index) const
{
    return m_requests.at(m_held.at(index)->requestIndex);
}

void FakeHttpTransport::release()
{
    if (m_held.empty()) {
        ADD_FAILURE() << "no request is held";
        return;
    }
    const auto &request = m_requests.at(m_held.front()->requestIndex);
    // The answer is chosen at release, not at send, so a test can hold a request, look at the
    // state and enqueue the outcome afterwards.
    release(answer(request));
}

void FakeHttpTransport::release(Outcome outcome)
{
    if (m_held.empty()) {
        ADD_FAILURE() << "no request is held";
        return;
    }
    finish(m_held.front(), std::move(outcome));
}

void FakeHttpTransport::releaseAll()
{
    // Emptiness is checked anew each round because a resumed caller may send again; with holding
    // still on, that request is released too.
    while (!m_held.empty()) {
        release();
    }
}

void FakeHttpTransport::finish(const std::shared_ptr<Held> &held, Outcome outcome)
{
    std::erase(m_held, held);
    held->outcome = std::move(outcome);
    if (held->waiter) {
        std::exchange(held->waiter, {}).resume();
    }
}

FakeHttpTransport::Outcome FakeHttpTransport::answer(const HttpRequest &request)
{
    // With two outcomes queued and three requests, the first two take the script in order and the
    // third goes to the handler.
    if (!m_script.empty()) {
        Outcome outcome = std::move(m_script.front());
        m_script.pop_front();
        return outcome;
    }
    if (m_handler) {
        return m_handler(request);
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so an outcome must still be
    // returned for the caller to finish.
    ADD_FAILURE() << "no answer scripted for " << request.method.constData() << " "
                  << request.url.toString().toStdString();
    return failure();
}

HttpResponse FakeHttpTransport::response(int status, QByteArray body, HttpHeaders headers)
{
    HttpResponse result;
    result.status = status;
    result.body = std::move(body);
    result.headers = std::move(headers);
    return result;
}

HttpResponse FakeHttpTransport::json(int status, const QJsonValue &body)
{
    // A value that is neither array nor object becomes {}, because toObject() gives an empty
    // object for it.
    const QByteArray bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return response(status, bytes, {{"Content-Type", "application/json"}});
}

HttpResponse FakeHttpTransport::errorBody(int status, const QString &code, const QString &message)
{
    // For code "gone" and message "No note" the body is {"code":"gone","error":"No note"}.
    return json(status, QJsonObject{{QStringLiteral("error"), message}, {QStringLiteral("code"), code}});
}

TransportError FakeHttpTransport::failure(TransportError::Kind kind)
{
    return TransportError(kind, QStringLiteral("scripted transport failure"));
}

} // namespace vx::test
