/*
 * Keeps one lazily made label window and places it beside the pointer.
 */
#include "notewindow/drop_hint_panel.h"

namespace vx {

DropHintPanel::DropHintPanel(std::function<std::unique_ptr<DropHintWindow>()> makeWindow)
    : m_makeWindow(std::move(makeWindow))
{
}

Rect DropHintPanel::frameFor(Point pointer)
{
    // With y up, a pointer at (100, 500) gives x 114 and y 450; the top edge is then at 490, 10
    // below the pointer.
    return {pointer.x + kOffsetX, pointer.y - kSize.height - kOffsetBelow, kSize.width, kSize.height};
}

void DropHintPanel::show(const QString &name, Point pointer)
{
    // A factory that returned null is asked again at the next show.
    if (!m_window && m_makeWindow) {
        m_window = m_makeWindow();
    }
    if (!m_window) {
        return;
    }
    m_window->setName(name);
    m_window->setFrame(frameFor(pointer));
    m_window->orderFront();
    m_shown = true;
}

void DropHintPanel::move(Point pointer)
{
    if (m_window) {
        m_window->setFrame(frameFor(pointer));
    }
}

void DropHintPanel::hide()
{
    if (m_window) {
        m_window->orderOut();
    }
    m_shown = false;
}

} // namespace vx
