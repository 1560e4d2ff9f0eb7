#pragma once

#include "style/motion.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vx {

class Defaults;

// The path of a value released at rest one unit from its target on `spring`,
// as an easing curve over the spring's settling duration: a declarative
// animation with this curve and that duration moves exactly as the spring
// does, overshoot included.
QEasingCurve springEasing(const SpringSpec &spring);
// A named easing's curve, safe to copy into Qt's animations.
QEasingCurve easingCurveOf(const MotionEasing &easing);
int springDurationMs(const SpringSpec &spring);

// The motion vocabulary as QML sees it: the singleton `Motion` of the module
// Vellumix.Style. Springs by response and damping, the named easings, and the
// one reduced-motion setting every animation asks when it starts.
class MotionTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int controlMs READ controlMs CONSTANT)
    Q_PROPERTY(int chromeFadeMs READ chromeFadeMs CONSTANT)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)
    Q_PROPERTY(QEasingCurve fadeEasing READ fadeEasing CONSTANT)
    Q_PROPERTY(int onboardingTextMs READ onboardingTextMs CONSTANT)
    Q_PROPERTY(QEasingCurve onboardingTextEasing READ onboardingTextEasing CONSTANT)
    Q_PROPERTY(QEasingCurve easeOut READ easeOut CONSTANT)
    // A pressed colour button: its scale and the ease-out to and from it.
    Q_PROPERTY(double pressScale READ pressScale CONSTANT)
    Q_PROPERTY(int pressMs READ pressMs CONSTANT)
public:
    static constexpr double kPressScale = 0.94;

    // Reads the setting from `defaults`; none means motion is never reduced.
    explicit MotionTokens(Defaults *defaults, QObject *parent = nullptr);

    bool reduceMotion() const;
    // A control's hover wash and press feedback.
    int controlMs() const { return 120; }
    // Chrome fading in and out as the pointer comes and goes.
    int chromeFadeMs() const { return 150; }
    int fadeMs() const { return Motion::fade().durationMs(); }
    QEasingCurve fadeEasing() const;
    int onboardingTextMs() const { return Motion::onboardingText().durationMs(); }
    QEasingCurve onboardingTextEasing() const;
    // The standard ease-out, for the short timed animations of controls.
    QEasingCurve easeOut() const;
    double pressScale() const { return kPressScale; }
    int pressMs() const { return Motion::pillPress().durationMs(); }

    Q_INVOKABLE int springMs(double response, double damping) const;
    Q_INVOKABLE QEasingCurve spring(double response, double damping) const;

    // The instance QML's `Motion` hands out; the owner clears it before it goes.
    static void setShared(MotionTokens *motion);
    static MotionTokens *create(QQmlEngine *, QJSEngine *);

signals:
    void reduceMotionChanged();

private:
    Defaults *m_defaults;
};

} // namespace vx
