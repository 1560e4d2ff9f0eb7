/*
 * Awaits the work and logs what it throws; `work` is taken by value so the coroutine frame keeps
 * the callable alive until then.
 */
#include "platform/spawn.h"

#include <exception>

namespace vx::detail {

QCoro::Task<> runDetached(std::function<QCoro::Task<>()> work, const QLoggingCategory &category, QByteArray what)
{
    try {
        co_await work();
    } catch (const std::exception &error) {
        qCWarning(category).noquote() << what << "failed:" << error.what();
    } catch (...) {
        qCWarning(category).noquote() << what << "failed with an unknown error";
    }
}

} // namespace vx::detail
