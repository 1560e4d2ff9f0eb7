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

} // namespace vx
