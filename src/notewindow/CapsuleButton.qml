import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.NoteWindow

// One round button of the sticky's capsule: a symbol, a colour swatch or the
// share faces, dimmed until hovered or selected.
IconButton {
    id: button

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

    readonly property bool hovering: hovered && enabled
    readonly property bool showsFaces: faces.length > 0
    readonly property bool showsSwatch: swatch.a > 0

    implicitWidth: Math.max(Theme.sizes.controlSize, contentItem.implicitWidth + (showsFaces ? 8 : 0))
    implicitHeight: Theme.sizes.controlSize
    width: implicitWidth
    height: implicitHeight
    pressScale: 0.92
    pressOpacity: 1
    disabledOpacity: 0.6

    Accessible.checkable: selected
    Accessible.checked: selected

    plateRadius: height / 2
    plate: ink
    plateOpacity: hovering ? 0.1 : (selected && selectedWash ? 0.12 : 0)
    plateFadeMs: Motion.controlMs

    // The symbol, the swatch or the faces, side by side.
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
