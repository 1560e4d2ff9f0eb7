import QtQuick
import Vellumix.Style

// A small indeterminate spinner: an open ring turning once a second.
Item {
    id: root

    property bool running: true

    implicitWidth: 16
    implicitHeight: 16

    Canvas {
        id: ring
        anchors.fill: parent
        readonly property color tint: Theme.colors.textSecondary
        onTintChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 2;
            ctx.lineCap = "round";
            ctx.strokeStyle = tint;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - 1.5, 0, 1.5 * Math.PI, false);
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
