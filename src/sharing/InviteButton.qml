import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A small answer button of an invitation row: the prominent one on ink, the
// other bordered on the soft fill.
T.Button {
    id: control

    property bool prominent: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 22
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1 : 0.45
    Accessible.name: text

    scale: down ? Motion.pressScale : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressMs; easing: Motion.easeOut } }

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.sizes.smallText
        font.weight: control.prominent ? Font.DemiBold : Font.Medium
        color: control.prominent ? Theme.colors.onInk : Theme.colors.textPrimary
    }
    background: Rectangle {
        radius: Theme.sizes.controlRadius
        color: control.prominent ? Theme.colors.ink : (control.hovered ? Theme.colors.fillHover : Theme.colors.fill)
        border.width: control.prominent ? 0 : 1
        border.color: Theme.colors.border
    }
}
