#pragma once

#include "platform/audio_input.h"
#include "platform/serial_queue.h"
#include "speech/handler_box.h"
#include "speech/resampler.h"
#include "speech/voice_audio_source.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

// The work of the streamer's private queue: converts the microphone's blocks
// to 16 kHz mono 16-bit samples, cuts 3200-byte chunks (100 ms) and hands
// each on with its level. Lives as long as its streamer.
class TapOutput {
public:
    static constexpr qsizetype kChunkBytes = 3200;

    TapOutput();

    HandlerBox &handlers() { return m_handlers; }
    // Enqueues the block's processing and returns at once.
    void handle(AudioBlock block);
    // On the queue, waiting for it: installs the converter and empties the
    // pending bytes.
    void reset(std::unique_ptr<Resampler> converter);
    // On the queue, waiting for it: drops the converter and the pending bytes.
    void shutdown();

private:
    void process(const AudioBlock &block);

    HandlerBox m_handlers;
    std::unique_ptr<Resampler> m_converter;
    PcmChunker m_pending{kChunkBytes};
    QByteArray m_converted;
    // Last, so that it ends (running what is queued) before the rest goes.
    SerialQueue m_queue{"dev.tarno.vellumix.voice-streamer"};
};

// The microphone as a voice audio source: the default input, converted to
// 16 kHz mono 16-bit chunks of 100 ms with a level each. It restarts itself
// when the default input changes or fails, and tells onInterrupted when it
// cannot. Used from the main thread.
class AudioStreamer : public BoxedAudioSource {
public:
    using InputFactory = std::function<std::unique_ptr<AudioInput>()>;

    explicit AudioStreamer(InputFactory makeInput = &AudioInput::live,
        std::function<bool()> inputAvailable = &AudioInput::inputAvailable);
    ~AudioStreamer() override;

    // Linux asks nobody for the microphone: the answer is whether an input
    // device exists.
    static QCoro::Task<bool> requestPermission();

    void start() override;
    void stop() override;

    // The tap callback: hands each block to the output; holds nothing else.
    static AudioInput::BlockHandler tapBlock(std::shared_ptr<TapOutput> output);

protected:
    HandlerBox &handlerBox() const override { return m_output->handlers(); }

private:
    void restart();

    InputFactory m_makeInput;
    std::function<bool()> m_inputAvailable;
    std::unique_ptr<AudioInput> m_engine;
    std::shared_ptr<TapOutput> m_output;
    bool m_observing = false;
};

} // namespace vx
