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

    // A paste in another program: true only when a reader `isTarget` took
    // the text within kServeLimit of the paste. False at once, touching
    // nothing, for an empty text.
    QCoro::Task<bool> run(QString text, std::function<QCoro::Task<bool>()> paste,
                          std::function<bool(quint32 reader)> isTarget);
    // A paste in this process, which has read the text once the paste
    // returns: the contents come back at once, and the answer is the paste's.
    QCoro::Task<bool> runHere(QString text, std::function<QCoro::Task<bool>()> paste);

private:
    Clipboard &m_clipboard;
    Clock &m_clock;
    ClipboardContents m_extra;
};

} // namespace vx
