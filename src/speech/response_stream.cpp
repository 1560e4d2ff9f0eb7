/*
 * Queues responses for a coroutine that reads them one by one. The first finish() or fail()
 * settles how the stream ends, and later calls change nothing; each accepted change wakes the
 * waiting readers.
 */
#include "speech/response_stream.h"

namespace vx {

void ResponseStream::push(ServerResponse response)
{
    if (m_ended) {
        return;
    }
    m_pending.push_back(std::move(response));
    m_changes.wakeAll();
}

void ResponseStream::finish()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_changes.wakeAll();
}

void ResponseStream::fail(std::exception_ptr error)
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_error = std::move(error);
    m_changes.wakeAll();
}

QCoro::Task<std::optional<ServerResponse>> ResponseStream::next()
{
    // Checked again after each wake, since another reader may have taken the response.
    while (m_pending.empty() && !m_ended) {
        co_await m_changes.wait();
    }
    if (!m_pending.empty()) {
        std::optional<ServerResponse> response(std::move(m_pending.front()));
        m_pending.pop_front();
        co_return response;
    }
    if (m_error) {
        std::rethrow_exception(m_error);
    }
    co_return std::nullopt;
}

} // namespace vx
