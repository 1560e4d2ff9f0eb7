import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A text button: its label centred on a fill, a capsule unless the use rounds
// it otherwise, `inset` from each side. Its text is its accessible name.
Pressable {
    id: control

    property color fill: "transparent"
    property real fillRadius: height / 2
    property real borderWidth: 0
    property color borderColor: "transparent"
    property color ink: Theme.colors.textPrimary
    property int fontSize: 12
    property int weight: Font.DemiBold
    property int elide: Text.ElideNone
    property real inset: 10

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 28
    leftPadding: inset
    rightPadding: inset
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: control.fillRadius
        color: control.fill
        border.width: control.borderWidth
        border.color: control.borderColor
    }
    contentItem: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: control.text
        color: control.ink
        font.pixelSize: control.fontSize
        font.weight: control.weight
        elide: control.elide
    }
}
