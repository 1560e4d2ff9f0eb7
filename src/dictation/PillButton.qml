import QtQuick
import Vellumix.Ui

// A text button of the pill: a label on an optional capsule or rounded
// fill, pressed as every pill button is.
Pressable {
    id: button

    required property string title
    property color ink: "white"
    property color fill: "transparent"
    property real inset: 10
    property real fillRadius: height / 2
    property int pixelSize: 12
    property int weight: Font.DemiBold

    implicitWidth: implicitContentWidth + 2 * inset
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: button.fillRadius
        color: button.fill
        antialiasing: true
    }
    contentItem: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: button.title
        color: button.ink
        font.pixelSize: button.pixelSize
        font.weight: button.weight
    }
}
