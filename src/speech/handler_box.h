#pragma once

#include <QByteArray>

#include <functional>
#include <mutex>

namespace vx {

using ChunkHandler = std::function<void(const QByteArray &chunk)>;
using LevelHandler = std::function<void(float level)>;

// The chunk and level handlers of an audio source, shared between the main
// thread that sets them and the queue that calls them. The lock guards only
// the two slots and is never held while a handler runs, so a handler may
// replace handlers, and setting one never waits for a running one.
class HandlerBox {
public:
    void setOnChunk(ChunkHandler handler)
    {
        std::lock_guard lock(m_mutex);
        m_onChunk = std::move(handler);
    }
    ChunkHandler onChunk() const
    {
        std::lock_guard lock(m_mutex);
        return m_onChunk;
    }
    void setOnLevel(LevelHandler handler)
    {
        std::lock_guard lock(m_mutex);
        m_onLevel = std::move(handler);
    }
    LevelHandler onLevel() const
    {
        std::lock_guard lock(m_mutex);
        return m_onLevel;
    }

    // Copies both handlers under the lock, then calls the chunk handler and
    // the level handler, each only when set.
    void deliver(const QByteArray &chunk, float level) const
    {
        ChunkHandler chunkHandler;
        LevelHandler levelHandler;
        {
            std::lock_guard lock(m_mutex);
            chunkHandler = m_onChunk;
            levelHandler = m_onLevel;
        }
        if (chunkHandler) {
            chunkHandler(chunk);
        }
        if (levelHandler) {
            levelHandler(level);
        }
    }

private:
    mutable std::mutex m_mutex;
    ChunkHandler m_onChunk;
    LevelHandler m_onLevel;
};

} // namespace vx
