#pragma once

#include "support/slowdown.h"

#include <QProcess>
#include <QString>
#include <QWindow>

namespace vx::test {

// Whether a window manager runs on DISPLAY (the test's own): it has put its
// check window on the root.
inline bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(slower(10000)) &&
           QString::fromUtf8(xprop.readAllStandardOutput()).contains(QLatin1String("window id"));
}

// Whether the window manager on DISPLAY (the test's own) has taken `window`
// in and handled what it was asked when shown: it keeps the window on every
// workspace, which only it records. Whatever it decides when it maps a window
// (where the keyboard goes) it has decided by then.
inline bool keptOnEveryWorkspace(const QWindow &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_DESKTOP")});
    return xprop.waitForFinished(slower(10000)) &&
           QString::fromUtf8(xprop.readAllStandardOutput()).contains(QLatin1String("= 4294967295"));
}

} // namespace vx::test
