#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// How samples of an audio block are stored.
enum class SampleKind { Int16, Float32, Other };

// The format a microphone delivers: interleaved samples of `channels`
// channels. A missing device reports 0 Hz and no channels.
struct AudioInputFormat {
    double sampleRate = 0;
    int channels = 0;
    SampleKind kind = SampleKind::Other;

    bool usable() const { return sampleRate > 0 && channels > 0; }
    int bytesPerSample() const { return kind == SampleKind::Int16 ? 2 : kind == SampleKind::Float32 ? 4 : 0; }
    bool operator==(const AudioInputFormat &) const = default;
};

// One block of samples exactly as the device delivered it (interleaved).
struct AudioBlock {
    AudioInputFormat format;
    QByteArray bytes;

    qsizetype frames() const
    {
        const int frame = format.bytesPerSample() * format.channels;
        return frame > 0 ? bytes.size() / frame : 0;
    }
};

// The default microphone. Each start() captures the input in the format
// given, handing every block to the handler; the handler runs on whichever
// thread the audio system delivers on, so it only copies and hands on.
// Used from the main thread.
class AudioInput {
public:
    using BlockHandler = std::function<void(AudioBlock)>;

    virtual ~AudioInput() = default;

    // The current default input's own format; unusable when there is none.
    virtual AudioInputFormat format() = 0;
    // Begins (or begins again, on the current default input) capturing in
    // `format`, in blocks of about `framesPerBlock` frames. The device's
    // refusal is the text returned.
    virtual std::optional<QString> start(const AudioInputFormat &format, int framesPerBlock, BlockHandler handler) = 0;
    // Ends capture; no block is handed on once it returns. Idempotent.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Called on the main thread when the default input changed or the
    // running capture failed.
    std::function<void()> onConfigurationChange;

    // Linux grants no per-application microphone permission: capture is
    // possible exactly when an input device exists.
    static bool inputAvailable();
    static std::unique_ptr<AudioInput> live();
};

} // namespace vx
