#pragma once

#include "platform/clock.h"
#include "service/api_error.h"
#include "service/ws_ticket.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// Keeps the collaboration ticket of one page (an editor or a board). It
// fetches as soon as its owner asks, retries failures with a growing pause
// (1, 2, 4, 8, 16, then 30 s) until the service answers or the failure is
// final, holds a fetched ticket for 240 s, and hands a ticket that arrives
// while the page waits straight to the page. Main thread only.
class EditorTicket {
public:
    using Fetch = std::function<QCoro::Task<WSTicket>()>;
    // True when retrying cannot help.
    using IsGone = std::function<bool(const APIError &)>;
    // Gives a late ticket's text to the waiting page.
    using Deliver = std::function<void(const QString &ticket)>;

    static constexpr Millis kFreshFor = 240s;
    static constexpr Millis kMaxPause = 30s;

    EditorTicket(std::shared_ptr<Clock> clock, Fetch fetch, IsGone isGone, Deliver deliver);
    // Ends a running loop.
    ~EditorTicket();
    EditorTicket(const EditorTicket &) = delete;
    EditorTicket &operator=(const EditorTicket &) = delete;

    // Starts fetching unless a fetch runs or a fresh ticket is held.
    void request();
    // The held ticket while it is fresh; `keep` leaves it held. A stale one
    // is dropped.
    std::optional<WSTicket> takeFresh(bool keep);
    // Stops the loop at once, also during a pause; a fetch under way is
    // abandoned, and its ticket neither delivered nor held.
    void cancel();
    // Ends a pause between failed attempts now, so the next one runs at once.
    void wake();

    // The page asked while no fresh ticket was held: the next arrival goes to
    // it. The owner clears it when its page reloads.
    bool editorWaiting() const;
    void setEditorWaiting(bool waiting);

    bool isFetching() const;
    bool holdsTicket() const;

    // The pause before attempt `attempt` + 1 after `attempt` failures.
    static Millis pause(int attempt);

private:
    struct Core;
    static QCoro::Task<> loop(std::weak_ptr<Core> weak, quint64 id);

    std::shared_ptr<Core> m_core;
};

} // namespace vx
