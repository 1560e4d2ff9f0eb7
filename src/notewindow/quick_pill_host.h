#pragma once

#include "formatting/selection_pill_controller.h"

#include <QPointer>
#include <QQuickItem>

namespace vx {

class EditorHost;
class NoteWindowController;
class QuickStickyWindow;

// The formatting pill's view of a sticky's scene: the pill's overlay item
// and the editor's web view item beside it.
class QuickPillHost final : public PillHost {
public:
    QuickPillHost(QQuickItem *overlay, QQuickItem *webView);

    QSizeF canvasSize() const override;
    std::optional<PillPageGeometry> pageGeometry() const override;
    void refocusPage() override;

private:
    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickItem> m_webView;
};

// Attaches the sticky's formatting pill to its editor page: the pill reads
// the scene, hears the page's selection reports and the keys typed into the
// window, and its commands go to the page.
void attachLivePill(NoteWindowController &controller, QuickStickyWindow &window, QQuickItem *webView,
                    EditorHost &host);

} // namespace vx
