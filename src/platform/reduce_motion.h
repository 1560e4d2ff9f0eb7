#pragma once

#include "platform/defaults.h"

namespace vx {

// Whether animations take their reduced form (a fade or an immediate frame in
// place of movement). The desktop offers no system-wide flag for it, so it is
// an application setting: the boolean default "reduceMotion", off when absent.
// Every animation asks here when it starts.
inline constexpr auto kReduceMotionKey = "reduceMotion";

bool reduceMotion(const Defaults &defaults);

} // namespace vx

namespace vx {

// Whether outlines are drawn stronger for legibility: the boolean default
// "increaseContrast", off when absent, read like "reduceMotion".
inline constexpr auto kIncreaseContrastKey = "increaseContrast";

bool increaseContrast(const Defaults &defaults);

} // namespace vx
