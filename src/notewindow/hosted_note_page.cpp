/*
 * Connects a sticky's window state and its editor host in both directions. The constructor
 * installs callbacks that carry the host's reports into the state, and the other methods pass the
 * window's requests to the host. Both ends are held by QPointer, so a report or request whose
 * receiver has been destroyed is dropped.
 */
#include "notewindow/hosted_note_page.h"

#include "editor/editor_host.h"
#include "notewindow/note_window_state.h"

namespace vx {

HostedNotePage::HostedNotePage(EditorHost &host, NoteWindowState &state) : m_host(&host)
{
    // The callbacks capture this pointer and not the page, so they keep working after the page
    // object is gone.
    QPointer<NoteWindowState> target(&state);
    host.onTaskCounts = [target](const TaskCounts &counts) {
        if (target) {
            target->setTaskCounts(counts);
        }
    };
    host.onListSort = [target](const std::optional<ListSort> &sort) {
        if (target) {
            target->setListSort(sort);
        }
    };
    host.onTitleOffscreen = [target](bool offscreen) {
        if (target) {
            target->setTitleOffscreen(offscreen);
        }
    };
    host.onPaneChanged = [target](const std::optional<BridgeOut::PaneSide> &side) {
        if (!target) {
            return;
        }
        // No open pane is stored as an empty string.
        if (!side) {
            target->setPane(QString());
        } else {
            target->setPane(*side == BridgeOut::PaneSide::sections ? QStringLiteral("sections")
                                                                   : QStringLiteral("authorship"));
        }
    };
}

void HostedNotePage::applyTheme(const Theme &theme)
{
    if (m_host) {
        m_host->apply(theme);
    }
}

void HostedNotePage::applyMembers(const QList<Member> &members)
{
    if (m_host) {
        m_host->apply(members);
    }
}

void HostedNotePage::focus()
{
    if (!m_host) {
        return;
    }
    // The flag is set before focus is asked for, and nothing in this class clears it again.
    m_host->setFocusOnReady(true);
    m_host->focus();
    m_host->post(BridgeIn(BridgeIn::Focus{}));
}

// Unlike focus(), this posts no message and leaves the focus-on-ready flag alone.
void HostedNotePage::takeKeyboardFocus()
{
    if (m_host) {
        m_host->page().focus();
    }
}

void HostedNotePage::find(FindAction action)
{
    if (m_host) {
        m_host->post(BridgeIn(BridgeIn::Find{action}));
    }
}

void HostedNotePage::setPointerOverPill(bool over)
{
    // A change that comes before the host is ready is dropped, not replayed later.
    if (m_host && m_host->isReady()) {
        // The second argument makes toggle set or clear the class outright, so repeating a call
        // with the same value changes nothing.
        m_host->page().runScript(QStringLiteral("document.documentElement.classList.toggle('pointer-over-pill', %1)")
                                     .arg(over ? QStringLiteral("true") : QStringLiteral("false")));
    }
}

void HostedNotePage::format(const FormatCommand &command)
{
    if (m_host) {
        m_host->post(BridgeIn(BridgeIn::Format{command}));
    }
}

void HostedNotePage::tearDown()
{
    if (m_host) {
        m_host->tearDown();
    }
}

} // namespace vx
