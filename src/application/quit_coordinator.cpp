#include "application/quit_coordinator.h"

#include "platform/logging.h"
#include "platform/spawn.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx {

namespace {
// [0] written by the handler, [1] read by the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

QuitCoordinator::QuitCoordinator(std::function<QCoro::Task<>()> willTerminate, std::function<void()> quit,
                                 bool testRun, QObject *parent)
    : QObject(parent), m_willTerminate(std::move(willTerminate)), m_quit(std::move(quit)), m_testRun(testRun)
{
}

QuitCoordinator::~QuitCoordinator()
{
    // Gone only as the application ends: a later request (the session's
    // own TERM at logout, after the one that began the quit) must not end
    // it by the signal, as a failure, on the way out.
    if (m_signals) {
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
    }
}

void QuitCoordinator::requestQuit()
{
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    if (m_testRun) {
        m_quit();
        return;
    }
    spawn(lcApp(), "quit", [this] { return run(); });
}

QCoro::Task<> QuitCoordinator::run()
{
    try {
        co_await m_willTerminate();
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "encerrando apesar de:" << error.what();
    }
    m_quit();
}

void QuitCoordinator::watchSignals()
{
    if (m_signals) {
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        qCWarning(lcApp) << "sinais de término não observados";
        return;
    }
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    m_signals = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_signals, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(signalPipe[1], buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
        }
        if (!m_quitting) {
            qCInfo(lcApp) << "sinal de término: encerrando";
        }
        requestQuit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace vx
