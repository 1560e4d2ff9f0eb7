/*
 * Runs a program as a coroutine, its three standard streams tied to the null device, and folds a
 * failed start and a crash into -1.
 */
#include "platform/process_runner.h"

#include <QProcess>

#include <QCoro/QCoroProcess>

namespace vx::process {

QCoro::Task<int> run(QString program, QStringList arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!co_await qCoro(process).start(program, arguments)) {
        co_return -1;
    }
    // A short program may have ended before the coroutine resumes. The -1 below sets no time
    // limit.
    if (process.state() != QProcess::NotRunning) {
        co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        co_return -1;
    }
    co_return process.exitCode();
}

} // namespace vx::process
