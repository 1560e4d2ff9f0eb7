#pragma once

#include <array>
#include <cstddef>

namespace vx {

// A spring described the way designers think of it: `response` is the period
// of the undamped spring in seconds (smaller is faster), `damping` the damping
// ratio (1 is critically damped, below 1 overshoots). Mass is always 1.
struct SpringSpec {
    double response = 0.36;
    double damping = 1.0;

    // k = (2π / response)²
    double stiffness() const;
    // c = 4π × damping / response
    double dampingCoefficient() const;
    // Seconds until a unit displacement released at rest stays within a
    // thousandth of its target; the duration of a declarative animation
    // that follows this spring.
    double settlingDuration() const;

    bool operator==(const SpringSpec &) const = default;
};

// How a spring is stepped, shared by every value the application animates
// with one: frame intervals are clamped to [1/240 s, 1/30 s] and cut into four
// sub-steps of semi-implicit Euler, so a stalled frame never makes the motion
// jump or explode.
namespace spring {

inline constexpr int kSubSteps = 4;
inline constexpr double kFirstFrame = 1.0 / 60.0;
inline constexpr double kShortestFrame = 1.0 / 240.0;
inline constexpr double kLongestFrame = 1.0 / 30.0;
// At rest: every component this close to its target and this slow.
inline constexpr double kRestDistance = 0.3;
inline constexpr double kRestSpeed = 2.0;

// One sub-step of `h` seconds for a unit mass on a spring of stiffness `k`
// and damping `c`, moving towards `target`: the velocity first, then the
// position with the new velocity. Every stepped spring goes through here.
inline void step(double k, double c, double &value, double &velocity, double target, double h)
{
    velocity += (-k * (value - target) - c * velocity) * h;
    value += velocity * h;
}

// The sub-step for a frame that ends at `now` (seconds), the previous one
// having ended at `last`; `last` 0 means this is the first frame of a run,
// which counts as a 1/60 s frame whatever time has passed.
double subStep(double last, double now);

} // namespace spring

// N values moving together towards their targets on one spring.
template <std::size_t N>
struct SpringState {
    std::array<double, N> value{};
    std::array<double, N> velocity{};
    std::array<double, N> target{};

    // Advances by kSubSteps sub-steps of `h` seconds. Returns true when every
    // component has come to rest, in which case value is exactly the target
    // and the velocity zero.
    bool advance(const SpringSpec &spec, double h)
    {
        const double k = spec.stiffness();
        const double c = spec.dampingCoefficient();
        for (int s = 0; s < spring::kSubSteps; ++s) {
            for (std::size_t i = 0; i < N; ++i) {
                spring::step(k, c, value[i], velocity[i], target[i], h);
            }
        }
        if (!atRest()) {
            return false;
        }
        value = target;
        velocity.fill(0);
        return true;
    }

    bool atRest() const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (!(value[i] - target[i] < spring::kRestDistance && target[i] - value[i] < spring::kRestDistance)) {
                return false;
            }
            if (!(velocity[i] < spring::kRestSpeed && -velocity[i] < spring::kRestSpeed)) {
                return false;
            }
        }
        return true;
    }
};

} // namespace vx
