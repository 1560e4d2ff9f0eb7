#pragma once

#include <QList>
#include <QRectF>

namespace vx {

// The level meter's history and drawing: a fast rise, a slow fall, the
// newest value at the right edge. Pure rules; WaveformItem draws them.
namespace Waveform {

inline constexpr int kMaxSamples = 400;
inline constexpr double kBarWidth = 2.5;
inline constexpr double kGap = 2.5;
inline constexpr double kHeight = 16;
inline constexpr float kRise = 0.6f;
inline constexpr float kFall = 0.18f;

// The sample after `last` for the current input: 0 while settling, else the
// level clamped to 0...1.
float next(float last, float level, bool settling);
// Takes one sample into `samples` (oldest first), keeping at most
// kMaxSamples.
void advance(QList<float> &samples, float level, bool settling);
// Exactly `count` values: the newest samples, zeros in front when the
// history is shorter.
QList<float> window(const QList<float> &samples, int count);

struct Bar {
    QRectF rect;
    double opacity = 0;
    bool operator==(const Bar &) const = default;
};

// The bars of a canvas `width` × `height`, oldest at the left.
QList<Bar> bars(const QList<float> &samples, double width, double height);

} // namespace Waveform

} // namespace vx
