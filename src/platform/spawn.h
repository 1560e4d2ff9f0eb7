#pragma once

#include <QByteArray>
#include <QLoggingCategory>

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

namespace detail {
QCoro::Task<> runDetached(std::function<QCoro::Task<>()> work, const QLoggingCategory &category, QByteArray what);
}

// Starts `work` (a callable giving a QCoro::Task<>) on the calling (main)
// thread without waiting for it. An exception that escapes the work is logged
// under `category` with `what`, never swallowed silently. The callable is kept
// alive until its task ends, so its captures may be used across awaits.
template <typename Work>
void spawn(const QLoggingCategory &category, const char *what, Work work)
{
    detail::runDetached(std::function<QCoro::Task<>()>(std::move(work)), category, QByteArray(what));
}

} // namespace vx
