#pragma once

#include "platform/clock.h"
#include "style/spring.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vx {

// How a scene moves into one of its beats: a timed curve or a spring, after a
// delay during which the previous picture stays.
struct BeatAnimation {
    enum class Curve { easeOut, linear, spring };

    Millis delay{0};
    Curve curve = Curve::easeOut;
    Millis duration{0};
    SpringSpec spring{};

    static BeatAnimation easeOut(Millis duration, Millis delay = Millis(0));
    static BeatAnimation linear(Millis duration, Millis delay = Millis(0));
    static BeatAnimation springing(double response, double damping, Millis delay = Millis(0));

    // How long the curve itself runs (a spring until it settles).
    Millis runTime() const;
    // From the change of beat until the scene moves on.
    Millis total() const { return delay + runTime(); }
    QEasingCurve easing() const;
};

// A tour scene's beats, in order, with the animation into each and the one
// beat shown still when motion is reduced.
struct BeatScript {
    QList<BeatAnimation> beats;
    int stillBeat = 0;

    static BeatScript newNote();
    static BeatScript tearOff();
    static BeatScript tags();
};

// Plays a scene's beats in order, for ever, while it runs: the first picture
// without animation, then each next beat once the animation into the current
// one has ended, back to the first after the last. With reduced motion only
// the still beat shows, and nothing moves.
class BeatLoop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Scene scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY sceneChanged)
    Q_PROPERTY(int beat READ beat NOTIFY beatChanged)
    Q_PROPERTY(bool animated READ animated NOTIFY animationChanged)
    Q_PROPERTY(int delayMs READ delayMs NOTIFY animationChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY animationChanged)
    Q_PROPERTY(QEasingCurve easing READ easing NOTIFY animationChanged)
public:
    enum class Scene { NewNote, TearOff, Tags };
    Q_ENUM(Scene)

    explicit BeatLoop(QObject *parent = nullptr);
    BeatLoop(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~BeatLoop() override;

    Scene scene() const { return m_scene; }
    void setScene(Scene scene);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    int beat() const { return m_beat; }
    // Whether the change into the current beat animates (the first picture
    // and the still picture do not).
    bool animated() const { return m_animation.has_value(); }
    int delayMs() const;
    int durationMs() const;
    QEasingCurve easing() const;

    // Starts from the first picture; QML starts it once its properties are set.
    void start();
    void stop();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void sceneChanged();
    void beatChanged();
    void animationChanged();

private:
    void moveTo(int beat, std::optional<BeatAnimation> animation);
    void advance();
    QList<int> order() const;

    std::shared_ptr<Clock> m_clock;
    Scene m_scene = Scene::NewNote;
    bool m_reduceMotion = false;
    int m_beat = 0;
    int m_position = 0;
    std::optional<BeatAnimation> m_animation;
    int m_timer = 0;
    bool m_running = false;
};

} // namespace vx
