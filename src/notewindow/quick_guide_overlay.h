#pragma once

#include "notewindow/guide_line_model.h"
#include "notewindow/snap_guides.h"

#include <QPointer>
#include <QQuickWindow>
#include <QVariantMap>

class QQmlEngine;
class QScreen;

namespace vx {

// The screens as the guides see them: frames in points, y up.
QList<GuideScreen> guideScreens();

// A window of this module's `file` (a QML file whose root is a Window) that
// floats above the others, lets clicks through and never takes focus: what
// the guides and the drop hint are drawn on; `properties` are the view's
// initial ones.
QQuickWindow *makeClickThroughWindow(QQmlEngine &engine, const char *file, const QVariantMap &properties = {});

// One screen's guide layer: a transparent, click-through, always-on-top
// window that never takes focus.
class QuickGuideOverlay final : public GuideOverlay {
public:
    QuickGuideOverlay(QQmlEngine &engine, const GuideScreen &screen);
    ~QuickGuideOverlay() override;

    void setLines(const QList<GuideLine> &lines, bool animated) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;

    QQuickWindow *window() const { return m_window; }

private:
    // Owned by the window, which the view may keep a moment longer than this.
    GuideLineModel *m_lines;
    QPointer<QQuickWindow> m_window;
};

} // namespace vx
