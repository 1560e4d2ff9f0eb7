import QtQuick

// A thin capsule filled from the leading edge as far as the done tasks go.
Item {
    id: track

    property real fraction: 0
    property color ink: "black"
    property color accent: "black"

    height: 5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: track.ink
        opacity: 0.14
    }
    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, track.fraction))
        height: parent.height
        radius: height / 2
        color: track.accent
    }
}
