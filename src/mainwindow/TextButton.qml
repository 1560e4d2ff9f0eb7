import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A plain text button of the main window's views, on a soft fill.
Pressable {
    id: control

    required property string label

    Accessible.name: label
    contentItem: Item {
        implicitWidth: caption.implicitWidth + 24
        implicitHeight: 28
        Rectangle {
            anchors.fill: parent
            radius: Theme.sizes.controlRadius
            color: control.hovered ? Theme.colors.fillHover : Theme.colors.fill
        }
        Text {
            id: caption
            anchors.centerIn: parent
            text: control.label
            font.pixelSize: Theme.sizes.bodyText
            color: Theme.colors.textPrimary
        }
    }
}
