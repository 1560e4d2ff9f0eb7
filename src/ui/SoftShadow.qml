import QtQuick
import Qt5Compat.GraphicalEffects

// A blurred shadow under a rounded rectangle the size of its parent: place it
// first among the parent's children, or as a sibling behind the shape.
RectangularGlow {
    id: root

    property real blur: 8
    property real offsetX: 0
    property real offsetY: 0
    property real shapeRadius: 0

    x: offsetX
    y: offsetY
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    glowRadius: blur
    spread: 0
    cornerRadius: root.shapeRadius + blur
}
