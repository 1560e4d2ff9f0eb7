#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// Lends the clipboard to one paste: saves every format it holds, offers the
// text (with marker formats), runs the paste and puts the saved contents
// back. A program reads what we offer only when it pastes, so the contents
// come back once our text was served, or after kServeLimit without a
// reader; and only while the clipboard still holds our offer (nobody copied
// meanwhile). A paste that failed gets them back at once.
class ClipboardBracket {
public:
    static constexpr Millis kServeLimit = 2s;

    // Both must outlive every bracket run, including the wait for a reader.
    ClipboardBracket(Clipboard &clipboard, Clock &clock, QStringList markers)
        : m_clipboard(clipboard), m_clock(clock), m_markers(std::move(markers))
    {
    }

    // False at once, touching nothing, for an empty text; else the paste's
    // own answer.
    QCoro::Task<bool> run(QString text, std::function<QCoro::Task<bool>()> paste);

private:
    Clipboard &m_clipboard;
    Clock &m_clock;
    QStringList m_markers;
};

} // namespace vx
