import QtQuick
import Vellumix.Style
import Vellumix.Ui

// One page, or one tour card, that turns in from the right when it is shown
// and out to the left when it is not: tipped about its bottom centre, moved
// to the side (and a little down) and faded, as Motion's page turn says. With
// reduced motion it only cross-fades. While not fully opaque it takes no clicks or keys.
Item {
    id: root

    required property bool shown
    property alias sourceComponent: loader.sourceComponent
    readonly property alias item: loader.item

    // -1 gone to the left, 0 in place, 1 waiting on the right.
    property real turn: 1
    readonly property real amount: Math.min(1, Math.abs(turn))
    readonly property bool reduced: Motion.reduceMotion

    opacity: 1 - amount
    visible: amount < 1
    enabled: opacity >= 1
    transform: [
        Rotation {
            origin.x: root.width / 2
            origin.y: root.height
            angle: root.reduced ? 0 : Motion.pageTurnAngle * root.turn
        },
        Translate {
            x: root.reduced ? 0 : Motion.pageTurnShift * root.turn
            y: root.reduced ? 0 : Math.abs(Motion.pageTurnShift * root.turn) * Motion.pageTurnDrop
        }
    ]

    Component.onCompleted: root.turn = root.shown ? 0 : 1
    onShownChanged: {
        turning.stop();
        if (shown) {
            root.turn = 1;
        }
        turning.to = shown ? 0 : -1;
        turning.duration = reduced ? Motion.fadeMs : Motion.pageTurnMs;
        turning.easing = reduced ? Motion.fadeEasing : Motion.pageTurnEasing;
        turning.start();
    }

    NumberAnimation {
        id: turning
        target: root
        property: "turn"
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: root.shown || root.amount < 1
    }
}
