#pragma once

#include "platform/error.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx {

// A cancellation flag shared between whoever may cancel some work (the source)
// and the work itself (the tokens). Callbacks registered on a token run once,
// synchronously, inside cancel(); a token registered after cancellation runs its
// callback at once.
class CancelToken {
public:
    CancelToken() = default;

    bool isCancelled() const { return m_state && m_state->cancelled; }
    bool canBeCancelled() const { return static_cast<bool>(m_state); }

    // Returns a registration id for unregister(); 0 when nothing was registered.
    int onCancel(std::function<void()> callback) const;
    void unregister(int id) const;

private:
    friend class CancelSource;
    struct State {
        bool cancelled = false;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> callbacks;
    };
    explicit CancelToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// What work that was cancelled throws to whoever awaits it.
class CancelledError : public Error {
public:
    QString describe() const override { return QStringLiteral("cancelled"); }
};

class CancelSource {
public:
    CancelSource() : m_state(std::make_shared<CancelToken::State>()) {}

    CancelToken token() const { return CancelToken(m_state); }
    bool isCancelled() const { return m_state->cancelled; }
    void cancel();

private:
    std::shared_ptr<CancelToken::State> m_state;
};

} // namespace vx
