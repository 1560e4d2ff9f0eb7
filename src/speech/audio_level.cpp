/*
 * Measures a chunk's loudness as a linear RMS, then maps that to a clamped decibel scale.
 */
#include "speech/audio_level.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vx {

float AudioLevel::rms(const QByteArray &int16)
{
    const qsizetype count = int16.size() / 2;
    if (count == 0) {
        return 0;
    }
    const char *bytes = int16.constData();
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double scaled = qFromLittleEndian<qint16>(bytes + 2 * i) / 32767.0;
        sum += scaled * scaled;
    }
    return float(std::sqrt(sum / double(count)));
}

float AudioLevel::fromRms(float rms)
{
    // Negated so that NaN gives 0 too.
    if (!(rms > 0)) {
        return 0;
    }
    // An rms of 0.1 is -20 dB, giving 30 / 44, about 0.68.
    const float level = (20.0f * std::log10(rms) + 50.0f) / 44.0f;
    return std::clamp(level, 0.0f, 1.0f);
}

} // namespace vx
