#pragma once

#include "platform/wait_list.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace vx {

// The audio of one recognition session on its way from the capture queue to
// the sender: at most kCapacity chunks wait; when it is full the oldest are
// kept and new ones dropped. Written from any thread; read on the main
// thread, where a write from another thread wakes the reader through the
// event loop.
class AudioFeed : public std::enable_shared_from_this<AudioFeed> {
public:
    // 60 s of 100 ms chunks.
    static constexpr std::size_t kCapacity = 600;

    static std::shared_ptr<AudioFeed> make() { return std::shared_ptr<AudioFeed>(new AudioFeed()); }

    // False when the chunk was dropped (full, or finished).
    bool write(QByteArray chunk);
    // No more writes; the reader still takes what is buffered.
    void finish();
    // The next chunk in order; none once finished and empty.
    QCoro::Task<std::optional<QByteArray>> next();

private:
    AudioFeed() = default;
    void wake();

    mutable std::mutex m_mutex;
    std::deque<QByteArray> m_chunks;
    bool m_finished = false;
    // Main thread only.
    WaitList m_waiting;
};

} // namespace vx
