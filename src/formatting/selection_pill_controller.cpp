/*
 * Decides whether the pill shows and where. New selections, a new host and a change of the enabled
 * state all lead to refresh, which recomputes everything from the stored state and either shows or
 * hides the model. Commands travel the other way, from the model through onFormat to the owner.
 */
#include "formatting/selection_pill_controller.h"

#include <QPointer>

#include <cmath>

namespace vx {

namespace {

constexpr double kVisibleSlack = 1;
constexpr double kSelectionSlack = 0.5;

} // namespace

// With zoom 1.5 and origin (10, 20), a page rectangle at (100, 40) sized 60 × 20 becomes (160, 80)
// sized 90 × 30. The slack serves only the test; the anchor is returned without it.
std::optional<QRectF> pillAnchor(const BridgeRect &rect, const PillPageGeometry &geometry)
{
    if (!rect.isWellFormed() || !std::isfinite(geometry.zoom)) {
        return std::nullopt;
    }
    const double z = geometry.zoom;
    const QRectF anchor(geometry.origin.x() + rect.x * z, geometry.origin.y() + rect.y * z, rect.w * z, rect.h * z);
    const QRectF &visible = geometry.visible;
    // Must come before the growing below, which would turn an empty area into one 2 points wide.
    if (visible.width() <= 0 || visible.height() <= 0) {
        return std::nullopt;
    }
    const QRectF grownVisible = visible.adjusted(-kVisibleSlack, -kVisibleSlack, kVisibleSlack, kVisibleSlack);
    // QRectF finds no intersection with a rectangle of zero width, so the slack also lets such a
    // selection count.
    const QRectF grownAnchor = anchor.adjusted(-kSelectionSlack, -kSelectionSlack, kSelectionSlack, kSelectionSlack);
    if (!grownVisible.intersects(grownAnchor)) {
        return std::nullopt;
    }
    return anchor;
}

SelectionPillController::SelectionPillController(Clock &clock, RecentColors &recents,
                                                 std::function<bool()> reduceMotion, QObject *parent)
    : QObject(parent), m_clock(clock), m_reduceMotion(std::move(reduceMotion)), m_model(clock, recents)
{
    QPointer<SelectionPillController> self(this);
    m_model.perform = [self](const FormatCommand &command) {
        if (!self) {
            return;
        }
        if (self->onFormat) {
            self->onFormat(command);
        }
        // The page gets the keyboard back after the command is handed on, even when onFormat is
        // not set.
        if (self->m_host) {
            self->m_host->refocusPage();
        }
    };
}

SelectionPillController::~SelectionPillController() = default;

void SelectionPillController::setHost(std::unique_ptr<PillHost> host)
{
    // The previous host is destroyed here. A null host is allowed and makes refresh hide the pill.
    m_host = std::move(host);
    refresh();
}

void SelectionPillController::setLast(const std::optional<EditorSelection> &selection)
{
    m_last = selection;
    refresh();
}

void SelectionPillController::refresh()
{
    const bool reduce = m_reduceMotion && m_reduceMotion();
    const QSizeF size = m_host ? m_host->canvasSize() : QSizeF();
    const double w = size.width();
    const double h = size.height();
    // A 300 × 200 canvas leaves a paper of 268 × 134 at (16, 42).
    m_model.setCanvas(size, QRectF(kPaperSide, kPaperTop, w - 2 * kPaperSide, h - kPaperTop - kPaperBottom));
    if (m_enabled && m_last && m_host) {
        if (const auto geometry = m_host->pageGeometry()) {
            if (const auto anchor = pillAnchor(m_last->rect, *geometry)) {
                // An empty or negative paper has no room for the pill.
                if (m_model.bounds().width() > 0 && m_model.bounds().height() > 0) {
                    m_model.show(*anchor, m_last->marks, m_last->block, reduce);
                    return;
                }
            }
        }
    }
    // A key at 1000 ms still counts at 1300 ms, but not at 1301.
    const bool typing = m_lastKey && m_clock.now() - *m_lastKey <= kTypingWindow;
    m_model.hide(reduce, !typing);
}

void SelectionPillController::setEnabled(bool enabled)
{
    const bool changed = enabled != m_enabled;
    m_enabled = enabled;
    // A selection set while disabled is kept, and enabling then shows it if it can be placed.
    if (!enabled) {
        m_last.reset();
    }
    if (changed) {
        refresh();
    }
}

bool SelectionPillController::contains(QPointF point) const
{
    if (!m_model.isVisible()) {
        return false;
    }
    for (const QRectF &frame : m_model.hitFrames()) {
        if (frame.contains(point)) {
            return true;
        }
    }
    return false;
}

void SelectionPillController::keyPressed()
{
    // Only notes the time; the pill goes at the next refresh that finds no place for it.
    m_lastKey = m_clock.now();
}

} // namespace vx
