import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// An on/off switch of the settings form: a capsule in ink when on, with its
// knob sliding to the side it stands for.
T.Switch {
    id: control

    implicitWidth: 36
    implicitHeight: 22
    padding: 0

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 22
        radius: height / 2
        color: control.checked ? Theme.colors.ink : Theme.colors.fill
        border.color: control.checked ? Theme.colors.ink : Theme.colors.borderStrong
        border.width: 1

        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Theme.colors.onInk : Theme.colors.surfaceRaised
            border.color: Theme.colors.border
            border.width: 1
            Behavior on x { NumberAnimation { duration: 120; easing: Motion.easeOut } }
        }
    }
}
