#pragma once

#include <QByteArray>

namespace vx {

// The loudness every audio source reports with its chunks.
struct AudioLevel {
    AudioLevel() = delete;

    // Root mean square of the 16-bit little-endian samples, each divided by
    // 32767; a trailing odd byte is ignored; 0 for fewer than 2 bytes.
    static float rms(const QByteArray &int16);
    // 0 for an rms of 0 or less, else (20 log10 rms + 50) / 44 within 0...1:
    // -50 dBFS and quieter give 0, -6 dBFS and louder give 1.
    static float fromRms(float rms);
    static float of(const QByteArray &int16) { return fromRms(rms(int16)); }
};

} // namespace vx
