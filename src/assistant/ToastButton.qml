import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A text button of the filing toast: filled with a capsule, or plain.
Pressable {
    id: control

    property bool filled: false

    implicitWidth: implicitContentWidth + 20
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: control.filled ? Theme.colors.fill : "transparent"
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        color: Theme.colors.textPrimary
        font.pixelSize: Theme.sizes.smallText
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
