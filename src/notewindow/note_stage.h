#pragma once

#include "platform/geometry.h"
#include "platform/clock.h"
#include "style/spring.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vx {

// A 2-D affine map (x' = a x + c y + tx, y' = b x + d y + ty).
struct StageMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// What a sticky window plays its entrances and exits on: everything on the
// paper is scaled and tilted about the paper's centre and faded as one, while
// the window's frame stays put. The values come from the application's spring
// and the soft-landing curve, stepped on the injected clock; the window's
// scene binds `scale`, `rotation` (degrees, as Qt Quick counts them) and
// `opacity`.
class NoteStage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its window controller")
    Q_PROPERTY(double scale READ shownScale NOTIFY changed)
    Q_PROPERTY(double rotation READ shownRotationDegrees NOTIFY changed)
    Q_PROPERTY(double opacity READ shownOpacity NOTIFY changed)

public:
    explicit NoteStage(Clock &clock, QObject *parent = nullptr);
    ~NoteStage() override;

    // The transform about the centre of the paper inside a stage of `bounds`,
    // y up; rotation in radians.
    static StageMatrix matrix(Size bounds, double scale, double rotation);
    static Point pivot(Size bounds);

    // The end values of the latest motion.
    double scale() const { return m_scale; }
    double rotation() const { return m_rotation; }
    // What is on screen now.
    double shownScale() const { return m_transform.value[0]; }
    double shownRotation() const { return m_transform.value[1]; }
    double shownRotationDegrees() const;
    double shownOpacity() const { return m_opacity; }

    // Springs from what is on screen to (scale, rotation); a later motion
    // takes over from wherever this one got to, and this one's completion is
    // then called at once (as a replaced animation's is).
    void animate(double scale, double rotation, const SpringSpec &spec, std::function<void()> completion = {});
    // Fades from the opacity on screen along the soft-landing curve.
    void animateOpacity(double to, double seconds, std::function<void()> completion = {});
    // At rest at once: scale 1, no rotation, nothing running, at `opacity`
    // (fully shown unless told otherwise).
    void reset(double opacity = 1);

    void spawn(bool reduceMotion);
    void crumple(bool reduceMotion, std::function<void()> completion);
    void vanish(bool reduceMotion, std::function<void()> completion);
    void hop(bool reduceMotion);

    bool isAnimating() const { return m_tick != 0; }

signals:
    void changed();

private:
    void ensureTicking();
    void tick();
    void finishTransform(bool settled);
    void finishFade();
    void dropAnimations();

    Clock &m_clock;
    double m_scale = 1;
    double m_rotation = 0;
    SpringState<2> m_transform;
    SpringSpec m_spec;
    bool m_springing = false;
    std::function<void()> m_transformDone;
    double m_opacity = 1;
    double m_fadeFrom = 1;
    double m_fadeTo = 1;
    Millis m_fadeStart{0};
    Millis m_fadeDuration{0};
    bool m_fading = false;
    std::function<void()> m_fadeDone;
    std::optional<double> m_lastTick;
    int m_tick = 0;
    QList<int> m_hopReturns;
};

} // namespace vx
