#include "style/spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

namespace {

constexpr double kSettleTolerance = 1e-3;
constexpr double kSettleStep = 1.0 / 960.0;
// A spring with next to no damping would ring for ever; its animation ends here.
constexpr double kLongestSettle = 10.0;

} // namespace

double SpringSpec::stiffness() const
{
    const double omega = 2 * std::numbers::pi / response;
    return omega * omega;
}

double SpringSpec::dampingCoefficient() const
{
    return 4 * std::numbers::pi * damping / response;
}

double SpringSpec::settlingDuration() const
{
    const double k = stiffness();
    const double c = dampingCoefficient();
    double x = 1;
    double v = 0;
    double t = 0;
    // The time of the last moment outside the tolerance band, so an
    // under-damped spring that passes through the target still counts its ring.
    double lastOutside = 0;
    while (t < kLongestSettle) {
        spring::step(k, c, x, v, 0, kSettleStep);
        t += kSettleStep;
        if (std::abs(x) >= kSettleTolerance) {
            lastOutside = t;
        } else if (t - lastOutside > response) {
            break;
        }
    }
    return std::min(lastOutside, kLongestSettle);
}

namespace spring {

double subStep(double last, double now)
{
    if (last == 0) {
        return kFirstFrame / kSubSteps;
    }
    const double dt = now - last;
    if (dt <= kShortestFrame) {
        return kShortestFrame / kSubSteps;
    }
    return std::min(dt, kLongestFrame) / kSubSteps;
}

} // namespace spring

} // namespace vx
