import QtQuick

// The pill's glass: a dark, translucent tint on a rounded shape with a
// faint edge. `shapeRadius` also shapes the window where the glass stands.
Rectangle {
    readonly property real shapeRadius: radius

    color: Qt.rgba(0.051, 0.051, 0.059, 0.62)
    border.color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 1
    antialiasing: true
}
