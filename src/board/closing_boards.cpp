#include "board/closing_boards.h"

#include "board/board_tab.h"

#include <algorithm>

namespace vx {

ClosingBoards::ClosingBoards() : m_state(std::make_shared<State>()) {}

ClosingBoards::~ClosingBoards()
{
    m_state->alive = false;
    m_state->released.wakeAll();
}

void ClosingBoards::follow(const std::shared_ptr<BoardTab> &tab)
{
    std::erase_if(m_state->tabs, [](const std::weak_ptr<BoardTab> &weak) { return weak.expired(); });
    m_state->tabs.push_back(tab);
    State *state = m_state.get();
    // The tab is still being destroyed when this arrives: the waiters go on
    // in a later turn, once nothing of it runs any more.
    QObject::connect(tab.get(), &QObject::destroyed, &state->context, [state] {
        QMetaObject::invokeMethod(
            &state->context, [state] { state->released.wakeAll(); }, Qt::QueuedConnection);
    });
}

QCoro::Task<> ClosingBoards::closedGone()
{
    const std::shared_ptr<State> state = m_state;
    while (state->alive && state->anyClosedAlive()) {
        co_await state->released.wait();
    }
}

bool ClosingBoards::State::anyClosedAlive() const
{
    return std::any_of(tabs.cbegin(), tabs.cend(), [](const std::weak_ptr<BoardTab> &weak) {
        const std::shared_ptr<BoardTab> tab = weak.lock();
        return tab && tab->isClosed();
    });
}

} // namespace vx
