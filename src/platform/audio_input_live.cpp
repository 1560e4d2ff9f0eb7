/*
 * Captures the default microphone through Qt Multimedia and hands its samples on in blocks.
 * start() builds a source that writes into a sink, and the sink passes each write to the caller's
 * handler under a lock. A change of the default device is noticed by signal and by timer, a
 * failing stream by the source's state; both lead to notifyChange(), which tells the owner from
 * the event loop. Restarting is left to the owner.
 */
#include "platform/audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <mutex>

namespace vx {

namespace {

// What the audio source writes into: every write becomes one block for the
// handler while the sink is open. The lock makes closing it a barrier: once
// close() returns, no write reaches the handler.
class BlockSink : public QIODevice {
public:
    BlockSink(AudioInputFormat format, AudioInput::BlockHandler handler)
        : m_format(format), m_handler(std::move(handler))
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Takes the same lock that writeData() holds during the handler, so it waits for a block in
    // progress. For that reason the handler must not call stop() itself: the mutex is not
    // recursive.
    void shut()
    {
        std::lock_guard lock(m_mutex);
        m_handler = nullptr;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        std::lock_guard lock(m_mutex);
        if (m_handler && length > 0) {
            m_handler(AudioBlock{m_format, QByteArray(data, length)});
        }
        // The full length is reported even after shut(), so late writes count as consumed and are
        // dropped rather than looking like a failed device.
        return length;
    }

private:
    AudioInputFormat m_format;
    std::mutex m_mutex;
    AudioInput::BlockHandler m_handler;
};

AudioInputFormat formatOf(const QAudioDevice &device)
{
    if (device.isNull()) {
        return {};
    }
    QAudioFormat preferred = device.preferredFormat();
    AudioInputFormat format;
    format.sampleRate = preferred.sampleRate();
    format.channels = preferred.channelCount();
    switch (preferred.sampleFormat()) {
    case QAudioFormat::Int16:
        format.kind = SampleKind::Int16;
        break;
    case QAudioFormat::Float:
        format.kind = SampleKind::Float32;
        break;
    default:
        // A device preferring another sample type is asked for Float32 at the same rate and
        // channel count; when it does not support that, Int16 is chosen.
        preferred.setSampleFormat(QAudioFormat::Float);
        format.kind = device.isFormatSupported(preferred) ? SampleKind::Float32 : SampleKind::Int16;
        break;
    }
    return format;
}

class LiveAudioInput : public QObject, public AudioInput {
public:
    LiveAudioInput()
    {
        connect(&m_devices, &QMediaDevices::audioInputsChanged, this, &LiveAudioInput::checkDefault);
        // Qt 6.4 updates its device list when the sound server removes a
        // source but does not always signal it, and its source keeps going
        // without reporting the stream's end: the default is checked
        // regularly as well.
        m_watch.setInterval(250);
        connect(&m_watch, &QTimer::timeout, this, &LiveAudioInput::checkDefault);
    }

    ~LiveAudioInput() override { stop(); }

    AudioInputFormat format() override { return formatOf(QMediaDevices::defaultAudioInput()); }

    std::optional<QString> start(const AudioInputFormat &format, int framesPerBlock, BlockHandler handler) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            return QStringLiteral("no audio input device");
        }
        QAudioFormat wanted;
        wanted.setSampleRate(int(format.sampleRate));
        wanted.setChannelCount(format.channels);
        wanted.setSampleFormat(format.kind == SampleKind::Float32 ? QAudioFormat::Float : QAudioFormat::Int16);
        m_deviceId = device.id();
        m_changeNoticed = false;
        m_sink = new BlockSink(format, std::move(handler));
        m_source = new QAudioSource(device, wanted);
        // Bytes, not frames: 1024 frames of 2 Float32 channels give 1024 * 2 * 4 = 8192.
        m_source->setBufferSize(framesPerBlock * format.channels * format.bytesPerSample());
        // The captured pointer is compared with m_source so that a signal from a source already
        // replaced or stopped is not taken for a failure of the current one.
        connect(m_source, &QAudioSource::stateChanged, this, [this, source = m_source](QAudio::State) {
            if (source == m_source && m_source->error() != QAudio::NoError
                && m_source->state() == QAudio::StoppedState) {
                notifyChange();
            }
        });
        m_source->start(m_sink);
        m_watch.start();
        if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
            const QString text = QStringLiteral("audio input refused to start (error %1)").arg(int(m_source->error()));
            stop();
            return text;
        }
        return std::nullopt;
    }

    void stop() override
    {
        if (!m_source) {
            return;
        }
        m_watch.stop();
        // The fields are emptied first, so isRunning() is false from here on. The sink is shut
        // before the source stops, so anything still written is dropped, and the signals are
        // disconnected so that this deliberate stop raises no notice.
        QAudioSource *source = std::exchange(m_source, nullptr);
        BlockSink *sink = std::exchange(m_sink, nullptr);
        sink->shut();
        source->disconnect(this);
        source->stop();
        source->deleteLater();
        sink->deleteLater();
        m_deviceId.clear();
    }

    bool isRunning() const override { return m_source != nullptr; }

private:
    void checkDefault()
    {
        if (m_source && !m_changeNoticed && QMediaDevices::defaultAudioInput().id() != m_deviceId) {
            // One notice per start(): the timer keeps firing while the default differs, and this
            // flag, reset by start(), silences the repeats.
            m_changeNoticed = true;
            notifyChange();
        }
    }

    // Told after the signal that caused it has returned, so the handler may
    // replace the source.
    void notifyChange()
    {
        QTimer::singleShot(0, this, [this] {
            // A copy: the handler may end this input.
            const auto handler = onConfigurationChange;
            if (handler) {
                handler();
            }
        });
    }

    QMediaDevices m_devices;
    QTimer m_watch;
    bool m_changeNoticed = false;
    QByteArray m_deviceId;
    // Set and cleared together with m_sink; non-null exactly while a capture is held.
    QAudioSource *m_source = nullptr;
    BlockSink *m_sink = nullptr;
};

} // namespace

bool AudioInput::inputAvailable()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

std::unique_ptr<AudioInput> AudioInput::live()
{
    return std::make_unique<LiveAudioInput>();
}

} // namespace vx
