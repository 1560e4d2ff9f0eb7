import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A plain text button of the main window's views, on a soft fill.
Pressable {
    id: control

    required property string label

    Accessible.name: label
    background: Rectangle {
        radius: Theme.sizes.controlRadius
        color: control.hovered ? Theme.colors.fillHover : Theme.colors.fill
    }
    contentItem: Text {
        textFormat: Text.PlainText
        topPadding: 6
        bottomPadding: 6
        leftPadding: 12
        rightPadding: 12
        verticalAlignment: Text.AlignVCenter
        text: control.label
        font.pixelSize: Theme.sizes.bodyText
        color: Theme.colors.textPrimary
    }
}
