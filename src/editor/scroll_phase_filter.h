#pragma once

#include "editor/bridge_records.h"

#include <QFlags>

#include <optional>

namespace vx {

// The phase flags the platform reports with a scroll-wheel event, once for the
// gesture and once for the momentum that follows it. Empty for a scroll
// without gesture (a classic mouse wheel).
enum class WheelPhaseFlag {
    began = 0x01,
    stationary = 0x02,
    changed = 0x04,
    ended = 0x08,
    cancelled = 0x10,
    mayBegin = 0x20,
};
Q_DECLARE_FLAGS(WheelPhases, WheelPhaseFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(WheelPhases)

// Turns the phases of one editor web view's scroll-wheel events into the
// phases the page hears: one report per change, nothing in between.
class ScrollPhaseFilter {
public:
    std::optional<ScrollPhase> phase(WheelPhases gesture, WheelPhases momentum);

    const std::optional<ScrollPhase> &last() const { return m_last; }

private:
    std::optional<ScrollPhase> m_last;
};

} // namespace vx
