/*
 * Turns the sound server's monitor stream into 16-bit chunks with levels and brings the stream's
 * events to the main thread. start() takes a new generation number, resets the output to it and
 * opens the stream; buffers and the opened and failed reports carry that number and are dropped
 * once it is no longer current. Buffers pass from the stream's callback through a serial queue to
 * the handlers, while events are posted through the hop. stop() retires the number, closes the
 * stream and flushes what is pending.
 */
#include "copilot/system_audio_capture.h"

#include "platform/logging.h"
#include "speech/audio_level.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace vx {

void MainThreadHop::post(std::function<void()> work)
{
    // A queued connection only posts an event, so `work` runs later on the context's thread and
    // not under this lock.
    std::lock_guard lock(m_lock);
    if (m_context) {
        QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
    }
}

void MainThreadHop::close()
{
    std::lock_guard lock(m_lock);
    m_context = nullptr;
}

SystemAudioOutput::SystemAudioOutput() = default;

void SystemAudioOutput::receive(quint64 generation, MonitorBuffer buffer)
{
    // Turns stale buffers away before they are queued. process() compares again, because a reset
    // or a flush may come between queueing and running.
    if (generation != m_accepting.load()) {
        return;
    }
    m_queue.async([this, generation, buffer = std::move(buffer)] { process(generation, buffer); });
}

void SystemAudioOutput::process(quint64 generation, const MonitorBuffer &buffer)
{
    if (generation != m_generation) {
        return;
    }
    const auto samples = int16(buffer);
    if (!samples) {
        return;
    }
    m_pending.append(*samples, [this](const QByteArray &chunk) {
        m_handlers.deliver(chunk, AudioLevel::of(chunk));
    });
}

void SystemAudioOutput::streamStopped(const QString &text)
{
    // The handler is copied so that it can set or clear the stop handler itself: std::mutex is not
    // recursive, and calling it under the lock would then deadlock.
    StopHandler handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_stopHandler;
    }
    if (handler) {
        handler(text);
    }
}

void SystemAudioOutput::setStopHandler(StopHandler handler)
{
    std::lock_guard lock(m_lock);
    m_stopHandler = std::move(handler);
}

void SystemAudioOutput::reset(quint64 generation)
{
    // The number changes in two steps: older buffers are refused at once, while m_generation
    // follows on the queue, after the buffers already waiting there.
    m_accepting = generation;
    m_queue.sync([this, generation] {
        m_pending.clear();
        m_generation = generation;
    });
}

void SystemAudioOutput::flush(ChunkHandler onChunk, LevelHandler onLevel)
{
    // Zero is no capture's number, since start() counts from 1, so receive() refuses further
    // buffers. Those queued earlier still match m_generation and are processed before the job
    // below takes the rest.
    m_accepting = 0;
    m_queue.sync([this, onChunk = std::move(onChunk), onLevel = std::move(onLevel)] {
        m_generation = 0;
        const QByteArray rest = m_pending.take();
        if (rest.isEmpty()) {
            return;
        }
        const float level = AudioLevel::of(rest);
        if (onChunk) {
            onChunk(rest);
        }
        if (onLevel) {
            onLevel(level);
        }
    });
}

std::optional<QByteArray> SystemAudioOutput::int16(const MonitorBuffer &buffer)
{
    if (buffer.bytes.isEmpty()) {
        return std::nullopt;
    }
    QByteArray out;
    if (buffer.isFloat && buffer.bitsPerChannel == 32) {
        // An incomplete last sample is dropped: 10 bytes hold 2 whole floats and give 4 bytes.
        const qsizetype count = buffer.bytes.size() / 4;
        out.resize(count * 2);
        const char *in = buffer.bytes.constData();
        for (qsizetype i = 0; i < count; ++i) {
            float value;
            // Copied byte by byte because the array's data need not be aligned for a float.
            std::memcpy(&value, in + 4 * i, 4);
            qint16 sample;
            // NaN is caught before the conversion below, which would be undefined for it.
            if (std::isnan(value) || value >= 1.0f) {
                sample = 32767;
            } else {
                // 0.5 * 32767 = 16383.5 is cut to 16383, and -1 or less gives -32767, so floats
                // never yield -32768.
                sample = qint16(std::trunc(std::max(value, -1.0f) * 32767.0f));
            }
            qToLittleEndian<qint16>(sample, out.data() + 2 * i);
        }
    } else if (buffer.bitsPerChannel == 16) {
        out = buffer.bytes;
    }
    if (out.isEmpty()) {
        return std::nullopt;
    }
    return out;
}

SystemAudioCapture::SystemAudioCapture(std::shared_ptr<MonitorAudioInput> input)
    : m_input(std::move(input)), m_output(std::make_shared<SystemAudioOutput>()),
      m_context(std::make_unique<QObject>()), m_hop(std::make_shared<MainThreadHop>(m_context.get()))
{
}

SystemAudioCapture::~SystemAudioCapture()
{
    stop();
    // A stream's thread may still be reporting: from here on nothing it
    // posts reaches the capture, and what it posted goes with the context.
    m_hop->close();
}

void SystemAudioCapture::start()
{
    // A monitor of the sound server needs no permission on Linux.
    const quint64 generation = ++m_generation;
    m_current = generation;
    // Comes before open(): until the output knows this number, it would drop the new stream's
    // first buffers.
    m_output->reset(generation);

    // Everything the stream's thread reports comes to the main thread, and
    // only for the capture that opened it. The thread holds the hop, never
    // the capture: it may report while the capture ends.
    const std::shared_ptr<MainThreadHop> hop = m_hop;
    const auto onMain = [hop](std::function<void()> work) { hop->post(std::move(work)); };
    // Set before the stream starts, so that an early end is not lost.
    m_output->setStopHandler([this, onMain, generation](const QString &text) {
        onMain([this, generation, text] { interrupted(generation, AudioError::engineFailure(text)); });
    });
    // The stream's callbacks hold the output weakly: lock() keeps it alive for one call, and once
    // it has gone they do nothing.
    const std::weak_ptr<SystemAudioOutput> output = m_output;
    MonitorAudioInput::Callbacks callbacks;
    // On the stream's thread `this` is only copied; it is used when the posted work runs on the
    // main thread, which no longer happens once the context is gone.
    callbacks.onOpened = [this, onMain, generation] { onMain([this, generation] { opened(generation); }); };
    callbacks.onOpenFailed = [this, onMain, generation](bool noSource, const QString &text) {
        const AudioError error = noSource ? AudioError::noInput() : AudioError::engineFailure(text);
        onMain([this, generation, error] { openFailed(generation, error); });
    };
    callbacks.onBuffer = [output, generation](MonitorBuffer buffer) {
        if (const auto live = output.lock()) {
            live->receive(generation, std::move(buffer));
        }
    };
    callbacks.onStopped = [output](const QString &text) {
        if (const auto live = output.lock()) {
            live->streamStopped(text);
        }
    };
    // The opened report is queued to the main thread, where start() itself runs, so opened()
    // cannot come before m_starting is set.
    m_starting = m_input->open(kSamplesPerBuffer, std::move(callbacks));
}

void SystemAudioCapture::opened(quint64 generation)
{
    if (generation != m_current || !m_starting) {
        return;
    }
    // The id moves over in one step, so isOpening() turns false as isRunning() turns true.
    m_stream = std::exchange(m_starting, std::nullopt);
}

void SystemAudioCapture::openFailed(quint64 generation, const AudioError &error)
{
    if (generation != m_current || !m_starting) {
        // Stopped meanwhile: dropped silently.
        return;
    }
    m_starting.reset();
    // From here on, an end reported by the failed stream finds no handler.
    m_output->setStopHandler(nullptr);
    qCCritical(lcCopilotAudio).noquote() << "System audio failed:" << error.describe();
    interrupt(error);
}

void SystemAudioCapture::interrupted(quint64 generation, const AudioError &error)
{
    // Work posted before a stop() or a newer start() arrives with an old number and is dropped.
    if (generation == m_current) {
        interrupt(error);
    }
}

void SystemAudioCapture::stop()
{
    // With no capture current, reports still waiting on the main thread are ignored when they run.
    m_current = 0;
    m_output->setStopHandler(nullptr);
    if (m_starting) {
        m_input->close(*std::exchange(m_starting, std::nullopt));
    }
    if (m_stream) {
        m_input->close(*std::exchange(m_stream, std::nullopt));
    }
    // The last, shorter chunk goes to the handlers of the capture that stops.
    HandlerBox &handlers = m_output->handlers();
    // Waits for buffers already queued, so the handlers may still get full chunks before the short
    // one. A second stop() in a row finds nothing pending and calls no handler.
    m_output->flush(handlers.onChunk(), handlers.onLevel());
}

} // namespace vx
