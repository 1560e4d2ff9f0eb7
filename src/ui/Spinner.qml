import QtQuick
import Vellumix.Style

// A small indeterminate spinner: an open ring turning once a second, 16 high
// unless sized otherwise (the filing toast's mini one is 11 with a finer line).
Item {
    id: root

    property bool running: true
    property real lineWidth: 2
    // How far the ring's centre line sits inside the item's edge.
    property real inset: 1.5

    implicitWidth: 16
    implicitHeight: 16

    Canvas {
        anchors.fill: parent
        readonly property color tint: Theme.colors.textSecondary
        onTintChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = root.lineWidth;
            ctx.lineCap = "round";
            ctx.strokeStyle = tint;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - root.inset, 0, 1.5 * Math.PI, false);
            ctx.stroke();
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running && root.visible
        }
    }
}
