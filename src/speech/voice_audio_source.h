#pragma once

#include "speech/audio_error.h"
#include "speech/handler_box.h"

#include <functional>

namespace vx {

using InterruptHandler = std::function<void(const AudioError &error)>;

// A live source of 16 kHz mono 16-bit little-endian audio in chunks, each
// followed by its level. The chunk and level handlers run on a background
// queue; onInterrupted runs on the main thread once the source has stopped on
// its own. start() throws AudioError; stop() is safe when not started.
class VoiceAudioSource {
public:
    virtual ~VoiceAudioSource() = default;

    virtual ChunkHandler onChunk() const = 0;
    virtual void setOnChunk(ChunkHandler handler) = 0;
    virtual LevelHandler onLevel() const = 0;
    virtual void setOnLevel(LevelHandler handler) = 0;
    virtual InterruptHandler onInterrupted() const = 0;
    virtual void setOnInterrupted(InterruptHandler handler) = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
};

// A voice audio source whose chunk and level handlers live in the handler
// box of its queue's side, and whose interruption handler is its own
// (main thread only).
class BoxedAudioSource : public VoiceAudioSource {
public:
    ChunkHandler onChunk() const override { return handlerBox().onChunk(); }
    void setOnChunk(ChunkHandler handler) override { handlerBox().setOnChunk(std::move(handler)); }
    LevelHandler onLevel() const override { return handlerBox().onLevel(); }
    void setOnLevel(LevelHandler handler) override { handlerBox().setOnLevel(std::move(handler)); }
    InterruptHandler onInterrupted() const override { return m_onInterrupted; }
    void setOnInterrupted(InterruptHandler handler) override { m_onInterrupted = std::move(handler); }

protected:
    virtual HandlerBox &handlerBox() const = 0;
    void interrupt(const AudioError &error) const
    {
        // A copy: the handler may replace itself.
        if (const InterruptHandler handler = m_onInterrupted) {
            handler(error);
        }
    }

private:
    InterruptHandler m_onInterrupted;
};

} // namespace vx
