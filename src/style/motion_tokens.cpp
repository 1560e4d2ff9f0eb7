/*
 * Supplies Qt and QML with easing curves backed by sampled tables, and with the reduced-motion
 * setting. A spring or named easing becomes a text key and a shape function; sampledCurve fills a
 * table slot on the key's first use and returns a curve whose plain function reads that slot.
 * Slots are never freed or refilled, so curves already handed out keep their shape. QML gets its
 * MotionTokens through create, which prefers the instance given to setShared.
 */
#include "style/motion_tokens.h"

#include "platform/defaults.h"
#include "platform/reduce_motion.h"

#include <QJSEngine>
#include <QPointF>
#include <QPointer>

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

namespace {

// Qt 6.4 writes past the tables of a copied Bézier-spline easing curve when the
// copy is first evaluated, and every animation copies its curve. Our curves
// are custom easing functions instead: each distinct shape is sampled once
// into a table of its own slot, and the slot's plain function reads it.
constexpr int kSamples = 512;
constexpr double kStep = 1.0 / 960.0;
constexpr std::size_t kSlots = 48;

struct ShapeTables {
    std::array<std::vector<double>, kSlots> samples;
    QHash<QString, int> slotOf;
};

ShapeTables &tables()
{
    static ShapeTables instance;
    return instance;
}

// Qt's custom easing type takes a bare function pointer that cannot carry data, so the slot number
// is baked in as a template argument. Values between samples are interpolated: progress 0.3 gives
// 153.6, hence 60% of the way from entry 153 to entry 154. At progress 1 the index is held at 511
// with fraction 1, which reads the last entry, 512, and not past it.
template <std::size_t I>
qreal sampledValue(qreal progress)
{
    const std::vector<double> &table = tables().samples[I];
    const double at = std::clamp(progress, 0.0, 1.0) * kSamples;
    const int below = std::min(int(at), kSamples - 1);
    const double fraction = at - below;
    return table[below] + (table[below + 1] - table[below]) * fraction;
}

template <std::size_t... I>
constexpr std::array<QEasingCurve::EasingFunction, kSlots> slotFunctions(std::index_sequence<I...>)
{
    return {&sampledValue<I>...};
}

constexpr std::array<QEasingCurve::EasingFunction, kSlots> kSlotFunctions =
    slotFunctions(std::make_index_sequence<kSlots>());

// The curve of a shape named `key`, progress 0...1 to value; sampled the
// first time the key is asked for.
QEasingCurve sampledCurve(const QString &key, const std::function<double(double)> &shape)
{
    ShapeTables &all = tables();
    int slot = all.slotOf.value(key, -1);
    if (slot < 0) {
        // With all 48 slots taken, a new shape gets Qt's cubic ease-out and is not recorded; keys
        // already known still find their tables.
        if (all.slotOf.size() >= int(kSlots)) {
            return QEasingCurve(QEasingCurve::OutCubic);
        }
        slot = int(all.slotOf.size());
        std::vector<double> &table = all.samples[std::size_t(slot)];
        table.resize(kSamples + 1);
        for (int i = 0; i <= kSamples; ++i) {
            table[std::size_t(i)] = shape(double(i) / kSamples);
        }
        // Pins both ends, since a spring's last sample may still be slightly off its target and
        // the animation must finish exactly on it.
        table.front() = 0;
        table.back() = 1;
        all.slotOf.insert(key, slot);
    }
    QEasingCurve curve;
    curve.setCustomType(kSlotFunctions[std::size_t(slot)]);
    return curve;
}

QPointer<MotionTokens> &shared()
{
    static QPointer<MotionTokens> instance;
    return instance;
}

} // namespace

QEasingCurve springEasing(const SpringSpec &spring)
{
    const double duration = spring.settlingDuration();
    const QString key = QStringLiteral("spring %1 %2").arg(spring.response).arg(spring.damping);
    // A spring without a positive settling time has no path to sample, so it returns early and
    // uses up no slot.
    if (duration <= 0) {
        return QEasingCurve(QEasingCurve::Linear);
    }
    // The spring's own stepping, sampled over its settling time: progress is
    // one minus the remaining displacement.
    std::vector<double> path;
    const double k = spring.stiffness();
    const double c = spring.dampingCoefficient();
    double x = 1;
    double v = 0;
    double t = 0;
    // Time advances in fixed steps of 1/960 s until it reaches each sample's moment. For a 1 s
    // settling time the samples are about 1.95 ms apart, so the first one takes two steps of about
    // 1.04 ms. Because t carries over between samples, rounding up to a whole step does not
    // accumulate.
    for (int i = 0; i <= kSamples; ++i) {
        const double until = duration * i / kSamples;
        while (t < until) {
            spring::step(k, c, x, v, 0, kStep);
            t += kStep;
        }
        path.push_back(1.0 - x);
    }
    // sampledCurve asks only at multiples of 1/512, so the rounding recovers the exact index. It
    // calls the shape before returning, which is why capturing the local path by reference works.
    return sampledCurve(key, [&path](double progress) {
        return path[std::size_t(std::lround(progress * kSamples))];
    });
}

// The key holds the curve but not the duration, as progress is already a fraction of it. Fade and
// easeOut() therefore share one table, and the duration of 1 passed by easeOut() has no effect.
QEasingCurve easingCurveOf(const MotionEasing &easing)
{
    const QString key = QStringLiteral("curve %1").arg(int(easing.curve));
    return sampledCurve(key, [&easing](double progress) { return easing.valueAt(progress); });
}

int springDurationMs(const SpringSpec &spring)
{
    return int(std::lround(spring.settlingDuration() * 1000));
}

MotionTokens::MotionTokens(Defaults *defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    if (m_defaults) {
        connect(m_defaults, &Defaults::changed, this, [this](const QString &key) {
            if (key == QLatin1String(kReduceMotionKey)) {
                emit reduceMotionChanged();
            }
        });
    }
}

bool MotionTokens::reduceMotion() const
{
    // The pointer turns null when the defaults are destroyed, and the answer is then false. The
    // vx:: prefix is required because this method hides the free function of the same name.
    return m_defaults && vx::reduceMotion(*m_defaults);
}

QEasingCurve MotionTokens::easeOut() const
{
    return easingCurveOf(MotionEasing{QString(), MotionCurve::EaseOut, 1});
}

QEasingCurve MotionTokens::softLanding() const
{
    return easingCurveOf(MotionEasing{QString(), MotionCurve::SoftLanding, 1});
}

QEasingCurve MotionTokens::fadeEasing() const
{
    return easingCurveOf(Motion::fade());
}

QEasingCurve MotionTokens::onboardingTextEasing() const
{
    return easingCurveOf(Motion::onboardingText());
}

int MotionTokens::springMs(double response, double damping) const
{
    return springDurationMs(SpringSpec{response, damping});
}

QEasingCurve MotionTokens::spring(double response, double damping) const
{
    return springEasing(SpringSpec{response, damping});
}

void MotionTokens::setShared(MotionTokens *motion)
{
    shared() = motion;
}

// Without a shared instance, a static one with no defaults stands in, so its motion is never
// reduced. C++ ownership keeps the JavaScript engine from deleting an object it did not allocate.
MotionTokens *MotionTokens::create(QQmlEngine *, QJSEngine *)
{
    if (!shared()) {
        static MotionTokens fallback(nullptr);
        shared() = &fallback;
    }
    QJSEngine::setObjectOwnership(shared(), QJSEngine::CppOwnership);
    return shared();
}

} // namespace vx
