/*
 * Recomputes the fading edges from the stored geometry when an input really changes, then emits
 * the one signal the properties share; writing an equal value does nothing, so bindings settle.
 */
#include "copilot/copilot_scroll_fade.h"

#include <algorithm>

namespace vx {

CopilotScrollFade::Edges CopilotScrollFade::edges(double offset, double contentHeight, double containerHeight)
{
    // Content of 300 in a container of 200 fades below at offset 99 (299.5 > 299) but not at 99.5,
    // so rounding at the very end shows no fade.
    return {offset > kThreshold, contentHeight - kThreshold > containerHeight + offset};
}

double CopilotScrollFade::limit(double maxHeight, double contentHeight)
{
    return contentHeight > 0 ? std::min(maxHeight, contentHeight) : maxHeight;
}

void CopilotScrollFade::setMaxHeight(double value)
{
    if (value != m_maxHeight) {
        m_maxHeight = value;
        update();
    }
}

void CopilotScrollFade::setContentHeight(double value)
{
    if (value == m_contentHeight) {
        return;
    }
    // Read before the new height is stored, because the old one tells whether content was there.
    m_animates = m_contentHeight > 0 && !m_reduceMotion;
    m_contentHeight = value;
    update();
}

void CopilotScrollFade::setOffset(double value)
{
    if (value != m_offset) {
        m_offset = value;
        update();
    }
}

void CopilotScrollFade::setReduceMotion(bool value)
{
    if (value != m_reduceMotion) {
        m_reduceMotion = value;
        if (value) {
            m_animates = false;
        }
        update();
    }
}

void CopilotScrollFade::update()
{
    m_edges = edges(m_offset, m_contentHeight, height());
    emit changed();
}

} // namespace vx
