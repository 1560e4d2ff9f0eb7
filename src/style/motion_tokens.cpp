#include "style/motion_tokens.h"

#include "platform/defaults.h"
#include "platform/reduce_motion.h"

#include <QJSEngine>
#include <QPointF>
#include <QPointer>

#include <cmath>

namespace vx {

namespace {

// Segments of the curve; short enough that the straight pieces read as the
// spring's smooth path at any window size.
constexpr int kSegments = 64;
constexpr double kStep = 1.0 / 960.0;

QPointer<MotionTokens> &shared()
{
    static QPointer<MotionTokens> instance;
    return instance;
}

} // namespace

QEasingCurve springEasing(const SpringSpec &spring)
{
    const double duration = spring.settlingDuration();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    if (duration <= 0) {
        curve.addCubicBezierSegment({1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, {1, 1});
        return curve;
    }
    // The same stepping as the spring's settling time: progress is one minus
    // the remaining displacement.
    const double k = spring.stiffness();
    const double c = spring.dampingCoefficient();
    double x = 1;
    double v = 0;
    double t = 0;
    QPointF previous(0, 0);
    for (int segment = 1; segment <= kSegments; ++segment) {
        const double until = duration * segment / kSegments;
        while (t < until) {
            v += (-k * x - c * v) * kStep;
            x += v * kStep;
            t += kStep;
        }
        const QPointF point(double(segment) / kSegments, segment == kSegments ? 1.0 : 1.0 - x);
        const QPointF delta = point - previous;
        curve.addCubicBezierSegment(previous + delta / 3, previous + delta * 2 / 3, point);
        previous = point;
    }
    return curve;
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
    return m_defaults && vx::reduceMotion(*m_defaults);
}

QEasingCurve MotionTokens::easeOut() const
{
    return MotionEasing{QString(), MotionCurve::EaseOut, 1}.easingCurve();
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
