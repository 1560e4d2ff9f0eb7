#pragma once

#include "platform/wait_list.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace vx {

class BoardTab;

// The board tabs made on one website data profile, followed until each is
// destroyed. A closed tab outlives its close() while its page flushes, and
// its web view lives until the tab goes: the profile and the stored data
// under that view may only go after it. Main thread only.
class ClosingBoards {
public:
    ClosingBoards();
    ~ClosingBoards();
    ClosingBoards(const ClosingBoards &) = delete;
    ClosingBoards &operator=(const ClosingBoards &) = delete;

    void follow(const std::shared_ptr<BoardTab> &tab);
    // Ends once every followed tab that was closed is destroyed (in a turn
    // after its destruction), or once this is gone.
    QCoro::Task<> closedGone();

private:
    struct State {
        bool alive = true;
        WaitList released;
        // Receives the tabs' destruction; wake-ups are queued on it.
        QObject context;
        std::vector<std::weak_ptr<BoardTab>> tabs;

        bool anyClosedAlive() const;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vx
