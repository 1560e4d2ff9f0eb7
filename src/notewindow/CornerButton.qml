import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A title-bar corner button that shows or hides one of the page's side panes;
// lit while the page reports that pane open.
IconButton {
    id: button

    property color ink: "black"
    property bool lit: false

    width: Theme.sizes.controlSize
    height: Theme.sizes.controlSize
    pressScale: 0.94

    Accessible.checkable: true
    Accessible.checked: lit

    plate: ink
    plateOpacity: lit ? 0.12 : hovered ? 0.08 : 0
    plateFadeMs: Motion.controlMs
    symbolInk: ink
    symbolOpacity: hovered || lit ? 1 : 0.75
}
