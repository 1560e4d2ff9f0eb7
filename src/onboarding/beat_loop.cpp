/*
 * Plays scripted animation beats in a loop and exposes the current one as properties. The scene
 * selects a script; starting shows its first beat without animation, and from then on each clock
 * callback moves one beat ahead and schedules the next callback for when that beat's delay and run
 * time have passed. At most one callback is meant to be pending, its id held in `m_timer`, where 0
 * stands for none.
 */
#include "onboarding/beat_loop.h"

#include "style/motion.h"
#include "style/motion_tokens.h"

namespace vx {

BeatAnimation BeatAnimation::easeOut(Millis duration, Millis delay)
{
    return {delay, Curve::easeOut, duration, {}};
}

BeatAnimation BeatAnimation::linear(Millis duration, Millis delay)
{
    return {delay, Curve::linear, duration, {}};
}

BeatAnimation BeatAnimation::springing(double response, double damping, Millis delay)
{
    return {delay, Curve::spring, Millis(0), SpringSpec{response, damping}};
}

// `springing` stores a zero duration, so a spring's time has to be derived from its parameters.
Millis BeatAnimation::runTime() const
{
    return curve == Curve::spring ? Millis(springDurationMs(spring)) : duration;
}

QEasingCurve BeatAnimation::easing() const
{
    switch (curve) {
    case Curve::spring:
        return springEasing(spring);
    case Curve::linear:
        return QEasingCurve(QEasingCurve::Linear);
    case Curve::easeOut:
        break;
    }
    return easingCurveOf(MotionEasing{QString(), MotionCurve::EaseOut, 1});
}

// The first number is the run time, the second the delay before it. The press beat waits 450 ms
// and runs for 100, so the spawn beat follows 550 ms after it began. Still beat 3 counts from zero
// and is the release.
BeatScript BeatScript::newNote()
{
    // empty, press, spawn, release
    return {{BeatAnimation::easeOut(250ms, 1600ms), BeatAnimation::easeOut(100ms, 450ms),
             BeatAnimation::springing(0.45, 0.75), BeatAnimation::easeOut(120ms)},
            3};
}

// Still beat 3 is the settled picture, not the fade after it.
BeatScript BeatScript::tearOff()
{
    // rest, lift, out, settle, fade
    return {{BeatAnimation::linear(10ms, 300ms), BeatAnimation::springing(0.25, 0.9, 600ms),
             BeatAnimation::springing(0.55, 0.82), BeatAnimation::springing(0.45, 0.75),
             BeatAnimation::easeOut(300ms, 1500ms)},
            3};
}

BeatScript BeatScript::tags()
{
    // expanded, collapsed
    return {{BeatAnimation::springing(0.36, 1.0, 1300ms), BeatAnimation::springing(0.36, 1.0, 1300ms)}, 0};
}

namespace {

BeatScript scriptOf(BeatLoop::Scene scene)
{
    switch (scene) {
    case BeatLoop::Scene::TearOff:
        return BeatScript::tearOff();
    case BeatLoop::Scene::Tags:
        return BeatScript::tags();
    case BeatLoop::Scene::NewNote:
        break;
    }
    return BeatScript::newNote();
}

} // namespace

BeatLoop::BeatLoop(QObject *parent) : BeatLoop(Clock::live(), parent) {}

BeatLoop::BeatLoop(std::shared_ptr<Clock> clock, QObject *parent) : QObject(parent), m_clock(std::move(clock)) {}

BeatLoop::~BeatLoop()
{
    stop();
}

void BeatLoop::setScene(Scene scene)
{
    if (scene == m_scene) {
        return;
    }
    m_scene = scene;
    emit sceneChanged();
    // A running loop starts over with the new script; a stopped one just keeps the choice for its
    // next start.
    if (m_running) {
        start();
    }
}

void BeatLoop::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion) {
        return;
    }
    m_reduceMotion = reduce;
    emit sceneChanged();
    if (m_running) {
        start();
    }
}

int BeatLoop::delayMs() const
{
    return m_animation ? int(m_animation->delay.count()) : 0;
}

int BeatLoop::durationMs() const
{
    return m_animation ? int(m_animation->runTime().count()) : 0;
}

QEasingCurve BeatLoop::easing() const
{
    return m_animation ? m_animation->easing() : QEasingCurve(QEasingCurve::Linear);
}

// Under reduced motion the list has a single entry, which is why `start` then schedules nothing.
// The tear-off scene gives {3} instead of {0, 1, 2, 3, 4}.
QList<int> BeatLoop::order() const
{
    const BeatScript script = scriptOf(m_scene);
    if (m_reduceMotion) {
        return {script.stillBeat};
    }
    QList<int> all;
    for (int beat = 0; beat < script.beats.size(); ++beat) {
        all.append(beat);
    }
    return all;
}

void BeatLoop::start()
{
    // Cancels a pending step first, so a restart does not leave two chains of callbacks running.
    stop();
    m_running = true;
    m_position = 0;
    moveTo(order().first(), std::nullopt);
    if (order().size() > 1) {
        // No wait is needed here, because the next beat's own delay keeps the first picture up,
        // for 450 ms in the new note scene.
        m_timer = m_clock->schedule(Millis(0), [this] { advance(); });
    }
}

void BeatLoop::stop()
{
    m_running = false;
    if (m_timer) {
        m_clock->unschedule(m_timer);
        m_timer = 0;
    }
}

void BeatLoop::advance()
{
    // This timer has fired, so its id is dropped before `stop` could try to unschedule it.
    m_timer = 0;
    const QList<int> beats = order();
    // Wraps round: with four beats, position 3 is followed by 0, which this time is entered with
    // its animation.
    m_position = (m_position + 1) % int(beats.size());
    const int beat = beats.at(m_position);
    const BeatAnimation animation = scriptOf(m_scene).beats.at(beat);
    moveTo(beat, animation);
    m_timer = m_clock->schedule(animation.total(), [this] { advance(); });
}

void BeatLoop::moveTo(int beat, std::optional<BeatAnimation> animation)
{
    // The animation first, so that views reading it when the beat changes
    // already see the one into the new beat.
    m_animation = animation;
    emit animationChanged();
    if (beat != m_beat) {
        m_beat = beat;
    }
    // Sent even if the index is unchanged, so a restart on the beat already showing still reaches
    // the views.
    emit beatChanged();
}

} // namespace vx
