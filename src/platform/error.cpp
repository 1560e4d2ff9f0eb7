/*
 * Keeps describe()'s UTF-8 text in m_what, so what()'s pointer outlives the call.
 */
#include "platform/error.h"

namespace vx {

const char *Error::what() const noexcept
{
    m_what = describe().toUtf8();
    return m_what.constData();
}

} // namespace vx
