/*
 * Saves the clipboard, offers the text for one paste and puts the saved contents back. The reader
 * callback and the waiting coroutine share one Lent record, so whichever settles it first restores
 * and the other does nothing.
 */
#include "platform/clipboard_bracket.h"

#include <algorithm>
#include <memory>

namespace vx {

namespace {

// The saved contents of one paste, put back at most once.
struct Lent {
    ClipboardContents saved;
    quint64 offered = 0;
    bool settled = false;
    bool taken = false;

    void giveBack(Clipboard &clipboard)
    {
        if (settled) {
            return;
        }
        settled = true;
        // A change since the offer means other contents are there now, and those are left alone.
        if (clipboard.changeCount() == offered && clipboard.ownsContents()) {
            clipboard.restore(saved);
        }
    }
};

} // namespace

QCoro::Task<bool> ClipboardBracket::run(QString text, std::function<QCoro::Task<bool>()> paste,
                                        std::function<bool(quint32 reader)> isTarget)
{
    if (text.isEmpty()) {
        co_return false;
    }
    auto lent = std::make_shared<Lent>();
    lent->saved = m_clipboard.contents();
    Clipboard &clipboard = m_clipboard;
    auto served = [lent, &clipboard, isTarget](quint32 reader) {
        if (lent->settled || !isTarget || !isTarget(reader)) {
            return;
        }
        lent->taken = true;
        lent->giveBack(clipboard);
    };
    m_clipboard.offer(text, m_extra, served);
    lent->offered = m_clipboard.changeCount();

    const bool pasted = co_await paste();
    // The limit counts from the end of the paste, not from the offer. The last sleep is cut short:
    // with 5 ms left it waits 5, not 15.
    const Millis until = m_clock.now() + kServeLimit;
    while (pasted && !lent->settled && m_clock.now() < until) {
        co_await m_clock.sleep(std::min(kServePoll, until - m_clock.now()));
    }
    lent->giveBack(m_clipboard);
    co_return pasted && lent->taken;
}

} // namespace vx
