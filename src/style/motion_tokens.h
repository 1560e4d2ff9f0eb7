#pragma once

#include "style/motion.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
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
    // The sticky's outlines fading, and its collapse chevron turning; both
    // ease out as a cubic does.
    Q_PROPERTY(int outlineFadeMs READ outlineFadeMs CONSTANT)
    Q_PROPERTY(int chevronTurnMs READ chevronTurnMs CONSTANT)
    Q_PROPERTY(QEasingCurve cubicOut READ cubicOut CONSTANT)
    // A toast growing or shrinking to its content: a spring's response
    // (seconds) and damping fraction.
    Q_PROPERTY(double toastResponse READ toastResponse CONSTANT)
    Q_PROPERTY(double toastDamping READ toastDamping CONSTANT)
    // The thumb of a segmented control sliding to the segment pressed.
    Q_PROPERTY(double segmentsResponse READ segmentsResponse CONSTANT)
    Q_PROPERTY(double segmentsDamping READ segmentsDamping CONSTANT)
    // An onboarding page or tour card turning: at a whole turn it stands
    // tipped `pageTurnAngle` degrees about its bottom centre, moved
    // `pageTurnShift` to the side and `pageTurnDrop` of that down; it gets
    // there on the page-turn spring.
    Q_PROPERTY(double pageTurnAngle READ pageTurnAngle CONSTANT)
    Q_PROPERTY(double pageTurnShift READ pageTurnShift CONSTANT)
    Q_PROPERTY(double pageTurnDrop READ pageTurnDrop CONSTANT)
    Q_PROPERTY(int pageTurnMs READ pageTurnMs CONSTANT)
    Q_PROPERTY(QEasingCurve pageTurnEasing READ pageTurnEasing CONSTANT)
    // The welcome page's elements arriving one after another, each rising
    // `arrivalRise` into place: the first waits `arrivalDelayMs`, each next
    // one `arrivalStepMs` longer.
    Q_PROPERTY(double arrivalRise READ arrivalRise CONSTANT)
    Q_PROPERTY(int arrivalDelayMs READ arrivalDelayMs CONSTANT)
    Q_PROPERTY(int arrivalStepMs READ arrivalStepMs CONSTANT)
    // A snapping sticky's alignment guides fading in and out, landing softly.
    Q_PROPERTY(int guideInMs READ guideInMs CONSTANT)
    Q_PROPERTY(int guideOutMs READ guideOutMs CONSTANT)
    Q_PROPERTY(QEasingCurve softLanding READ softLanding CONSTANT)
public:
    static constexpr double kPressScale = 0.94;
    static constexpr SpringSpec kPageTurn{0.5, 0.86};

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
    int outlineFadeMs() const { return 150; }
    int chevronTurnMs() const { return 200; }
    QEasingCurve cubicOut() const { return QEasingCurve(QEasingCurve::OutCubic); }
    double toastResponse() const { return 0.34; }
    double toastDamping() const { return 0.86; }
    double segmentsResponse() const { return 0.38; }
    double segmentsDamping() const { return 0.86; }
    double pageTurnAngle() const { return 2; }
    double pageTurnShift() const { return 44; }
    double pageTurnDrop() const { return 0.15; }
    int pageTurnMs() const { return springDurationMs(kPageTurn); }
    QEasingCurve pageTurnEasing() const { return springEasing(kPageTurn); }
    double arrivalRise() const { return 8; }
    int arrivalDelayMs() const { return 220; }
    int arrivalStepMs() const { return 40; }
    int guideInMs() const { return 120; }
    int guideOutMs() const { return 150; }
    QEasingCurve softLanding() const;

    Q_INVOKABLE int springMs(double response, double damping) const;
    Q_INVOKABLE QEasingCurve spring(double response, double damping) const;

    // The instance QML's `Motion` hands out; the owner clears it before it goes.
    static void setShared(MotionTokens *motion);
    static MotionTokens *create(QQmlEngine *, QJSEngine *);

signals:
    void reduceMotionChanged();

private:
    // The views outlive the model that holds the defaults: bindings still
    // read reduceMotion while the last windows go, after the defaults are gone.
    QPointer<Defaults> m_defaults;
};

} // namespace vx
