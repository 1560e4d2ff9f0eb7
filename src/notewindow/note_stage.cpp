/*
 * Plays a sticky's entrance, exit and hop by stepping a spring for scale and angle and a timed
 * curve for opacity. Both motions share one scheduled tick, which advances them, emits changed()
 * and then runs the completions of whatever has ended. Starting a motion replaces the running one
 * of the same kind and calls its completion first. The spring and the fade end independently, and
 * ticking stops once both are at rest. The clock must outlive the stage, whose destructor still
 * cancels its callbacks there.
 */
#include "notewindow/note_stage.h"

#include "notewindow/sticky_geometry.h"
#include "style/motion.h"

#include <cmath>
#include <numbers>

namespace vx {

namespace {

constexpr Millis kFrame{16};
constexpr double kDegree = std::numbers::pi / 180;

constexpr double kSpawnScale = 0.85;
// Angles are kept in radians; the factor lets them be written here in degrees.
constexpr double kSpawnRotation = -2 * kDegree;
constexpr SpringSpec kSpawnSpring{0.45, 0.75};
constexpr double kSpawnFade = 0.12;
constexpr double kReducedFade = 0.2;
constexpr double kCrumpleScale = 0.32;
constexpr double kCrumpleRotation = 11 * kDegree;
constexpr SpringSpec kCrumpleSpring{0.34, 1.0};
constexpr double kCrumpleFade = 0.26;
constexpr double kVanishScale = 0.86;
constexpr SpringSpec kVanishSpring{0.3, 1.0};
constexpr double kVanishFade = 0.2;
constexpr double kHopScale = 1.02;
constexpr SpringSpec kHopSpring{0.14, 1.0};
constexpr SpringSpec kHopReturnSpring{0.32, 0.62};
constexpr Millis kHopHold{140};

Millis millis(double seconds)
{
    return Millis(std::llround(seconds * 1000));
}

// Empties the slot before calling, so a completion runs at most once, and one that starts a new
// motion can store its own completion in the same slot without having it wiped afterwards.
void run(std::function<void()> &callback)
{
    auto taken = std::move(callback);
    callback = nullptr;
    if (taken) {
        taken();
    }
}

} // namespace

NoteStage::NoteStage(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    // The pair is scale, then rotation; {1, 0} is the paper at rest.
    m_transform.value = {1, 0};
    m_transform.target = {1, 0};
}

NoteStage::~NoteStage()
{
    // The scheduled callbacks capture `this`, so none may remain after destruction.
    if (m_tick) {
        m_clock.unschedule(m_tick);
    }
    for (const int id : m_hopReturns) {
        m_clock.unschedule(id);
    }
}

Point NoteStage::pivot(Size bounds)
{
    const Rect paper = StickyGeometry::paperInWindow(bounds);
    return {paper.midX(), paper.midY()};
}

StageMatrix NoteStage::matrix(Size bounds, double scale, double rotation)
{
    const Point c = pivot(bounds);
    const double cosR = std::cos(rotation);
    const double sinR = std::sin(rotation);
    StageMatrix m;
    m.a = scale * cosR;
    m.b = scale * sinR;
    m.c = -scale * sinR;
    m.d = scale * cosR;
    // Chosen so that the pivot maps onto itself. With a scale of 0.5, no rotation and a pivot of
    // (100, 80), tx is 50 and ty is 40, and (100, 80) stays where it is.
    m.tx = c.x - (m.a * c.x + m.c * c.y);
    m.ty = c.y - (m.b * c.x + m.d * c.y);
    return m;
}

double NoteStage::shownRotationDegrees() const
{
    // Qt Quick turns clockwise for positive angles on a y-down screen; the
    // stage's angles turn counter-clockwise in y-up coordinates, which on
    // screen is the same sense.
    return -shownRotation() / kDegree;
}

void NoteStage::animate(double scale, double rotation, const SpringSpec &spec, std::function<void()> completion)
{
    run(m_transformDone);
    m_scale = scale;
    m_rotation = rotation;
    // Only the target changes. Value and velocity carry over, so a motion that interrupts another
    // goes on without a jump.
    m_transform.target = {scale, rotation};
    m_spec = spec;
    m_springing = true;
    m_transformDone = std::move(completion);
    ensureTicking();
}

void NoteStage::animateOpacity(double to, double seconds, std::function<void()> completion)
{
    run(m_fadeDone);
    // Starts from the opacity on screen, so reversing a half-finished fade does not flash.
    m_fadeFrom = m_opacity;
    m_fadeTo = to;
    m_fadeStart = m_clock.now();
    m_fadeDuration = millis(seconds);
    m_fading = true;
    m_fadeDone = std::move(completion);
    ensureTicking();
}

// Stops both motions where they are and leaves value and opacity for the caller to set. The flags
// and the tick are cleared before the completions run, so these already find the stage idle.
void NoteStage::dropAnimations()
{
    m_springing = false;
    m_fading = false;
    m_transform.velocity = {0, 0};
    if (m_tick) {
        m_clock.unschedule(m_tick);
        m_tick = 0;
    }
    run(m_transformDone);
    run(m_fadeDone);
}

void NoteStage::reset(double opacity)
{
    // Changing the end scale also disarms a pending hop return, which acts only while m_scale is
    // still the hop's.
    m_scale = 1;
    m_rotation = 0;
    dropAnimations();
    m_transform.value = {1, 0};
    m_transform.target = {1, 0};
    m_opacity = opacity;
    emit changed();
}

void NoteStage::ensureTicking()
{
    if (m_tick) {
        return;
    }
    // A tick time from an earlier run must not serve as the previous step of this one.
    m_lastTick.reset();
    m_tick = m_clock.schedule(kFrame, [this] { tick(); });
}

void NoteStage::tick()
{
    // This callback has fired, so its id is spent; clearing it lets the next tick be scheduled.
    m_tick = 0;
    const double now = static_cast<double>(m_clock.now().count()) / 1000.0;
    if (m_springing) {
        const double h = m_lastTick ? spring::subStep(*m_lastTick, now) : spring::subStep(0, now);
        // Scale and angle are small numbers: rest is judged in thousandths.
        SpringState<2> scaled = m_transform;
        // Value, velocity and target all take the same factor and are divided back below: the way
        // from 0.85 to 1 becomes 850 to 1000.
        for (auto *values : {&scaled.value, &scaled.velocity, &scaled.target}) {
            for (double &v : *values) {
                v *= 1000;
            }
        }
        const bool settled = scaled.advance(m_spec, h);
        for (std::size_t i = 0; i < 2; ++i) {
            m_transform.value[i] = scaled.value[i] / 1000;
            m_transform.velocity[i] = scaled.velocity[i] / 1000;
        }
        if (settled) {
            // Lands exactly on the target instead of merely close to it.
            m_transform.value = m_transform.target;
            m_springing = false;
        }
    }
    m_lastTick = now;
    if (m_fading) {
        const Millis elapsed = m_clock.now() - m_fadeStart;
        // A fade without duration counts as finished, which also avoids dividing by zero.
        const double t = m_fadeDuration.count() > 0
            ? std::min(1.0, static_cast<double>(elapsed.count()) / static_cast<double>(m_fadeDuration.count()))
            : 1.0;
        m_opacity = m_fadeFrom + (m_fadeTo - m_fadeFrom) * Motion::hover().valueAt(t);
        if (t >= 1) {
            m_opacity = m_fadeTo;
            m_fading = false;
        }
    }
    // Scheduled before anything is called, so isAnimating() is right for listeners, and a
    // completion that starts a motion does not schedule a second tick.
    if (m_springing || m_fading) {
        m_tick = m_clock.schedule(kFrame, [this] { tick(); });
    }
    // Listeners see the final values before a completion acts on the end of the motion.
    emit changed();
    if (!m_springing) {
        run(m_transformDone);
    }
    if (!m_fading) {
        run(m_fadeDone);
    }
}

void NoteStage::spawn(bool reduceMotion)
{
    const bool reduced = reduceMotion;
    m_scale = reduced ? 1 : kSpawnScale;
    m_rotation = reduced ? 0 : kSpawnRotation;
    dropAnimations();
    m_transform.value = {m_scale, m_rotation};
    // With target equal to value nothing is left to spring, which is all that reduced motion
    // needs; otherwise animate() below sets the real target.
    m_transform.target = m_transform.value;
    m_opacity = 0;
    emit changed();
    animateOpacity(1, reduced ? kReducedFade : kSpawnFade);
    if (!reduced) {
        animate(1, 0, kSpawnSpring);
    }
}

void NoteStage::crumple(bool reduceMotion, std::function<void()> completion)
{
    if (reduceMotion) {
        animateOpacity(0, kReducedFade, std::move(completion));
        return;
    }
    animate(kCrumpleScale, kCrumpleRotation, kCrumpleSpring);
    // The completion belongs to the fade, so it runs once the paper is invisible, after about 260
    // ms, even if the spring is still moving.
    animateOpacity(0, kCrumpleFade, std::move(completion));
}

void NoteStage::vanish(bool reduceMotion, std::function<void()> completion)
{
    if (reduceMotion) {
        animateOpacity(0, kReducedFade, std::move(completion));
        return;
    }
    // Shrinks far less than crumple() and straightens any tilt; here too the fade decides when the
    // completion runs.
    animate(kVanishScale, 0, kVanishSpring);
    animateOpacity(0, kVanishFade, std::move(completion));
}

void NoteStage::hop(bool reduceMotion)
{
    if (reduceMotion) {
        return;
    }
    animate(kHopScale, 0, kHopSpring);
    // Each hop comes back on its own unless another motion took over meanwhile.
    auto id = std::make_shared<int>(0);
    *id = m_clock.schedule(kHopHold, [this, id] {
        m_hopReturns.removeOne(*id);
        // An exact comparison works because animate() stored this very constant. After a crumple
        // m_scale is 0.32, and the return is skipped.
        if (m_scale == kHopScale) {
            animate(1, 0, kHopReturnSpring);
        }
    });
    m_hopReturns << *id;
}

} // namespace vx
