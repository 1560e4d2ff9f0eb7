/*
 * Each function looks its key up anew on every call; no copy of the answer is kept here.
 */
#include "platform/reduce_motion.h"

namespace vx {

bool reduceMotion(const Defaults &defaults)
{
    return defaults.boolValue(QString::fromLatin1(kReduceMotionKey)).value_or(false);
}

} // namespace vx

namespace vx {

bool increaseContrast(const Defaults &defaults)
{
    return defaults.boolValue(QString::fromLatin1(kIncreaseContrastKey)).value_or(false);
}

} // namespace vx
