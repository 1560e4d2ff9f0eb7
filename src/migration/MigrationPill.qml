import QtQuick
import Vellumix.Style
import Vellumix.Ui

// The window's capsule button: the title in white on an ink capsule, as
// tall as asked, 18 px either side of the title.
Pressable {
    id: control

    required property string title
    property int pillHeight: 32

    Accessible.name: title
    Accessible.role: Accessible.Button

    contentItem: Item {
        implicitWidth: label.implicitWidth + 36
        implicitHeight: control.pillHeight
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.colors.ink
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: control.title
            color: Theme.colors.onInk
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
