import QtQuick
import Vellumix.Ui

// A white key showing "Ctrl N", pressed down or at rest.
Item {
    id: root

    property real press: 0 // 0 up, 1 down

    width: 72
    height: 38
    scale: 1 - 0.08 * press

    SoftShadow {
        blur: 3 - 2 * root.press
        offsetY: 2 - 1.5 * root.press
        shapeRadius: 8
        color: Qt.rgba(0, 0, 0, 0.16 - 0.10 * root.press)
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "white"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.12)
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "Ctrl N"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: "#1D1D1F"
    }
}
