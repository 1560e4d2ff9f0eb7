import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Ui

// One symbol of the bundled icon set, tinted with the given ink.
Item {
    id: icon

    required property string symbol
    property color ink: "black"
    property real size: 14

    width: size
    height: size

    Image {
        id: art
        anchors.fill: parent
        source: Symbols.source(icon.symbol)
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
