/*
 * Connects a sticky's formatting pill to its scene and editor page. The host answers the pill's
 * questions about geometry and focus from two guarded items, and attachLivePill() installs it and
 * then wires up keys, selection reports and overlay resizes. An item that is missing or gone gives
 * an empty size or no geometry.
 */
#include "notewindow/quick_pill_host.h"

#include "editor/editor_host.h"
#include "formatting/pill_key_watch.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_sticky_window.h"
#include "ui/item_tree.h"

#include <QQuickWindow>

namespace vx {

QuickPillHost::QuickPillHost(QQuickItem *overlay, QQuickItem *webView) : m_overlay(overlay), m_webView(webView) {}

QSizeF QuickPillHost::canvasSize() const
{
    return m_overlay ? m_overlay->size() : QSizeF();
}

std::optional<PillPageGeometry> QuickPillHost::pageGeometry() const
{
    // Mapping between the two items makes sense only inside one scene, so a page that is in no
    // window, or in another one, has no geometry.
    if (!m_overlay || !m_webView || !m_webView->window() || m_webView->window() != m_overlay->window()) {
        return std::nullopt;
    }
    PillPageGeometry geometry;
    geometry.zoom = m_webView->property("zoomFactor").toDouble();
    // A missing zoomFactor property reads as 0, which counts as unzoomed.
    if (geometry.zoom <= 0) {
        geometry.zoom = 1;
    }
    geometry.origin = m_webView->mapToItem(m_overlay, QPointF(0, 0));
    const QRectF shown = m_webView->mapRectToItem(m_overlay, QRectF(QPointF(0, 0), m_webView->size()));
    // Clips the page to the overlay: a 300 by 400 page placed at (0, -20) over a 300 by 300
    // overlay is visible as (0, 0, 300, 300).
    geometry.visible = shown.intersected(QRectF(QPointF(0, 0), m_overlay->size()));
    return geometry;
}

void QuickPillHost::refocusPage()
{
    if (m_webView && !m_webView->hasActiveFocus()) {
        m_webView->forceActiveFocus(Qt::OtherFocusReason);
    }
}

void attachLivePill(NoteWindowController &controller, QuickStickyWindow &window, QQuickItem *webView,
                    EditorHost &host)
{
    QQuickWindow *shown = window.window();
    QQuickItem *overlay = shown ? findItem(shown->contentItem(), QStringLiteral("selectionPill")) : nullptr;
    SelectionPillController *pill = controller.formatting();
    pill->setHost(std::make_unique<QuickPillHost>(overlay, webView));
    // The callbacks below may run after the window or the controller is gone, so they hold guarded
    // pointers and then do nothing or return null.
    QPointer<QQuickWindow> keys(shown);
    new PillKeyWatch([keys]() -> QWindow * { return keys.data(); }, [pill] { pill->keyPressed(); }, pill);
    QPointer<NoteWindowController> target(&controller);
    host.onSelection = [target](const std::optional<EditorSelection> &selection) {
        if (target) {
            target->selectionReported(selection);
        }
    };
    // Resizing the paper moves the view the pill stands in.
    if (overlay) {
        QObject::connect(overlay, &QQuickItem::widthChanged, pill, [pill] { pill->refresh(); });
        QObject::connect(overlay, &QQuickItem::heightChanged, pill, [pill] { pill->refresh(); });
    }
}

} // namespace vx
