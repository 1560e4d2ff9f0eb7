/*
 * Hands a function to the application's main thread, either directly or through its event queue.
 */
#include "speech/main_thread.h"

#include <QCoreApplication>
#include <QThread>

namespace vx {

void onMainThread(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // Queued, so the caller goes on before the work runs.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace vx
