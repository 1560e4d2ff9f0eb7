#pragma once

#include "platform/monitor_audio_input.h"
#include "platform/serial_queue.h"
#include "speech/handler_box.h"
#include "speech/resampler.h"
#include "speech/voice_audio_source.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vx {

// Receives the desktop stream's buffers on its own queue, turns them into
// 16-bit samples and hands them on in 3200-byte chunks (100 ms at 16 kHz
// mono) with a level each. Buffers are bound to the capture that opened the
// stream: those of a stopped capture are dropped, so nothing of one capture
// reaches the next.
class SystemAudioOutput {
public:
    static constexpr qsizetype kChunkBytes = 3200;
    using StopHandler = std::function<void(const QString &text)>;

    SystemAudioOutput();

    HandlerBox &handlers() { return m_handlers; }

    // One buffer of capture `generation`, from any thread.
    void receive(quint64 generation, MonitorBuffer buffer);
    // The stream ended on its own, from any thread: calls the stop handler
    // (read under the lock, called outside it) when one is set.
    void streamStopped(const QString &text);
    void setStopHandler(StopHandler handler);

    // On the queue, waiting for it: empties the pending bytes and takes
    // buffers of `generation` from now on.
    void reset(quint64 generation);
    // On the queue, waiting for it (and so for every buffer queued before):
    // hands the pending bytes on as one shorter chunk to the handlers given
    // (those of the capture that stops), then empties them and takes no more
    // buffers until the next reset. Once it returns, nothing of the stopped
    // capture reaches any handler.
    void flush(ChunkHandler onChunk, LevelHandler onLevel);

    // A buffer's samples as 16-bit little-endian bytes: 32-bit floats are
    // converted (1 or more and NaN give 32767, the rest clamped at -1, times
    // 32767, truncated), 16-bit samples pass as they are; nothing for any
    // other format or an empty result.
    static std::optional<QByteArray> int16(const MonitorBuffer &buffer);

private:
    void process(quint64 generation, const MonitorBuffer &buffer);

    HandlerBox m_handlers;
    std::mutex m_lock;
    StopHandler m_stopHandler;
    std::atomic<quint64> m_accepting{0};
    // Touched only on the queue.
    quint64 m_generation = 0;
    PcmChunker m_pending{kChunkBytes};
    // Last, so that it ends (running what is queued) before the rest goes.
    SerialQueue m_queue{"dev.tarno.vellumix.copilot-audio"};
};

// The way from the stream's thread to the main thread, open while its owner
// lives. A call is posted under the lock and the owner closes the way under
// the same lock before its context object goes, so a post never meets an
// ending owner half-way; calls posted before are dropped with the context.
class MainThreadHop {
public:
    // `context` lives on the main thread and outlives every open().
    explicit MainThreadHop(QObject *context) : m_context(context) {}
    // From any thread.
    void post(std::function<void()> work);
    // On the main thread, before the context goes.
    void close();

private:
    std::mutex m_lock;
    QObject *m_context;
};

// What the desktop plays, as the copilot's second voice audio source: the
// sound server's monitor of the default output, 16 kHz mono 16-bit. Our own
// sounds are in it too (a monitor hears everything). Used from the main
// thread; start() returns while the stream opens, and a later failure
// arrives through onInterrupted.
class SystemAudioCapture : public BoxedAudioSource {
public:
    static constexpr int kSamplesPerBuffer = 160;

    explicit SystemAudioCapture(std::shared_ptr<MonitorAudioInput> input = MonitorAudioInput::live());
    ~SystemAudioCapture() override;

    void start() override;
    void stop() override;

    bool isOpening() const { return m_starting.has_value(); }
    bool isRunning() const { return m_stream.has_value(); }

protected:
    HandlerBox &handlerBox() const override { return m_output->handlers(); }

private:
    void opened(quint64 generation);
    void openFailed(quint64 generation, const AudioError &error);
    void interrupted(quint64 generation, const AudioError &error);

    std::shared_ptr<MonitorAudioInput> m_input;
    std::shared_ptr<SystemAudioOutput> m_output;
    // The stream being opened, and the one that runs.
    std::optional<int> m_starting;
    std::optional<int> m_stream;
    quint64 m_generation = 0;
    quint64 m_current = 0;
    // Main-thread hops from the stream's thread end with the capture.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<MainThreadHop> m_hop;
};

} // namespace vx
