import QtQuick

// The pill's glass: a dark tint (#0D0D0F at 0.62) on a rounded shape with a
// faint edge. Desktops here give a window no blur of what lies behind it, so
// a frosted base under the tint stands for the glass itself and keeps the
// text readable over light windows. `shapeRadius` also shapes the window
// where the glass stands.
Rectangle {
    id: glass

    readonly property real shapeRadius: radius

    color: Qt.rgba(0.09, 0.09, 0.1, 0.35)
    antialiasing: true

    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: Qt.rgba(0.051, 0.051, 0.059, 0.62)
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        antialiasing: true
    }
}
