/*
 * Holds the table of named animation timings and the maths that turns elapsed time into eased
 * progress. An accessor picks its entry from one shared list by position; the entry's curve then
 * selects Bézier control points, which valueAt solves numerically and easingCurve hands to Qt as a
 * spline. The list is constant once built, so the references given out stay valid while the
 * program runs.
 */
#include "style/motion.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

struct Bezier {
    double x1, y1, x2, y2;
};

constexpr Bezier kEaseOut{0.0, 0.0, 0.58, 1.0};
constexpr Bezier kSoftLanding{0.23, 1.0, 0.32, 1.0};

const Bezier &bezierOf(MotionCurve curve)
{
    return curve == MotionCurve::SoftLanding ? kSoftLanding : kEaseOut;
}

// One coordinate of the curve at parameter t. The end points 0 and 1 are fixed, so the first
// Bernstein term vanishes and the last is plain t³. For ease-out at t = 0.5, x is 0.2175 + 0.125 =
// 0.3425 and y is 0.5, so 34.25% of the time gives half the progress.
double bezierComponent(double p1, double p2, double t)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// Positions in the list built by all(). Both must keep the same order: a mismatch still compiles,
// but accessors would return another easing's timing.
enum Index { HighlightOut, SelectionEnter, SelectionExit, SelectionFade, PillSwapIn, PillSwapOut,
             PillHover, PillPress, Hover, OnboardingText, Fade };

} // namespace

double cubicBezierAt(double x1, double y1, double x2, double y2, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    // x(t) is monotonic for control x in 0...1: Newton's method from t = x,
    // with bisection to fall back on where the slope is flat.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezierComponent(x1, x2, t) - x;
        if (std::abs(error) < 1e-7) {
            return bezierComponent(y1, y2, t);
        }
        const double slope = bezierSlope(x1, x2, t);
        // Dividing by a nearly flat slope would throw t far off. Ease-out has x1 = 0, so its slope
        // is 0 at t = 0 and a tiny x ends up in the bisection.
        if (std::abs(slope) < 1e-6) {
            break;
        }
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    // Also reached when eight Newton steps did not converge. The search restarts from the full
    // range and relies on x(t) rising: a value below x means the answer lies above t.
    double low = 0;
    double high = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezierComponent(x1, x2, t);
        if (std::abs(value - x) < 1e-7) {
            break;
        }
        (value < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return bezierComponent(y1, y2, t);
}

int MotionEasing::durationMs() const
{
    // Rounded, because a product such as seconds times 1000 can land just under the whole number
    // and truncation would lose a millisecond.
    return static_cast<int>(std::lround(duration * 1000));
}

double MotionEasing::valueAt(double t) const
{
    const Bezier &b = bezierOf(curve);
    return cubicBezierAt(b.x1, b.y1, b.x2, b.y2, t);
}

QEasingCurve MotionEasing::easingCurve() const
{
    const Bezier &b = bezierOf(curve);
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2), QPointF(1, 1));
    return easing;
}

namespace Motion {

const QList<MotionEasing> &all()
{
    static const QList<MotionEasing> easings{
        {"highlightOut", MotionCurve::EaseOut, 0.6},
        {"selectionEnter", MotionCurve::SoftLanding, 0.14},
        {"selectionExit", MotionCurve::SoftLanding, 0.08},
        {"selectionFade", MotionCurve::EaseOut, 0.15},
        {"pillSwapIn", MotionCurve::SoftLanding, 0.16},
        {"pillSwapOut", MotionCurve::EaseOut, 0.08},
        {"pillHover", MotionCurve::EaseOut, 0.08},
        {"pillPress", MotionCurve::EaseOut, 0.1},
        {"hover", MotionCurve::SoftLanding, 0.15},
        {"onboardingText", MotionCurve::SoftLanding, 0.45},
        {"fade", MotionCurve::EaseOut, 0.2},
    };
    return easings;
}

const MotionEasing &highlightOut() { return all().at(HighlightOut); }
const MotionEasing &selectionEnter() { return all().at(SelectionEnter); }
const MotionEasing &selectionExit() { return all().at(SelectionExit); }
const MotionEasing &selectionFade() { return all().at(SelectionFade); }
const MotionEasing &pillSwapIn() { return all().at(PillSwapIn); }
const MotionEasing &pillSwapOut() { return all().at(PillSwapOut); }
const MotionEasing &pillHover() { return all().at(PillHover); }
const MotionEasing &pillPress() { return all().at(PillPress); }
const MotionEasing &hover() { return all().at(Hover); }
const MotionEasing &onboardingText() { return all().at(OnboardingText); }
const MotionEasing &fade() { return all().at(Fade); }

// Returns a reference to the argument itself when motion is not reduced, so a temporary passed in
// must not be used past that expression.
const MotionEasing &orReduced(const MotionEasing &easing, bool reduceMotion)
{
    return reduceMotion ? fade() : easing;
}

} // namespace Motion

} // namespace vx
