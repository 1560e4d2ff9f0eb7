import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// The pages' main button: a capsule of ink with the label on it, 44 high,
// shrinking a little while held down.
T.Button {
    id: control

    // A fixed width, or 0 for the label's own width.
    property real fixedWidth: 0

    implicitWidth: fixedWidth > 0 ? fixedWidth : implicitContentWidth + 36
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.name: text

    scale: down ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing: Motion.easeOut } }

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.colors.onInk
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.colors.ink
    }
}
