#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

class QSocketNotifier;

namespace vx {

// The one way out of the application. Every quit request (the status menu,
// SIGTERM or SIGINT, the session manager ending the session) comes here; the
// first one awaits the model's work before quitting (bounded by the model),
// later ones change nothing. Closing the last window is not a quit request.
class QuitCoordinator : public QObject {
    Q_OBJECT
public:
    // `willTerminate` is the work to await; `quit` ends the event loop. In a
    // test run the quit happens at once.
    QuitCoordinator(std::function<QCoro::Task<>()> willTerminate, std::function<void()> quit, bool testRun,
                    QObject *parent = nullptr);
    ~QuitCoordinator() override;

    void requestQuit();
    bool isQuitting() const { return m_quitting; }

    // Turns SIGTERM and SIGINT into quit requests, through a pipe that the
    // signal handler writes to and the event loop reads.
    void watchSignals();

private:
    QCoro::Task<> run();

    std::function<QCoro::Task<>()> m_willTerminate;
    std::function<void()> m_quit;
    bool m_testRun;
    bool m_quitting = false;
    QSocketNotifier *m_signals = nullptr;
};

} // namespace vx
