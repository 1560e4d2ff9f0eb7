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

    implicitWidth: implicitContentWidth + 36
    implicitHeight: pillHeight
    opacity: !enabled ? 0.4 : down ? 0.8 : 1

    background: Rectangle {
        radius: height / 2
        color: Theme.colors.ink
    }
    contentItem: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: control.title
        color: Theme.colors.onInk
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
