#pragma once

#include "style/spring.h"

#include <QEasingCurve>
#include <QList>
#include <QString>

namespace vx {

// The shape of a timed animation.
enum class MotionCurve {
    // The standard ease-out: cubic Bézier (0, 0) (0.58, 1).
    EaseOut,
    // Cubic Bézier (0.23, 1) (0.32, 1): a fast start with a long, soft landing.
    SoftLanding,
};

// One named timed animation: a curve and a duration.
struct MotionEasing {
    QString name;
    MotionCurve curve = MotionCurve::EaseOut;
    double duration = 0; // seconds

    int durationMs() const;
    // The eased progress (0...1) at `t`, the fraction of the duration elapsed;
    // t outside 0...1 is clamped.
    double valueAt(double t) const;
    // The same curve for Qt's animations and QML.
    QEasingCurve easingCurve() const;

    bool operator==(const MotionEasing &) const = default;
};

// The application's one animation vocabulary: every view, window motion and
// panel takes its timings from here so they share one set of curves. Each
// easing is built once, on first use, and shared.
namespace Motion {

using SpringSpec = vx::SpringSpec;

const MotionEasing &highlightOut();
const MotionEasing &selectionEnter();
const MotionEasing &selectionExit();
const MotionEasing &selectionFade();
const MotionEasing &pillSwapIn();
const MotionEasing &pillSwapOut();
const MotionEasing &pillHover();
const MotionEasing &pillPress();
const MotionEasing &hover();
const MotionEasing &onboardingText();
const MotionEasing &fade();

// Every named easing, in the order above.
const QList<MotionEasing> &all();

// What an animation becomes when the user asked for reduced motion: `fade`
// in place of anything else.
const MotionEasing &orReduced(const MotionEasing &easing, bool reduceMotion);

} // namespace Motion

// y of a cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2), at the point whose x is `x` (clamped to 0...1).
double cubicBezierAt(double x1, double y1, double x2, double y2, double x);

} // namespace vx
