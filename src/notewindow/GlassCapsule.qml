import QtQuick
import Qt5Compat.GraphicalEffects

// The frosted pill that holds a row of capsule buttons.
Item {
    id: capsule

    property bool darkInk: true
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight

    RectangularGlow {
        anchors.fill: body
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        glowRadius: 4
        cornerRadius: body.radius + glowRadius
        color: "black"
        opacity: 0.18
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: height / 2
        color: capsule.darkInk ? Qt.rgba(1, 1, 1, 0.5) : Qt.rgba(0, 0, 0, 0.35)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, capsule.darkInk ? 0.35 : 0.1)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 0
    }
}
