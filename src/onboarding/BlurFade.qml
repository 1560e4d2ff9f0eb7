pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Style

// One of the sign-in page's two states: it fades in from blurred and clear
// when shown, out to blurred and clear when hidden, in 0.2 s, and takes no
// clicks unless fully in place.
Item {
    id: root

    required property bool shown
    default property alias content: holder.data

    property real amount: shown ? 0 : 1
    Behavior on amount { NumberAnimation { duration: 200; easing: Motion.easeOut } }

    opacity: 1 - amount
    visible: amount < 1
    enabled: amount === 0

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.amount > 0
        layer.effect: FastBlur {
            radius: 3 * root.amount * 2
        }
    }
}
