import QtQuick
import Vellumix.Style
import Vellumix.Ui

// The square icon button of the main window's chrome: a symbol in a 28-point
// square, brighter over a soft fill while the pointer is on it; its label is
// its tooltip and its accessible name. Disabled it is dimmed and inert.
IconButton {
    id: control

    required symbol
    required label
    // The symbol's colours, and the fill under the pointer: the window's by
    // default, or those of the paper the button lies on.
    property color ink: Theme.colors.textPrimary
    property color restingInk: Theme.colors.textSecondary
    property color hoverFill: Theme.colors.hover

    readonly property bool lit: enabled && hovered

    implicitWidth: 28
    implicitHeight: 28
    disabledOpacity: 0.4
    symbolInk: lit ? ink : restingInk
    plate: lit ? hoverFill : "transparent"
}
