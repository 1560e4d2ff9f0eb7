#pragma once

#include "support/slowdown.h"

#include <QProcess>
#include <QStringList>

namespace vx::test {

// Runs xdotool against the display in DISPLAY (the test's own); true when it
// ran and succeeded.
inline bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(slower(10000)) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace vx::test
