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

    implicitWidth: label.implicitWidth + 2 * inset
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: title

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: button.fillRadius
            color: button.fill
            antialiasing: true
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: button.title
            color: button.ink
            font.pixelSize: button.pixelSize
            font.weight: button.weight
        }
    }
}
