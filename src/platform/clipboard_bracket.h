#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// Lends the clipboard to one paste: saves every format it holds, offers the
// text (with extra formats), runs the paste and puts the saved contents back.
// A program reads what we offer only when it pastes, and a clipboard manager
// reads it as soon as it is offered: the contents come back once the paste's
// own reader was served, or after kServeLimit without it, and only while the
// clipboard still holds our offer (nobody copied meanwhile). A paste that
// failed gets them back at once.
class ClipboardBracket {
public:
    static constexpr Millis kServeLimit = 2s;
    // How often a paste looks whether its reader came.
    static constexpr Millis kServePoll = 15ms;

    // Both must outlive every bracket run.
    ClipboardBracket(Clipboard &clipboard, Clock &clock, ClipboardContents extra)
        : m_clipboard(clipboard), m_clock(clock), m_extra(std::move(extra))
    {
    }

    // True only when a reader `isTarget` (a window of the pasting program,
    // or kOwnReader for this process) took the text within kServeLimit of
    // the paste. False at once, touching nothing, for an empty text.
    QCoro::Task<bool> run(QString text, std::function<QCoro::Task<bool>()> paste,
                          std::function<bool(quint32 reader)> isTarget);

private:
    Clipboard &m_clipboard;
    Clock &m_clock;
    ClipboardContents m_extra;
};

} // namespace vx
