/*
 * Captures microphone audio and delivers it as 100 ms chunks of 16 kHz mono 16-bit samples, each
 * with its level. AudioStreamer opens the input and installs a converter for its format; the tap
 * callback then passes blocks to TapOutput, whose serial queue converts them, cuts the chunks and
 * calls the handlers. Converter and pending bytes are touched only on that queue, so the main
 * thread changes them through reset() and shutdown(), which wait for it. A configuration change
 * repeats the setup on the same input.
 */
#include "speech/audio_streamer.h"

#include "platform/logging.h"
#include "speech/audio_level.h"

namespace vx {

namespace {
constexpr int kTapFrames = 4096;
constexpr double kTargetRate = 16000;
} // namespace

TapOutput::TapOutput() = default;

void TapOutput::handle(AudioBlock block)
{
    // The task holds a bare pointer to this object. That works because the queue, as the last
    // member, is destroyed first and runs its remaining tasks while the other members still exist.
    m_queue.async([this, block = std::move(block)] { process(block); });
}

void TapOutput::reset(std::unique_ptr<Resampler> converter)
{
    m_queue.sync([&] {
        m_converter = std::move(converter);
        m_pending.clear();
    });
}

void TapOutput::shutdown()
{
    m_queue.sync([&] {
        m_converter.reset();
        m_pending.clear();
    });
}

void TapOutput::process(const AudioBlock &block)
{
    // A block queued behind a shutdown() still arrives here and is dropped, because the converter
    // is gone.
    if (!m_converter || block.frames() == 0) {
        return;
    }
    m_converted.clear();
    if (!m_converter->toInt16(block, m_converted) || m_converted.isEmpty()) {
        return;
    }
    m_pending.append(m_converted, [this](const QByteArray &chunk) {
        m_handlers.deliver(chunk, AudioLevel::of(chunk));
    });
}

AudioStreamer::AudioStreamer(InputFactory makeInput, std::function<bool()> inputAvailable)
    : m_makeInput(std::move(makeInput)), m_inputAvailable(std::move(inputAvailable)),
      m_output(std::make_shared<TapOutput>())
{
}

AudioStreamer::~AudioStreamer()
{
    stop();
}

QCoro::Task<bool> AudioStreamer::requestPermission()
{
    co_return AudioInput::inputAvailable();
}

AudioInput::BlockHandler AudioStreamer::tapBlock(std::shared_ptr<TapOutput> output)
{
    return [output = std::move(output)](AudioBlock block) {
        if (block.frames() > 0 && block.format.bytesPerSample() > 0) {
            output->handle(std::move(block));
        }
    };
}

void AudioStreamer::start()
{
    // Checked before stop(), so a missing device throws without ending a session that is already
    // running.
    if (!m_inputAvailable()) {
        throw AudioError::noInput();
    }
    stop();
    m_engine = m_makeInput();
    const AudioInputFormat format = m_engine->format();
    if (!format.usable()) {
        throw AudioError::noInput();
    }
    auto converter = Resampler::make(format, kTargetRate);
    if (!converter) {
        throw AudioError::engineFailure(QStringLiteral("No converter to 16kHz mono Int16"));
    }
    // The converter must be in place before the input starts, or process() would drop the first
    // blocks.
    m_output->reset(std::move(converter));
    if (const auto refused = m_engine->start(format, kTapFrames, tapBlock(m_output))) {
        m_engine.reset();
        m_output->shutdown();
        throw AudioError::engineFailure(*refused);
    }
    m_engine->onConfigurationChange = [this] { restart(); };
    m_observing = true;
}

void AudioStreamer::stop()
{
    if (m_observing) {
        m_observing = false;
        if (m_engine) {
            m_engine->onConfigurationChange = nullptr;
        }
    }
    if (m_engine) {
        m_engine->stop();
        m_engine.reset();
    }
    m_output->shutdown();
}

void AudioStreamer::restart()
{
    if (!m_engine) {
        return;
    }
    const auto fail = [this](const AudioError &error) {
        qCCritical(lcVoice).noquote() << "audio restart failed:" << error.describe();
        // The streamer is already stopped when interrupt() runs.
        stop();
        interrupt(error);
    };
    const AudioInputFormat format = m_engine->format();
    if (!format.usable()) {
        fail(AudioError::noInput());
        return;
    }
    auto converter = Resampler::make(format, kTargetRate);
    if (!converter) {
        fail(AudioError::engineFailure(QStringLiteral("No converter for the new input format")));
        return;
    }
    m_engine->stop();
    // The new format may have another sample rate, so the converter is exchanged while the input
    // is stopped, and bytes left from before the change are discarded.
    m_output->reset(std::move(converter));
    if (const auto refused = m_engine->start(format, kTapFrames, tapBlock(m_output))) {
        fail(AudioError::engineFailure(*refused));
        return;
    }
    qCCritical(lcVoice) << "audio restarted after a configuration change";
}

} // namespace vx
