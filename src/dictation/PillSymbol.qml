import QtQuick
import Qt5Compat.GraphicalEffects

// One symbol of the bundled icon set, tinted.
Item {
    id: icon

    required property url source
    property color ink: "white"
    property real size: 11

    implicitWidth: size
    implicitHeight: size

    Image {
        id: art
        anchors.fill: parent
        source: icon.source
        sourceSize: Qt.size(icon.size * 2, icon.size * 2)
        smooth: true
        visible: false
    }
    ColorOverlay {
        anchors.fill: art
        source: art
        color: icon.ink
    }
}
