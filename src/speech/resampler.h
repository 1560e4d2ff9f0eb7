#pragma once

#include "platform/audio_input.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct SRC_STATE_tag;

namespace vx {

// Turns blocks of a microphone's format into mono at another rate: the
// channels are averaged, then a streaming sample-rate converter (its state
// kept across blocks, never told that the stream ended) changes the rate.
class Resampler {
public:
    // Absent when the input format cannot be converted.
    static std::unique_ptr<Resampler> make(const AudioInputFormat &input, double outputRate);
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    const AudioInputFormat &input() const { return m_input; }
    double outputRate() const { return m_outputRate; }

    // Appends the block's converted samples as 32-bit floats; false when the
    // conversion failed (the block is lost).
    bool toFloat(const AudioBlock &block, std::vector<float> &out);
    // Appends them as 16-bit signed little-endian samples.
    bool toInt16(const AudioBlock &block, QByteArray &out);

    // Averages the channels of interleaved samples.
    static void downmix(const AudioBlock &block, std::vector<float> &mono);
    // Appends floats as 16-bit samples, clamped to -32768...32767.
    static void appendInt16(const float *samples, size_t count, QByteArray &out);

private:
    Resampler(const AudioInputFormat &input, double outputRate, SRC_STATE_tag *state);

    AudioInputFormat m_input;
    double m_outputRate;
    SRC_STATE_tag *m_state;
    std::vector<float> m_mono;
    std::vector<float> m_converted;
    std::vector<float> m_floats;
};

// Cuts a stream of bytes into chunks of a fixed size, keeping the rest for
// the next bytes.
class PcmChunker {
public:
    explicit PcmChunker(qsizetype chunkSize) : m_chunkSize(chunkSize) {}

    // Appends the bytes and hands on every whole chunk, in order, each a
    // separate copy.
    template <typename Consumer>
    void append(const QByteArray &bytes, Consumer consume)
    {
        m_pending.append(bytes);
        qsizetype offset = 0;
        while (m_pending.size() - offset >= m_chunkSize) {
            consume(m_pending.mid(offset, m_chunkSize));
            offset += m_chunkSize;
        }
        if (offset > 0) {
            m_pending.remove(0, offset);
        }
    }
    const QByteArray &pending() const { return m_pending; }
    QByteArray take() { return std::exchange(m_pending, QByteArray()); }
    void clear() { m_pending.clear(); }
    qsizetype chunkSize() const { return m_chunkSize; }

private:
    qsizetype m_chunkSize;
    QByteArray m_pending;
};

} // namespace vx
