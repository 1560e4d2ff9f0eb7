#pragma once

#include <QObject>

#include <functional>

namespace vx {

// Watches the network and reports when the machine goes online or offline.
// Only changes are reported; it starts out believing it is online.
class Reachability : public QObject {
    Q_OBJECT
public:
    explicit Reachability(QObject *parent = nullptr);

    bool isOnline() const { return m_isOnline; }
    std::function<void(bool)> onChange;

    // Starts watching through the desktop's network information backend.
    // Where none loads, the application stays "online" and nothing is reported.
    void start();

    // What the watcher calls with each new state of the network.
    void pathChanged(bool online);

private:
    bool m_isOnline = true;
    bool m_started = false;
};

} // namespace vx
