/*
 * Records from an audio input into an AAC file and, from the same blocks, delivers 16-bit chunks
 * with their loudness. AudioRecorder builds the input, resamplers and file, then arms TapSink with
 * them. Blocks from the input pass through tapBlock() to the sink's queue, where process() does
 * the conversion. arm(), disarm() and setPaused() change the sink's state on that same queue, so
 * they never cut into a block being processed.
 */
#include "speech/audio_recorder.h"

#include "platform/logging.h"
#include "speech/audio_level.h"

#include <algorithm>

namespace vx {

namespace {
constexpr int kTapFrames = 2048;
constexpr double kChunkRate = 16000;
} // namespace

QString RecorderError::describe() const
{
    switch (m_kind) {
    case Kind::Engine:
        return QStringLiteral("engine(%1)").arg(m_text);
    case Kind::PermissionDenied:
        return QStringLiteral("permissionDenied");
    case Kind::NoInput:
        return QStringLiteral("noInput");
    }
    return {};
}

TapSink::TapSink() = default;

void TapSink::arm(std::unique_ptr<Resampler> converter, std::unique_ptr<Resampler> mixer,
    std::unique_ptr<AacFileWriter> file)
{
    m_queue.sync([&] {
        m_converter = std::move(converter);
        m_mixer = std::move(mixer);
        m_file = std::move(file);
        m_pending.clear();
        m_paused = false;
    });
}

void TapSink::disarm()
{
    m_queue.sync([&] {
        if (m_file) {
            m_file->close();
        }
        m_file.reset();
        m_converter.reset();
        m_mixer.reset();
        m_pending.clear();
    });
}

void TapSink::setPaused(bool paused)
{
    // Waits for the blocks taken before the press: once this returns, a
    // pause sends no further level or chunk, however far the queue was
    // behind on a busy machine.
    m_queue.sync([this, paused] { m_paused = paused; });
}

void TapSink::handle(AudioBlock block)
{
    m_queue.async([this, block = std::move(block)] { process(block); });
}

void TapSink::process(const AudioBlock &block)
{
    // A missing converter means the sink is disarmed, so a block that comes late is dropped.
    // Paused blocks reach neither the file nor the handlers.
    if (m_paused || !m_converter || block.frames() == 0) {
        return;
    }
    // The file has its own resampler because its rate may differ from that of the chunks.
    if (m_mixer) {
        m_mono.clear();
        if (m_mixer->toFloat(block, m_mono) && m_file && !m_mono.empty()) {
            // A failed write loses this block from the file; recording goes on.
            m_file->write(m_mono.data(), m_mono.size());
        }
    }
    m_converted.clear();
    if (!m_converter->toInt16(block, m_converted) || m_converted.isEmpty()) {
        return;
    }
    m_pending.append(m_converted, [this](const QByteArray &chunk) {
        m_handlers.deliver(chunk, AudioLevel::of(chunk));
    });
}

AudioRecorder::AudioRecorder(InputFactory makeInput, std::function<bool()> inputAvailable)
    : m_makeInput(std::move(makeInput)), m_inputAvailable(std::move(inputAvailable)),
      m_sink(std::make_shared<TapSink>())
{
}

AudioRecorder::~AudioRecorder()
{
    stop();
}

QCoro::Task<bool> AudioRecorder::requestPermission()
{
    co_return m_inputAvailable();
}

// The handler shares ownership of the sink, so the sink lives as long as the input keeps the
// handler.
AudioInput::BlockHandler AudioRecorder::tapBlock(std::shared_ptr<TapSink> sink)
{
    return [sink = std::move(sink)](AudioBlock block) {
        if (block.frames() > 0 && block.format.bytesPerSample() > 0) {
            sink->handle(std::move(block));
        }
    };
}

void AudioRecorder::start(const QString &path)
{
    // Checked before stop(), so a recording under way goes on when no input is available.
    if (!m_inputAvailable()) {
        throw RecorderError::noInput();
    }
    stop();
    std::unique_ptr<AudioInput> engine = m_makeInput();
    const AudioInputFormat format = engine->format();
    if (!format.usable()) {
        throw RecorderError::noInput();
    }
    auto converter = Resampler::make(format, kChunkRate);
    if (!converter) {
        throw RecorderError::engine(QStringLiteral("converter"));
    }
    // The input's rate, capped at kMaxFileRate: a slower input is never resampled upwards.
    const double fileRate = std::min(kMaxFileRate, format.sampleRate);
    auto mixer = Resampler::make(format, fileRate);
    if (!mixer) {
        throw RecorderError::engine(QStringLiteral("mono converter"));
    }
    QString fileError;
    // Opened after both resamplers exist, so a format they refuse leaves no file behind.
    auto file = AacFileWriter::open(path, int(fileRate), &fileError);
    if (!file) {
        throw RecorderError::engine(QStringLiteral("file: ") + fileError);
    }
    // Armed before the input starts, so that the first block already finds its converters and
    // file.
    m_sink->arm(std::move(converter), std::move(mixer), std::move(file));
    if (const auto refused = engine->start(format, kTapFrames, tapBlock(m_sink))) {
        m_sink->disarm();
        throw RecorderError::engine(*refused);
    }
    // Kept only after a successful start; on the earlier throws the local pointer destroys the
    // input.
    m_engine = std::move(engine);
    qCInfo(lcRecorder, "gravando %f Hz, %u canais", format.sampleRate, unsigned(format.channels));
}

// The input stops first, then disarm() waits its turn on the queue, so blocks already taken still
// reach the file before it is closed. Without a running input this only disarms the sink.
void AudioRecorder::stop()
{
    if (m_engine) {
        m_engine->stop();
        m_engine.reset();
    }
    m_sink->disarm();
}

} // namespace vx
