/*
 * Forwards each note page call to the shared editor host.
 */
#include "notewindow/editor_note_page.h"

#include "editor/editor_host.h"

namespace vx {

EditorNotePage::EditorNotePage(std::shared_ptr<EditorHost> host) : m_host(std::move(host)) {}

void EditorNotePage::applyTheme(const Theme &theme)
{
    m_host->apply(theme);
}

void EditorNotePage::applyMembers(const QList<Member> &members)
{
    m_host->apply(members);
}

void EditorNotePage::focus()
{
    // The host is told to focus on ready before the direct call; takeKeyboardFocus goes straight
    // to the page and leaves that setting unchanged.
    m_host->setFocusOnReady(true);
    m_host->focus();
}

void EditorNotePage::takeKeyboardFocus()
{
    m_host->page().focus();
}

void EditorNotePage::find(FindAction action)
{
    m_host->post(BridgeIn(BridgeIn::Find{action}));
}

void EditorNotePage::setPointerOverPill(bool over)
{
    m_host->setPointerOverPill(over);
}

void EditorNotePage::tearDown()
{
    m_host->tearDown();
}

} // namespace vx
