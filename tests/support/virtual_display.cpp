/*
 * Starts Xvfb as a child process and learns over a pipe which display number it chose.
 * ProgramDisplay wraps one such server for the whole program: its constructor registers a start
 * callback that main() runs before creating the application object, and the outcome is kept for
 * failure() to report.
 */
#include "support/virtual_display.h"

#include "support/before_application.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vx::test {

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::optional<QString> VirtualDisplay::start(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return QStringLiteral("no pipe");
    }
    const QByteArray screen = QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24";
    // The child inherits the write end under this same descriptor number; Xvfb writes the display
    // number to it.
    const QByteArray fd = QByteArray::number(fds[1]);
    const char *arguments[] = {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen.constData(),
        "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The parent closes its write end right after this, so that the read below sees end of file if
    // Xvfb exits early.
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char **>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        // A failed spawn leaves the pid unspecified; 0 tells the destructor there is nothing to
        // end.
        m_pid = 0;
        return QStringLiteral("Xvfb did not start");
    }
    QByteArray number;
    pollfd waiting{fds[0], POLLIN, 0};
    // Reads up to the newline, waiting at most ten seconds for each byte. `99` and a newline
    // become the name `:99`.
    while (!number.endsWith('\n') && ::poll(&waiting, 1, 10000) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1) {
            break;
        }
        number.append(c);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        return QStringLiteral("Xvfb gave no display number");
    }
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return std::nullopt;
}

namespace {

std::optional<QString> &programFailure()
{
    // Holds a reason from the outset, so failure() is right even if the callback has not run.
    // Being local to a function, it is ready for static objects of other files.
    static std::optional<QString> failure = QStringLiteral("the display was not started");
    return failure;
}

} // namespace

ProgramDisplay::ProgramDisplay(int width, int height)
{
    // Static, so only the first ProgramDisplay registers a start and sets the size.
    static BeforeApplication start([width, height] {
        // Lives until the program exits, and so outlasts the application object in main().
        static VirtualDisplay display;
        programFailure() = display.start(width, height);
        if (!programFailure()) {
            // Qt reads both variables when the application object is created; setting them later
            // would have no effect.
            qputenv("DISPLAY", display.name().toUtf8());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    });
}

const std::optional<QString> &ProgramDisplay::failure()
{
    return programFailure();
}

} // namespace vx::test
