/*
 * Smooths input levels into a bounded history and lays its newest part out as bars. advance()
 * builds each sample on the last one through next(), and bars() takes as many as fit from
 * window().
 */
#include "speech/waveform.h"

#include <algorithm>
#include <cmath>

namespace vx::Waveform {

float next(float last, float level, bool settling)
{
    const float target = settling ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    // From 0 to a level of 1 the first step gives 0.6; from 1 to silence it gives 0.82.
    const float k = target > last ? kRise : kFall;
    return last + (target - last) * k;
}

void advance(QList<float> &samples, float level, bool settling)
{
    samples.append(next(samples.isEmpty() ? 0.0f : samples.last(), level, settling));
    if (samples.size() > kMaxSamples) {
        samples.remove(0, samples.size() - kMaxSamples);
    }
}

QList<float> window(const QList<float> &samples, int count)
{
    if (samples.size() >= count) {
        return samples.mid(samples.size() - count);
    }
    QList<float> values(count - samples.size(), 0.0f);
    values.append(samples);
    return values;
}

QList<Bar> bars(const QList<float> &samples, double width, double height)
{
    const int count = std::max(1, static_cast<int>(std::floor(width / (kBarWidth + kGap))));
    const QList<float> values = window(samples, count);
    QList<Bar> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double s = values[i];
        // At width 100 there are 20 bars, from x 1.25 to 96.25, with half a gap at each edge.
        const double x = width - (count - i) * (kBarWidth + kGap) + kGap / 2;
        const double h = std::max((s * 0.78 + 0.22) * height, 3.0);
        result.append({QRectF(x, (height - h) / 2, kBarWidth, h), s * 0.45 + 0.5});
    }
    return result;
}

} // namespace vx::Waveform
