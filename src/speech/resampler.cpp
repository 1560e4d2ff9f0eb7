/*
 * Converts microphone blocks to mono at a requested rate, as floats or 16-bit samples. make()
 * refuses formats and ratios that cannot work, so a constructed object has a valid setup. Each
 * block is first averaged into m_mono, then either copied out or fed through the converter in
 * toFloat(); toInt16() runs the same path and quantises the result. The member buffers are reused
 * between calls, and the converter carries state from block to block, so blocks must be passed in
 * stream order.
 */
#include "speech/resampler.h"

#include <QtEndian>

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vx {

std::unique_ptr<Resampler> Resampler::make(const AudioInputFormat &input, double outputRate)
{
    // Written as a negated comparison so that a NaN rate is refused too.
    if (!input.usable() || input.bytesPerSample() == 0 || !(outputRate > 0)) {
        return nullptr;
    }
    const double ratio = outputRate / input.sampleRate;
    if (src_is_valid_ratio(ratio) == 0) {
        return nullptr;
    }
    SRC_STATE *state = nullptr;
    // With equal rates the state stays null, which toFloat() takes as the sign to copy the mono
    // samples unchanged.
    if (ratio != 1.0) {
        int error = 0;
        state = src_new(SRC_SINC_FASTEST, 1, &error);
        if (!state) {
            return nullptr;
        }
    }
    return std::unique_ptr<Resampler>(new Resampler(input, outputRate, state));
}

Resampler::Resampler(const AudioInputFormat &input, double outputRate, SRC_STATE_tag *state)
    : m_input(input), m_outputRate(outputRate), m_state(state)
{
}

Resampler::~Resampler()
{
    if (m_state) {
        src_delete(m_state);
    }
}

void Resampler::downmix(const AudioBlock &block, std::vector<float> &mono)
{
    const int channels = block.format.channels;
    const qsizetype frames = block.frames();
    mono.resize(size_t(frames));
    const char *bytes = block.bytes.constData();
    const float scale = 1.0f / float(channels);
    if (block.format.kind == SampleKind::Float32) {
        for (qsizetype frame = 0; frame < frames; ++frame) {
            float sum = 0;
            for (int channel = 0; channel < channels; ++channel) {
                float sample;
                // Copied bytewise because the byte array promises no alignment for floats.
                std::memcpy(&sample, bytes + (frame * channels + channel) * 4, 4);
                sum += sample;
            }
            mono[size_t(frame)] = sum * scale;
        }
    } else {
        // Averaging and scaling to -1...1 happen in one factor: stereo samples 16384 and 0 sum to
        // 16384, times 0.5 / 32768 gives 0.25.
        const float toFloat = scale / 32768.0f;
        for (qsizetype frame = 0; frame < frames; ++frame) {
            int sum = 0;
            for (int channel = 0; channel < channels; ++channel) {
                sum += qFromLittleEndian<qint16>(bytes + (frame * channels + channel) * 2);
            }
            mono[size_t(frame)] = float(sum) * toFloat;
        }
    }
}

void Resampler::appendInt16(const float *samples, size_t count, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(count) * 2);
    char *bytes = out.data() + start;
    for (size_t i = 0; i < count; ++i) {
        const float scaled = samples[i] * 32768.0f;
        // Full scale 1.0 becomes 32768, one more than 16 bits hold, so it is clamped to 32767
        // before the cast.
        const auto value = qint16(std::lrint(std::clamp(scaled, -32768.0f, 32767.0f)));
        qToLittleEndian<qint16>(value, bytes + 2 * i);
    }
}

bool Resampler::toFloat(const AudioBlock &block, std::vector<float> &out)
{
    if (block.format != m_input || block.frames() == 0) {
        return false;
    }
    downmix(block, m_mono);
    if (!m_state) {
        out.insert(out.end(), m_mono.begin(), m_mono.end());
        return true;
    }
    const double ratio = m_outputRate / m_input.sampleRate;
    // Room for the expected output plus a margin: 480 frames from 48000 to 16000 Hz give 160 + 64
    // = 224. The loop below copes if more comes out.
    m_converted.resize(size_t(std::ceil(double(m_mono.size()) * ratio)) + 64);
    SRC_DATA data{};
    data.data_in = m_mono.data();
    data.input_frames = long(m_mono.size());
    data.src_ratio = ratio;
    data.end_of_input = 0;
    while (data.input_frames > 0) {
        data.data_out = m_converted.data();
        data.output_frames = long(m_converted.size());
        if (src_process(m_state, &data) != 0) {
            return false;
        }
        out.insert(out.end(), m_converted.begin(), m_converted.begin() + data.output_frames_gen);
        // Without progress on either side the loop would spin forever.
        if (data.input_frames_used == 0 && data.output_frames_gen == 0) {
            break;
        }
        data.data_in += data.input_frames_used;
        data.input_frames -= data.input_frames_used;
    }
    return true;
}

bool Resampler::toInt16(const AudioBlock &block, QByteArray &out)
{
    // toFloat() appends, so the previous block's samples must go first.
    m_floats.clear();
    if (!toFloat(block, m_floats)) {
        return false;
    }
    appendInt16(m_floats.data(), m_floats.size(), out);
    return true;
}

} // namespace vx
