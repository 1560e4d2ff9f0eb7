#pragma once

#include "platform/audio_input.h"
#include "platform/error.h"
#include "platform/serial_queue.h"
#include "speech/aac_file_writer.h"
#include "speech/handler_box.h"
#include "speech/resampler.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

// The failures of a voice-memo recording: the audio system, a converter or
// the file failed (the text says what), recording is not permitted, or there
// is no usable input.
class RecorderError : public Error {
public:
    enum class Kind { Engine, PermissionDenied, NoInput };

    static RecorderError engine(QString text) { return RecorderError(Kind::Engine, std::move(text)); }
    static RecorderError permissionDenied() { return RecorderError(Kind::PermissionDenied, {}); }
    static RecorderError noInput() { return RecorderError(Kind::NoInput, {}); }

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    QString describe() const override;
    bool operator==(const RecorderError &other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    RecorderError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};

// How the voice-memo controller drives a recorder: one file per recorder,
// levels while it records, pauses that drop the audio.
class DictationRecording {
public:
    virtual ~DictationRecording() = default;

    virtual bool permissionGranted() const = 0;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual LevelHandler onLevel() const = 0;
    virtual void setOnLevel(LevelHandler handler) = 0;
    // Throws RecorderError.
    virtual void start(const QString &path) = 0;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
};

// The recorder's queue work: each microphone block goes mono into the file
// and, at 16 kHz, into 1600-byte chunks (50 ms) with a level each; while
// paused, blocks are dropped.
class TapSink {
public:
    static constexpr qsizetype kChunkBytes = 1600;

    TapSink();

    HandlerBox &handlers() { return m_handlers; }
    // On the queue, waiting for it: stores the three, empties the pending
    // bytes and ends a pause.
    void arm(std::unique_ptr<Resampler> converter, std::unique_ptr<Resampler> mixer,
        std::unique_ptr<AacFileWriter> file);
    // On the queue, waiting for it: closes the file complete and drops the
    // converters and the pending bytes.
    void disarm();
    // Queued behind the blocks already waiting.
    void setPaused(bool paused);
    void handle(AudioBlock block);

private:
    void process(const AudioBlock &block);

    HandlerBox m_handlers;
    std::unique_ptr<Resampler> m_converter;
    std::unique_ptr<Resampler> m_mixer;
    std::unique_ptr<AacFileWriter> m_file;
    PcmChunker m_pending{kChunkBytes};
    bool m_paused = false;
    std::vector<float> m_mono;
    QByteArray m_converted;
    // Last, so that it ends (running what is queued) before the rest goes.
    SerialQueue m_queue{"dev.tarno.vellumix.recorder"};
};

// Records the default microphone into a voice memo's AAC file (mono, at most
// 48 kHz, 64 kbit/s), reporting a level twenty times a second. Used from the
// main thread.
class AudioRecorder : public DictationRecording {
public:
    using InputFactory = std::function<std::unique_ptr<AudioInput>()>;
    static constexpr double kMaxFileRate = 48000;

    explicit AudioRecorder(InputFactory makeInput = &AudioInput::live,
        std::function<bool()> inputAvailable = &AudioInput::inputAvailable);
    ~AudioRecorder() override;

    // Linux asks nobody for the microphone: granted exactly when an input
    // device exists (without one, start() fails with noInput).
    bool permissionGranted() const override { return m_inputAvailable(); }
    QCoro::Task<bool> requestPermission() override;
    LevelHandler onLevel() const override { return m_sink->handlers().onLevel(); }
    void setOnLevel(LevelHandler handler) override { m_sink->handlers().setOnLevel(std::move(handler)); }
    void start(const QString &path) override;
    void stop() override;
    void setPaused(bool paused) override { m_sink->setPaused(paused); }

    static AudioInput::BlockHandler tapBlock(std::shared_ptr<TapSink> sink);

private:
    InputFactory m_makeInput;
    std::function<bool()> m_inputAvailable;
    std::unique_ptr<AudioInput> m_engine;
    std::shared_ptr<TapSink> m_sink;
};

} // namespace vx
