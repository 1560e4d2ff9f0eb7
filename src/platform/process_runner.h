#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// Starts a program (looked up on PATH unless given with a path) with its
// arguments and answers its exit status once it has ended, or -1 when it
// could not be started or did not end normally. Its output goes nowhere.
using ProcessRunner = std::function<QCoro::Task<int>(QString program, QStringList arguments)>;

namespace process {

// The live runner: a QProcess on the calling (main) thread's event loop,
// which never blocks it.
QCoro::Task<int> run(QString program, QStringList arguments);

} // namespace process

} // namespace vx
