#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace vx::test {

// The factor VX_TEST_SLOWDOWN sets for a slow or busy machine (1 unless set,
// never less), read once.
inline double slowdown()
{
    static const double factor = [] {
        bool ok = false;
        const double read = qEnvironmentVariable("VX_TEST_SLOWDOWN").toDouble(&ok);
        return ok && std::isfinite(read) && read > 1.0 ? read : 1.0;
    }();
    return factor;
}

// A bound of `ms` milliseconds on a real wait (a window shown, a page, another
// process), stretched by slowdown(). Never for the manual clock's time.
inline int slower(int ms)
{
    return static_cast<int>(std::ceil(ms * slowdown()));
}

} // namespace vx::test
