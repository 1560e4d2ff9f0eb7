import QtQuick
import Vellumix.Style

// The mini progress indicator: an open ring turning once a second.
Item {
    id: root

    property bool running: true

    implicitWidth: 11
    implicitHeight: 11

    Canvas {
        anchors.fill: parent
        readonly property color tint: Theme.colors.textSecondary
        onTintChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 1.6;
            ctx.lineCap = "round";
            ctx.strokeStyle = tint;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - 1, 0, 1.5 * Math.PI, false);
            ctx.stroke();
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
