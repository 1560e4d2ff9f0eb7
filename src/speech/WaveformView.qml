import QtQuick
import Vellumix.Speech
import Vellumix.Style

// The live level meter: thin white bars scrolling left, the newest level at
// the right edge. Sampled every 16 ms while shown; reduced motion stops the
// sampling and the bars stand where they were.
Item {
    id: root

    required property real level
    property bool settling: false

    implicitHeight: 16
    Accessible.ignored: true

    WaveformCanvas {
        id: canvas
        objectName: "waveformCanvas"
        anchors.fill: parent
        level: root.level
        settling: root.settling
        opacity: root.settling ? 0.5 : 1
        transform: Scale {
            origin.y: canvas.height / 2
            yScale: root.settling ? 0.06 : 1
            Behavior on yScale {
                enabled: !Motion.reduceMotion
                NumberAnimation { duration: canvas.settleMs; easing: canvas.settleEasing }
            }
        }
        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation { duration: canvas.settleMs; easing: canvas.settleEasing }
        }
    }

    FrameAnimation {
        // Time not yet turned into samples, in seconds.
        property real pending: 0
        running: root.visible && !Motion.reduceMotion
        onTriggered: {
            pending += frameTime
            let taken = 0
            while (pending >= 0.016 && taken < 8) {
                canvas.advance()
                pending -= 0.016
                taken += 1
            }
            if (taken === 8)
                pending = 0
        }
    }
}
