/*
 * Forwards each request to the inner page if there is one; requests that come earlier are not
 * queued, so the caller must repeat whatever the inner page still needs.
 */
#include "notewindow/late_note_page.h"

namespace vx {

void LateNotePage::applyTheme(const Theme &theme)
{
    if (m_inner) {
        m_inner->applyTheme(theme);
    }
}

void LateNotePage::applyMembers(const QList<Member> &members)
{
    if (m_inner) {
        m_inner->applyMembers(members);
    }
}

void LateNotePage::focus()
{
    if (m_inner) {
        m_inner->focus();
    }
}

void LateNotePage::takeKeyboardFocus()
{
    if (m_inner) {
        m_inner->takeKeyboardFocus();
    }
}

void LateNotePage::find(FindAction action)
{
    if (m_inner) {
        m_inner->find(action);
    }
}

void LateNotePage::setPointerOverPill(bool over)
{
    if (m_inner) {
        m_inner->setPointerOverPill(over);
    }
}

void LateNotePage::format(const FormatCommand &command)
{
    if (m_inner) {
        m_inner->format(command);
    }
}

// Keeps the inner page, so later requests still reach it. Called before standOn, it leaves no mark
// on the page given afterwards.
void LateNotePage::tearDown()
{
    if (m_inner) {
        m_inner->tearDown();
    }
}

} // namespace vx
