#include "platform/clipboard_bracket.h"

#include <memory>

namespace vx {

namespace {

// The saved contents of one paste, put back at most once.
struct Lent {
    ClipboardContents saved;
    quint64 offered = 0;
    bool settled = false;
    int timer = 0;
};

} // namespace

QCoro::Task<bool> ClipboardBracket::run(QString text, std::function<QCoro::Task<bool>()> paste)
{
    if (text.isEmpty()) {
        co_return false;
    }
    auto lent = std::make_shared<Lent>();
    lent->saved = m_clipboard.contents();
    Clipboard &clipboard = m_clipboard;
    Clock &clock = m_clock;
    auto giveBack = [lent, &clipboard, &clock] {
        if (lent->settled) {
            return;
        }
        lent->settled = true;
        if (lent->timer != 0) {
            clock.unschedule(lent->timer);
            lent->timer = 0;
        }
        if (clipboard.changeCount() == lent->offered && clipboard.ownsContents()) {
            clipboard.restore(lent->saved);
        }
    };
    m_clipboard.offer(text, m_markers, giveBack);
    lent->offered = m_clipboard.changeCount();

    const bool pasted = co_await paste();
    if (!pasted) {
        giveBack();
        co_return false;
    }
    if (!lent->settled) {
        lent->timer = m_clock.schedule(kServeLimit, [lent, giveBack] {
            lent->timer = 0;
            giveBack();
        });
    }
    co_return true;
}

} // namespace vx
