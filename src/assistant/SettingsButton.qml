import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A button of the settings form: a capsule in the fill colour, or in ink
// when it is the prominent one.
T.Button {
    id: control

    property bool prominent: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 28
    leftPadding: 14
    rightPadding: 14
    Accessible.name: text

    opacity: enabled ? 1 : 0.4
    scale: down ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing: Motion.easeOut } }

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font.pixelSize: 13
        font.weight: control.prominent ? Font.DemiBold : Font.Normal
        color: control.prominent ? Theme.colors.onInk : Theme.colors.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: height / 2
        color: control.prominent ? Theme.colors.ink : (control.hovered ? Theme.colors.fillHover : Theme.colors.fill)
        border.color: control.visualFocus ? Theme.colors.borderStrong : "transparent"
        border.width: 1
    }
}
