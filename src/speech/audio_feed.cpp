/*
 * Hands audio chunks to a coroutine through a deque guarded by a mutex. write() and finish()
 * change the state under the lock and call wake() after releasing it; next() checks the deque
 * again after each wake-up.
 */
#include "speech/audio_feed.h"

#include "speech/main_thread.h"

namespace vx {

bool AudioFeed::write(QByteArray chunk)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_chunks.size() >= kCapacity) {
            return false;
        }
        m_chunks.push_back(std::move(chunk));
    }
    wake();
    return true;
}

void AudioFeed::finish()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished) {
            return;
        }
        m_finished = true;
    }
    wake();
}

QCoro::Task<std::optional<QByteArray>> AudioFeed::next()
{
    // Keeps the feed alive while the coroutine is suspended.
    const auto self = shared_from_this();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_chunks.empty()) {
                std::optional<QByteArray> chunk(std::move(m_chunks.front()));
                m_chunks.pop_front();
                co_return chunk;
            }
            // Checked after the deque, so chunks buffered before finish() are still delivered.
            if (m_finished) {
                co_return std::nullopt;
            }
        }
        co_await m_waiting.wait();
    }
}

void AudioFeed::wake()
{
    onMainThread([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->m_waiting.wakeAll();
        }
    });
}

} // namespace vx
