import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A title-bar corner button that shows or hides one of the page's side panes;
// lit while the page reports that pane open.
Pressable {
    id: button

    property string symbol: ""
    property color ink: "black"
    property bool lit: false
    property string label: ""

    width: Theme.sizes.controlSize
    height: Theme.sizes.controlSize
    scale: down ? 0.94 : 1
    tip: label

    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: lit

    background: Rectangle {
        radius: Theme.sizes.controlRadius
        color: button.ink
        opacity: button.lit ? 0.12 : button.hovered ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.controlMs } }
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            symbol: button.symbol
            ink: button.ink
            size: Theme.sizes.iconSize
            opacity: button.hovered || button.lit ? 1 : 0.75
        }
    }
}
