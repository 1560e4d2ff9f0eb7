// A program that takes its arguments out as the application does, then
// prints what it was given and what its own /proc/self/cmdline still shows
// (NULs as spaces), each on one line, and waits for a line on its standard
// input, so that its test can look at it from outside too.
#include "platform/command_line.h"

#include <QFile>

#include <cstdio>

VX_TAKE_ARGUMENTS_EARLY

int main(int argc, char **argv)
{
    const QStringList arguments = vx::takeArguments(argc, argv);
    QFile own(QStringLiteral("/proc/self/cmdline"));
    QByteArray shown = own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray("unreadable");
    shown.replace('\0', ' ');
    std::printf("%s\n%s\n", arguments.join(QLatin1Char(' ')).toLocal8Bit().constData(), shown.constData());
    std::fflush(stdout);
    vx::readLine(stdin);
    return 0;
}
