#pragma once

#include "notewindow/sticky_geometry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The sticky window's fixed measures as its views see them (the singleton
// `StickyMetrics` of Vellumix.NoteWindow): the transparent margins around
// the paper and the title bar's height, the same numbers the window's
// geometry is worked out with.
class StickyMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double marginLeft READ marginLeft CONSTANT)
    Q_PROPERTY(double marginTop READ marginTop CONSTANT)
    Q_PROPERTY(double marginBottom READ marginBottom CONSTANT)
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)

public:
    using QObject::QObject;

    static double marginLeft() { return StickyGeometry::kMarginLeft; }
    static double marginTop() { return StickyGeometry::kMarginTop; }
    static double marginBottom() { return StickyGeometry::kMarginBottom; }
    static double barHeight() { return StickyGeometry::kTitleBarHeight; }
};

} // namespace vx
