import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A symbol centred on a plate: the square or round icon buttons of the
// windows. Its label is its tooltip and its accessible name.
Pressable {
    id: control

    property string symbol: ""
    property string label: ""
    property real symbolSize: Theme.sizes.iconSize
    property color symbolInk: Theme.colors.textPrimary
    property real symbolOpacity: 1
    // The plate under the symbol, and how long a change of its opacity takes
    // (0 jumps).
    property color plate: "transparent"
    property real plateOpacity: 1
    property int plateFadeMs: 0
    property real plateRadius: Theme.sizes.controlRadius
    property real plateBorderWidth: 0
    property color plateBorderColor: "transparent"

    tip: label
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: control.plateRadius
        color: control.plate
        opacity: control.plateOpacity
        border.width: control.plateBorderWidth
        border.color: control.plateBorderColor
        Behavior on opacity {
            enabled: control.plateFadeMs > 0
            NumberAnimation { duration: control.plateFadeMs }
        }
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            symbol: control.symbol
            size: control.symbolSize
            ink: control.symbolInk
            opacity: control.symbolOpacity
        }
    }
}
