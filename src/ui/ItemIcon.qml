import QtQuick
import Vellumix.Style
import Vellumix.Ui

// The small square that stands for an item: a symbol for a board, a project
// or an empty place, or, for a sticky, a dot of its paper colour with a thin
// edge. The symbol takes the ink of its surroundings.
Item {
    id: icon

    // Empty for a sticky's dot.
    required property string symbol
    property color dot: "transparent"
    property color ink: Theme.colors.textSecondary
    property real size: 14

    implicitWidth: size
    implicitHeight: size

    SymbolIcon {
        visible: icon.symbol.length > 0
        anchors.centerIn: parent
        symbol: icon.symbol
        size: icon.size * 0.9
        ink: icon.ink
    }
    Rectangle {
        visible: icon.symbol.length === 0
        anchors.centerIn: parent
        width: icon.size * 0.64
        height: width
        radius: width / 2
        color: icon.dot
        border.width: 1
        border.color: Theme.colors.paperEdge
    }
}
