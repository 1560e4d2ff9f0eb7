import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.NoteWindow

// One round button of the sticky's capsule: a symbol, a colour swatch or the
// share faces, dimmed until hovered or selected.
Pressable {
    id: button

    property string symbol: ""
    property color ink: "black"
    property bool selected: false
    // A light wash behind a selected button (the author marks).
    property bool selectedWash: false
    // The colour button's swatch; none when transparent.
    property color swatch: "transparent"
    property var faces: []
    property string facesMore: ""
    // The ring that keeps overlapping faces apart: the colour behind them.
    property color faceRing: "transparent"
    property string label: ""

    readonly property bool hovering: hovered && enabled
    readonly property bool showsFaces: faces.length > 0
    readonly property bool showsSwatch: swatch.a > 0

    implicitWidth: Math.max(Theme.sizes.controlSize, contentItem.implicitWidth + (showsFaces ? 8 : 0))
    implicitHeight: Theme.sizes.controlSize
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1 : 0.6
    scale: down ? 0.92 : 1
    tip: label

    Accessible.name: label
    Accessible.checkable: selected
    Accessible.checked: selected

    background: Rectangle {
        radius: height / 2
        color: button.ink
        opacity: button.hovering ? 0.1 : (button.selected && button.selectedWash ? 0.12 : 0)
        Behavior on opacity { NumberAnimation { duration: Motion.controlMs } }
    }

    contentItem: Item {
        // The row's own size: a bounding rectangle would follow the row's
        // place, which follows this item's width, which follows the button's.
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: -3
            opacity: button.hovering || button.selected ? 1 : 0.8
            // Dimmed as one picture: overlapping faces never show through each other.
            layer.enabled: button.showsFaces && opacity < 1

            SymbolIcon {
                visible: button.symbol.length > 0 && !button.showsFaces && !button.showsSwatch
                anchors.verticalCenter: parent.verticalCenter
                symbol: button.symbol
                ink: button.ink
                size: Theme.sizes.iconSize
            }
            Rectangle {
                visible: button.showsSwatch
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.sizes.iconSize
                height: Theme.sizes.iconSize
                radius: width / 2
                color: button.swatch
                border.width: 1
                border.color: Qt.rgba(button.ink.r, button.ink.g, button.ink.b, 0.45)
            }
            FaceRow {
                visible: button.showsFaces
                spacing: -3
                faces: button.faces
                more: button.facesMore
                badgeSize: 16
                ink: button.ink
                ring: button.faceRing
            }
        }
    }
}
