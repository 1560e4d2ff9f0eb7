import QtQuick
import Vellumix.Style

// A welcome paper that unfolds into place once the page has settled: folded
// back about its top edge, smaller, turned 7° further and lifted, it springs
// to its resting angle. With reduced motion it only fades in at rest.
StickyPaper {
    id: root

    required property bool settled
    property real restAngle: 0
    property int delayMs: 0
    property real offsetX: 0
    property real offsetY: 0

    // 0 folded, 1 in place (a spring may pass 1 on the way).
    property real unfold: 0
    readonly property bool reduced: Motion.reduceMotion

    x: (parent ? (parent.width - width) / 2 : 0) + offsetX
    y: (parent ? (parent.height - height) / 2 : 0) + offsetY - (reduced ? 0 : 14 * (1 - unfold))
    opacity: Math.min(1, unfold)
    scale: reduced ? 1 : 0.9 + 0.1 * unfold
    rotation: reduced ? restAngle : restAngle - 7 * (1 - unfold)
    transform: Rotation {
        origin.x: root.width / 2
        origin.y: 0
        axis { x: 1; y: 0; z: 0 }
        angle: root.reduced ? 0 : 62 * (1 - root.unfold)
    }

    onSettledChanged: if (settled) arrival.start()
    Component.onCompleted: if (settled) arrival.start()

    SequentialAnimation {
        id: arrival
        PauseAnimation { duration: root.reduced ? 0 : root.delayMs }
        NumberAnimation {
            target: root
            property: "unfold"
            to: 1
            duration: root.reduced ? Motion.fadeMs : Motion.springMs(0.62, 0.72)
            easing: root.reduced ? Motion.fadeEasing : Motion.spring(0.62, 0.72)
        }
    }
}
