#include "editor/scroll_phase_filter.h"

namespace vx {

namespace {

// The phase an event stands for, or none when it is only the middle of a
// gesture or of its momentum.
std::optional<ScrollPhase> classify(WheelPhases gesture, WheelPhases momentum)
{
    if (momentum.testFlag(WheelPhaseFlag::began)) {
        return ScrollPhase::momentumBegan;
    }
    if (momentum.testFlag(WheelPhaseFlag::ended) || momentum.testFlag(WheelPhaseFlag::cancelled)) {
        return ScrollPhase::momentumEnded;
    }
    if (momentum.toInt() != 0) {
        return std::nullopt;
    }
    if (gesture.testFlag(WheelPhaseFlag::began) || gesture.testFlag(WheelPhaseFlag::mayBegin)) {
        return ScrollPhase::began;
    }
    if (gesture.testFlag(WheelPhaseFlag::ended)) {
        return ScrollPhase::ended;
    }
    if (gesture.testFlag(WheelPhaseFlag::cancelled)) {
        return ScrollPhase::cancelled;
    }
    if (gesture.toInt() != 0) {
        return std::nullopt;
    }
    return ScrollPhase::mouse;
}

} // namespace

std::optional<ScrollPhase> ScrollPhaseFilter::phase(WheelPhases gesture, WheelPhases momentum)
{
    const std::optional<ScrollPhase> phase = classify(gesture, momentum);
    if (!phase || phase == m_last) {
        return std::nullopt;
    }
    m_last = phase;
    return phase;
}

} // namespace vx
