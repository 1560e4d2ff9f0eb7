import QtQuick
import Vellumix.Style
import Vellumix.Ui

// One page, or one tour card, that turns in from the right when it is shown
// and out to the left when it is not: tipped about its bottom centre, moved
// 44 to the side (and 15 % of that down) and faded. With reduced motion it
// only cross-fades. While not fully opaque it takes no clicks or keys.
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
            angle: root.reduced ? 0 : 2 * root.turn
        },
        Translate {
            x: root.reduced ? 0 : 44 * root.turn
            y: root.reduced ? 0 : Math.abs(44 * root.turn) * 0.15
        }
    ]

    Component.onCompleted: root.turn = root.shown ? 0 : 1
    onShownChanged: {
        turning.stop();
        if (shown) {
            root.turn = 1;
        }
        turning.to = shown ? 0 : -1;
        turning.duration = reduced ? Motion.fadeMs : Motion.springMs(0.5, 0.86);
        turning.easing = reduced ? Motion.fadeEasing : Motion.spring(0.5, 0.86);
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
